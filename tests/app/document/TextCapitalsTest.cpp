// Texts set in capitals: upper-cased by Unicode's full case mapping whatever the locale, and
// drawn and measured (wrapped) as that upper-cased text in text elements, texts on a circle
// and table cells. Python's str.upper is the independent reference.
#include "app/document/CGraphicTable.h"
#include "app/document/CGraphicText.h"
#include "app/document/CGraphicTextCircle.h"
#include "app/document/RichTextCapitals.h"

#include "tests/app/document/DocumentTestSupport.h"
#include "tests/app/document/PaintProbes.h"
#include "tests/support/ScratchFolder.h"

#include "app/paint/CPaintInfo.h"

#include <gtest/gtest.h>
#include <wx/image.h>
#include <wx/richtext/richtextbuffer.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace slx {
namespace {

using testing_support::PaintElement;

/// Titles a German, a French and a Greek user give their discs, with the letters whose
/// capitals the C library's one-to-one mapping gets wrong or not at all.
const std::vector<std::string> kTitles = {
    "Die lange Straße nach Süden", "Mädchen aus Görlitz, Grüße",
    "Été à Noël : œuvres naïves",  "Ça ira, déjà vu",
    "Ώρα της νύχτας, ΐ",           "ﬁnale ŉ",
};

/// Each title upper-cased by Python, in the titles' order.
std::vector<wxString> pythonUpperCase(const std::vector<std::string>& titles)
{
    ScratchFolder folder;
    const std::string file = folder / "titles.txt";
    {
        std::ofstream out(file, std::ios::binary);
        for (const std::string& title : titles)
            out << title << '\n';
    }
    const std::string output = testing_support::RunCommand(
        "python3 -c \"import sys; sys.stdout.reconfigure(encoding='utf-8'); "
        "[print(line.rstrip('\\n').upper()) for line in open(sys.argv[1], encoding='utf-8')]\" '"
        + file + "'");
    std::vector<wxString> upper;
    for (const wxString& line : wxSplit(wxString::FromUTF8(output), '\n', '\0'))
        if (!line.empty())
            upper.push_back(line);
    return upper;
}

/// `text` in 12 pt Liberation Sans, set in capitals when `capitals`: as the themes set it,
/// in the paragraph's style and the run's.
wxRichTextBuffer styled(const wxString& text, bool capitals)
{
    wxRichTextBuffer buffer = testing_support::MakeText(text);
    if (capitals) {
        wxRichTextAttr attr;
        attr.SetTextEffects(wxTEXT_ATTR_EFFECT_CAPITALS);
        attr.SetTextEffectFlags(wxTEXT_ATTR_EFFECT_CAPITALS);
        buffer.SetStyle(buffer.GetOwnRange(), attr);
    }
    return buffer;
}

TEST(TextCapitalsTest, FullUpperCaseAgreesWithPythonInEveryScript)
{
    const std::vector<wxString> reference = pythonUpperCase(kTitles);
    ASSERT_EQ(kTitles.size(), reference.size());
    for (size_t i = 0; i < kTitles.size(); ++i) {
        SCOPED_TRACE(kTitles[i]);
        EXPECT_EQ(reference[i], FullUpperCase(wxString::FromUTF8(kTitles[i])));
    }
    EXPECT_EQ(wxString::FromUTF8("STRASSE"), FullUpperCase(wxString::FromUTF8("Straße")));
    EXPECT_EQ(wxString(), FullUpperCase(wxString()));
}

// As a text control shows capitals while it is edited: one character for each, "ß" as "ẞ",
// and a letter whose capital is two letters (a ligature, "ŉ") left as it is.
TEST(TextCapitalsTest, OneToOneUpperCaseKeepsOneCharacterForEach)
{
    const struct
    {
        const char* text;
        const char* upper;
    } cases[] = {
        {"Die lange Straße nach Süden", "DIE LANGE STRAẞE NACH SÜDEN"},
        {"Été à Noël : œuvres naïves", "ÉTÉ À NOËL : ŒUVRES NAÏVES"},
        {"Ώρα της νύχτας, ΐ", "ΏΡΑ ΤΗΣ ΝΎΧΤΑΣ, ΐ"},
        {"ﬁnale ŉ", "ﬁNALE ŉ"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(wxString::FromUTF8(c.upper), OneToOneUpperCase(wxString::FromUTF8(c.text)));
    }
}

TEST(TextCapitalsTest, OnlyABufferWithCapitalsIsSpelledOut)
{
    const wxRichTextBuffer plain = styled("Straße", false);
    EXPECT_EQ(nullptr, SpellOutCapitals(plain));

    // Capitals from the buffer's basic style reach every run; a run that switches them off
    // keeps its letters.
    wxRichTextBuffer mixed = testing_support::MakeText(wxString::FromUTF8("süß und sauer"));
    wxRichTextAttr capitals;
    capitals.SetTextEffects(wxTEXT_ATTR_EFFECT_CAPITALS);
    capitals.SetTextEffectFlags(wxTEXT_ATTR_EFFECT_CAPITALS);
    mixed.SetBasicStyle(capitals);
    wxRichTextAttr off;
    off.SetTextEffects(0);
    off.SetTextEffectFlags(wxTEXT_ATTR_EFFECT_CAPITALS);
    mixed.SetStyle(wxRichTextRange(4, 6), off);
    const std::unique_ptr<wxRichTextBuffer> shown = SpellOutCapitals(mixed);
    ASSERT_NE(nullptr, shown);
    EXPECT_EQ(wxString::FromUTF8("SÜSS und SAUER"), shown->GetText());
    // The model keeps what the user wrote.
    EXPECT_EQ(wxString::FromUTF8("süß und sauer"), mixed.GetText());
}

/// An element of each kind that shows text, `width` mm wide, holding `buffer`.
struct Kind
{
    const char* name;
    tovu::P<CGraphicElement> (*make)(const wxRichTextBuffer& buffer);
};

tovu::P<CGraphicElement> textElement(const wxRichTextBuffer& buffer)
{
    // Narrow: the titles wrap, at the width of their capitals.
    const tovu::P<CGraphicText> text = CGraphicText::Create();
    text->SetSize(34, 30);
    text->SetTopLeft(3, 3);
    text->SetRichTextBuffer(buffer);
    return text;
}

tovu::P<CGraphicElement> circleElement(const wxRichTextBuffer& buffer)
{
    const tovu::P<CGraphicTextCircle> circle = CGraphicTextCircle::Create();
    circle->SetSize(36, 36);
    circle->SetTopLeft(2, 2);
    circle->SetRichTextBuffer(buffer);
    return circle;
}

tovu::P<CGraphicElement> cellElement(const wxRichTextBuffer& buffer)
{
    const tovu::P<CGraphicTable> table = CGraphicTable::Create();
    table->InitCells(1, 1);
    table->GetColumn(0)->SetWidth(30);
    table->GetRow(0)->SetHeight(6);
    table->SetSize(30, 30);
    table->SetTopLeft(3, 3);
    table->GetCell(0, 0)->SetBuffer(std::make_unique<wxRichTextBuffer>(buffer));
    return table;
}

TEST(TextCapitalsTest, CapitalsDrawAndWrapAsTheUpperCasedText)
{
    const std::vector<wxString> reference = pythonUpperCase(kTitles);
    ASSERT_EQ(kTitles.size(), reference.size());
    const Kind kinds[] = {
        {"text", textElement},
        {"circle", circleElement},
        {"table cell", cellElement},
    };
    for (const Kind& kind : kinds) {
        for (size_t i = 0; i < kTitles.size(); ++i) {
            SCOPED_TRACE(std::string(kind.name) + ": " + kTitles[i]);
            const tovu::P<CGraphicElement> capitals =
                kind.make(styled(wxString::FromUTF8(kTitles[i]), true));
            const tovu::P<CGraphicElement> upper = kind.make(styled(reference[i], false));
            const wxImage drawn = PaintElement(*capitals, PaintModeView, 160, 160);
            const wxImage expected = PaintElement(*upper, PaintModeView, 160, 160);
            const testing_support::Ink ink = testing_support::InkOf(drawn);
            EXPECT_GT(ink.count, 100) << "the text was drawn";
            EXPECT_TRUE(
                std::equal(drawn.GetData(), drawn.GetData() + 160 * 160 * 3, expected.GetData()));
            if (i == 0)
                drawn.SaveFile(wxString(TEST_OUTPUT_DIR) + "/capitals-" + kind.name + ".png",
                               wxBITMAP_TYPE_PNG);
        }
    }
    // The laid-out text is the model's again as soon as it is edited without capitals.
    const tovu::P<CGraphicText> text = CGraphicText::Create();
    text->SetSize(34, 30);
    text->SetRichTextBuffer(styled("Straße", true));
    PaintElement(*text);
    text->SetRichTextBuffer(styled("Straße", false));
    const tovu::P<CGraphicText> plain = CGraphicText::Create();
    plain->SetSize(34, 30);
    plain->SetRichTextBuffer(styled("Straße", false));
    const wxImage after = PaintElement(*text);
    const wxImage expected = PaintElement(*plain);
    EXPECT_TRUE(std::equal(after.GetData(),
                           after.GetData() + after.GetWidth() * after.GetHeight() * 3,
                           expected.GetData()));
}

} // namespace
} // namespace slx
