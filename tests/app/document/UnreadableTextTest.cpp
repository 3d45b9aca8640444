// Stored texts that cannot be read in full (no rich text, or a picture in them left out) show
// what could be read, say which they are and why, and are saved back byte for byte until
// the user gives the element a new text.
#include "app/document/CGraphicTable.h"
#include "app/document/CGraphicText.h"
#include "app/document/CProject.h"
#include "app/document/CRichTextXMLHandler.h"

#include "app/core/CStringOutputStream.h"

#include "tests/app/document/DocumentTestSupport.h"
#include "tests/app/document/ProjectFixtures.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>
#include <wx/log.h>
#include <wx/richtext/richtextbuffer.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace slx {
namespace {

using testing_support::RunCommand;

/// Every entry of the archive, read by unzip.
std::vector<std::string> entryContents(const std::string& path)
{
    // unzip -Z1 prints one name per line and -p the bytes of one entry. Path and names stand in
    // single quotes in the shell command, so neither may hold a single quote itself.
    std::istringstream lines(RunCommand("unzip -Z1 '" + path + "'"));
    std::vector<std::string> contents;
    for (std::string name; std::getline(lines, name);)
        contents.push_back(RunCommand("unzip -p '" + path + "' '" + name + "'"));
    return contents;
}

// Compares whole entries and leaves out their names, so the tests don't depend on how saving names
// an entry. A text with one byte more or less doesn't count as held.
bool holds(const std::vector<std::string>& contents, const std::string& bytes)
{
    return std::find(contents.begin(), contents.end(), bytes) != contents.end();
}

// The tags are never closed, so this is not well-formed XML; the next one has no markup at all.
const char* const kNoRichText = "<richtext><paragraph>";
const char* const kNoXml = "plain words, no XML";

/// A rich text with `words` and a picture of the toolkit type `type` holding `bytes`.
std::string textWithPicture(const char* words, int type, const std::string& bytes)
{
    // Two hex digits for each byte. The loop takes unsigned char because a signed 0x89 would
    // become a negative int and print as FFFFFF89.
    std::string hex;
    for (const unsigned char c : bytes)
        hex += wxString::Format("%02X", c).utf8_string();
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<richtext version=\"1.0.0.0\">"
           "<paragraphlayout><paragraph><text>"
        + std::string(words) + "</text><image imagetype=\"" + std::to_string(type) + "\"><data>"
        + hex + "</data></image></paragraph></paragraphlayout></richtext>\n";
}

/// A rich text with "Some words" and a picture whose header announces 30001 x 1 pixels.
std::string partialText()
{
    // The length is passed because the bytes contain zeros, at which a plain literal would end. 33
    // is 8 bytes of signature, 4 of length, 4 of type, 13 of header and 4 of checksum; the width
    // 0x7531 is 30001. No picture data follows.
    return textWithPicture(
        "Some words", wxBITMAP_TYPE_PNG,
        std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x75\x31\0\0\0\x01\x08\x02\0\0\0\0\0\0\0",
                    33));
}

/// A title whose picture's runs move past its last row: a decoder that follows them writes
/// outside the picture.
std::string strayTitle()
{
    return textWithPicture("Title", wxBITMAP_TYPE_BMP, testing_support::StrayMovesBmp(false));
}

// Name and entry go into the XML unescaped, so they must hold no quotes, ampersands or angle
// brackets.
std::string textElement(const char* name, const char* entry)
{
    return std::string("<text name=\"") + name
        + "\"><center x=\"50\" y=\"20\"/><size width=\"80\" height=\"20\"/>"
          "<attachment-richtextbuffer name=\""
        + entry + "\"/></text>";
}

// Before each test a project with five design elements is written to sent.slxprj. The tests
// address them by position: 0 is not closed XML, 1 has its picture left out, 2 is a table whose
// only cell holds plain words, 3 is readable and 4 has the stray picture.
class UnreadableTextTest : public testing::Test
{
protected:
    void SetUp() override
    {
        testing_support::LoadShippedFormats();
        // The order here gives the indices that Element() takes, and the entry names must match
        // those added to the archive below.
        const std::string design = textElement("Broken", "text0.xml")
            + textElement("Partial", "text1.xml")
            + "<table name=\"Tracks\"><rows><row height=\"4\"/></rows><cols><col width=\"25\"/>"
              "</cols><cells><cell margin=\"0.5\"><attachment-richtextbuffer name=\"text2.xml\"/>"
              "</cell></cells></table>"
            + textElement("Good", "text3.xml") + textElement("Stray", "text4.xml");
        const std::string project = testing_support::BookletProjectXml(design);
        ScratchFolder::write(scratch / "sent.slxprj",
                             testing_support::WriteArchive([&](CZipWriter& zip) {
                                 zip.AddEntry("text0.xml", std::string(kNoRichText));
                                 zip.AddEntry("text1.xml", partialText());
                                 zip.AddEntry("text2.xml", std::string(kNoXml));
                                 zip.AddEntry("text3.xml", *good);
                                 zip.AddEntry("text4.xml", strayTitle());
                                 zip.AddEntry("project.xml", project);
                             }));
    }

