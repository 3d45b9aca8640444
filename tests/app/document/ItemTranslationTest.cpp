// Translation of the "_(" key ")" markup in runs, buffers and the elements of a design.
#include "app/document/CGraphicTable.h"
#include "app/document/CGraphicText.h"
#include "app/document/CItem.h"
#include "app/document/GraphicType.h"
#include "app/document/TextTranslation.h"

#include "tests/app/document/ItemTestSupport.h"

#include <gtest/gtest.h>
#include <wx/richtext/richtextbuffer.h>

#include <memory>

namespace slx {
namespace {

using testing_support::MakeText;

// The run belongs to no buffer, which tests the replacement by itself. TranslateTextRun rewrites
// the run in place; its return value is handed out when the caller passes a pointer.
wxString translateRun(const wxString& text, bool* result = nullptr)
{
    wxRichTextPlainText run(text);
    const bool translated = TranslateTextRun(run);
    if (result)
        *result = translated;
    return run.GetText();
}

TEST(ItemTranslationTest, MarkupInARunIsReplacedByItsTranslation)
{
    // A key runs from "_(" to the next ")", without nesting: in "_(a_(b)c)" it is "a_(b", and the
    // remaining "c)" follows the message. Lookup ignores case, as "_(title)" shows. A missing ")"
    // replaces the whole text, even parts already translated.
    const auto texts = testing_support::GermanTitleAndArtist();
    const struct
    {
        const char* text;
        const char* shown;
    } cases[] = {
        {"_(Title)", "Titel"},
        {"_(Title) by _(Artist)!", "Titel by Künstler!"},
        {"_(Title) and _(Title)", "Titel and Titel"},
        {"(old) _(title)", "(old) Titel"},
        {"_(Title", "Error Translation.. missing ) in text"},
        {"_(Title) _(Artist", "Error Translation.. missing ) in text"},
        {"_(Sticker)", "Missing translation: Sticker"},
        {"_()", "Missing translation: "},
        {"no markup (at all)", "no markup (at all)"},
        {"_(a_(b)c)", "Missing translation: a_(bc)"},
    };
    for (const auto& c : cases) {
        bool result = false;
        EXPECT_EQ(translateRun(wxString::FromUTF8(c.text), &result), wxString::FromUTF8(c.shown))
            << c.text;
        // The result is true for text without markup too; of the inputs here, only the empty run
        // below gives false.
        EXPECT_TRUE(result) << c.text;
    }
    bool result = true;
    EXPECT_EQ(translateRun("", &result), "");
    EXPECT_FALSE(result);
}

// The scan has to resume behind the inserted translation. Otherwise a translation that contains
// its own key would be expanded without end, and the unclosed one would turn into the error
// message.
TEST(ItemTranslationTest, TranslationsHoldingMarkupAreNotScannedAgain)
{
    const struct
    {
        const char* translation;
        const char* shown;
    } cases[] = {
        {"_(Title)", "[_(Title)]"},
        {"_(Title)_(Title)", "[_(Title)_(Title)]"},
        {"_(Title", "[_(Title]"},
    };
    for (const auto& c : cases) {
        const test::ScopedTranslations texts({{"slx.CTranslationManager.Title", c.translation}});
        EXPECT_EQ(translateRun("[_(Title)]"), c.shown) << c.translation;
    }
}

TEST(ItemTranslationTest, TextElementsTakeTheTranslatedTextAsName)
{
    const auto texts = testing_support::GermanTitleAndArtist();
    const struct
    {
        const char* text;
        bool translated;
        const char* shown;
        const char* name;
    } cases[] = {
        {"_(Title)\n_(Artist) live", true, "Titel\nKünstler live", "Titel Künstler live"},
        {"Title\n(Artist)", false, "Title\n(Artist)", "Title (Artist)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const tovu::P<CItem> item = CItem::Create();
        const tovu::P<CGraphicText> text = CGraphicText::Create();
        text->SetRichTextBuffer(MakeText(wxString::FromUTF8(c.text)));
        // Clears the flag so that the check at the end shows whether translating, and not the
        // setup, modified the buffer.
        text->GetRichTextBuffer()->Modify(false);
        item->GetDocument()->AddElement(text);
        // Unlike the result for a single run, this one is false when the text holds no markup.
        // TranslateTexts then meets text that is already translated and has to leave it as it is.
        EXPECT_EQ(CItem::TranslateElement(*text), c.translated);
        item->TranslateTexts();
        EXPECT_EQ(text->GetRichTextBuffer()->GetText(), wxString::FromUTF8(c.shown));
        // The name is the text on one line, with the line break turned into a space.
        EXPECT_EQ(text->GetName(), wxString::FromUTF8(c.name));
        EXPECT_EQ(text->GetRichTextBuffer()->IsModified(), c.translated);
    }
}

TEST(ItemTranslationTest, TableCellsAreTranslatedOneByOne)
{
    const auto texts = testing_support::GermanTitleAndArtist();
    for (const int type : {GraphicType::Table, GraphicType::TableContent}) {
        SCOPED_TRACE(type);
        tovu::P<CGraphicTable> table = type == GraphicType::Table
            ? CGraphicTable::Create()
            : testing_support::MakeContentsTable({"head"});
        // The column count comes first, so this makes one row of two cells, replacing the "head"
        // cell of the contents table.
        table->InitCells(2, 1);
        table->GetCell(0, 0)->SetBuffer(std::make_unique<wxRichTextBuffer>(MakeText("_(Title)")));
        table->GetCell(0, 1)->SetBuffer(std::make_unique<wxRichTextBuffer>(MakeText("Size")));
        EXPECT_TRUE(CItem::TranslateElement(*table));
        EXPECT_EQ(table->GetCell(0, 0)->GetBuffer()->GetText(), "Titel");
        EXPECT_TRUE(table->GetCell(0, 0)->GetBuffer()->IsModified());
        EXPECT_EQ(table->GetCell(0, 1)->GetBuffer()->GetText(), "Size");
        // After the first pass no cell holds markup any more, so a second pass has nothing to
        // report.
        EXPECT_FALSE(CItem::TranslateElement(*table));
    }
}

} // namespace
} // namespace slx