    wxFileName File(const std::string& name) const
    {
        return wxFileName(wxString::FromUTF8(scratch / name));
    }

    // Takes the element from the first item of the booklet; index counts the elements in the order
    // of the design text.
    tovu::P<CGraphicElement> Element(const tovu::P<CProject>& project, int index) const
    {
        return project->GetDocument(TargetType::Booklet)
            ->GetItem(0)
            ->GetDocument()
            ->GetElement(index);
    }

    ScratchFolder scratch;
    // Made while the fixture is constructed, so it is ready when SetUp adds it to the archive. The
    // string is on the heap: out is destroyed after text has been moved into the result, and still
    // refers to a living string.
    const std::unique_ptr<std::string> good = [] {
        auto text = std::make_unique<std::string>();
        CStringOutputStream out(*text);
        CRichTextXMLHandler().DoSaveFile(testing_support::PlainText("Readable").get(), out);
        return text;
    }();
};

TEST_F(UnreadableTextTest, ShowsWhatCouldBeReadAndSaysWhichAndWhy)
{
    // Reading a damaged text writes to the log; this silences it for as long as the object lives.
    const wxLogNull quiet;
    const auto project = CProject::Create();
    project->Load(File("sent.slxprj"));
    // shown is the whole text expected, reason only a part of the message. An empty reason means
    // that the element must give none.
    const struct
    {
        int index;
        bool unreadable;
        const char* shown;
        const char* reason;
    } cases[] = {
        {0, true, "", "'text0.xml' in '"}, {1, true, "Some words", "left out"},
        {2, true, "", "'text2.xml' in '"}, {3, false, "Readable", ""},
        {4, true, "Title", "damaged"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        const tovu::P<CGraphicElement> element = Element(project, c.index);
        EXPECT_EQ(element->HasUnreadableText(), c.unreadable);
        const std::string reason = element->GetUnreadableTextReason().utf8_string();
        // Needs a branch of its own: searching for an empty string succeeds in whatever text, so
        // the check below would pass even if a readable element gave a reason.
        if (*c.reason == '\0') {
            EXPECT_EQ(reason, "");
        } else {
            EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
        }
        // The table keeps its text in a cell, the others are texts themselves. The casts are to
        // references, so an element of the wrong type throws instead of giving null.
        const wxRichTextBuffer* buffer = c.index == 2
            ? dynamic_cast<CGraphicTable&>(*element).GetCell(0, 0)->GetBuffer()
            : dynamic_cast<CGraphicText&>(*element).GetRichTextBuffer();
        // Texts of which nothing could be read must still give a buffer, an empty one.
        ASSERT_NE(buffer, nullptr);
        EXPECT_EQ(buffer->GetText(), c.shown);
    }
}

TEST_F(UnreadableTextTest, IsSavedBackUnchangedUntilTheElementGetsANewText)
{
    const wxLogNull quiet;
    const auto project = CProject::Create();
    project->Load(File("sent.slxprj"));
    // Shown (read) first, as the design page does, then saved.
    for (int i = 0; i < 5; ++i)
        Element(project, i)->HasUnreadableText();
    project->Save(File("saved.slxprj"));
    std::vector<std::string> saved = entryContents(scratch / "saved.slxprj");
    for (const std::string& stored :
         {std::string(kNoRichText), partialText(), std::string(kNoXml), strayTitle()})
        EXPECT_TRUE(holds(saved, stored)) << stored;

    // A copy of the element keeps the text as stored.
    const auto copy = CGraphicText::Create();
    copy->Assign(*Element(project, 1));
    EXPECT_TRUE(copy->HasUnreadableText());

    // A new text replaces the stored one; the others stay.
    auto& broken = dynamic_cast<CGraphicText&>(*Element(project, 0));
    // The stored bytes must go with the old text here; otherwise the next save would write them
    // over "Mended".
    broken.SetRichTextBuffer(*testing_support::PlainText("Mended"));
    EXPECT_FALSE(broken.HasUnreadableText());
    dynamic_cast<CGraphicTable&>(*Element(project, 2))
        .GetCell(0, 0)
        ->SetBuffer(testing_support::PlainText("Track 1"));
    EXPECT_FALSE(Element(project, 2)->HasUnreadableText());
    project->Save(File("edited.slxprj"));
    saved = entryContents(scratch / "edited.slxprj");
    // The replaced texts must be gone from the archive altogether, not just no longer named by the
    // project.
    EXPECT_FALSE(holds(saved, kNoRichText));
    EXPECT_FALSE(holds(saved, kNoXml));
    EXPECT_TRUE(holds(saved, partialText()));

    // Loads the edited file anew, so the checks rest on what was saved and not on state in memory:
    // the new text is read in full, and the untouched one is still known as unreadable.
    const auto reopened = CProject::Create();
    reopened->Load(File("edited.slxprj"));
    EXPECT_EQ(dynamic_cast<CGraphicText&>(*Element(reopened, 0)).GetRichTextBuffer()->GetText(),
              "Mended");
    EXPECT_TRUE(Element(reopened, 1)->HasUnreadableText());
}

} // namespace
} // namespace slx
