// Operations that change an element's content: an image's picture and a text's rich text.
#include "app/editor/operations/COperationHistory.h"
#include "app/editor/operations/COperationImageChangeBitmap.h"
#include "app/editor/operations/COperationSetRichTextBuffer.h"

#include "tests/app/document/PaintProbes.h"

#include "app/document/CGraphicImage.h"
#include "app/document/CGraphicText.h"
#include "app/document/CZipCatalogue.h"
#include "app/document/CZipWriter.h"

#include "app/core/CStringOutputStream.h"
#include "app/core/XmlTree.h"

#include "framework/core/CErrors.h"

#include <gtest/gtest.h>
#include <wx/bitmap.h>
#include <wx/log.h>
#include <wx/richtext/richtextbuffer.h>

#include <memory>
#include <string>

namespace slx {
namespace {

using testing_support::MakeText;

wxString plainText(const CGraphicText& text)
{
    return text.GetRichTextBuffer() ? text.GetRichTextBuffer()->GetText() : wxString("<none>");
}

class ContentOperationsTest : public ::testing::Test
{
protected:
    // The test framework builds the fixture anew for each test, so each one starts with a fresh
    // document and an empty history.
    tovu::P<CGraphicDocument> document = CGraphicDocument::Create();
    tovu::P<COperationHistory> history = COperationHistory::Create();
};

TEST_F(ContentOperationsTest, ImageChangeSwapsPictureAndNameBothWays)
{
    const wxBitmap oldPicture(8, 8), newPicture(16, 4);
    // The image holds the old picture in both rounds; only what the operation is told differs.
    // Undo puts back the bitmap given through SetOldBitmap, not the one found in the image:
    // without it, the image ends with no valid bitmap.
    for (bool withOld : {true, false}) {
        SCOPED_TRACE(withOld);
        auto image = CGraphicImage::Create(ttm::CRect(0, 0, 10, 10), oldPicture);
        image->SetName("old");
        auto operation = COperationImageChangeBitmap::Create(document);
        if (withOld)
            operation->SetOldBitmap(oldPicture);
        operation->SetNewBitmap(newPicture);
        // Both names are handed over by the caller as well, and undo is checked against "old"
        // whether or not an old bitmap was given.
        operation->oldName = "old";
        operation->newName = "new";
        operation->AddElement(image);

        // Add also runs the operation: the new picture and name are expected right after it, with
        // no separate call.
        ASSERT_TRUE(history->Add(operation));
        // IsSameAs compares the shared bitmap data, not the pixels, so the image has to hold this
        // very picture and not a redrawn copy.
        EXPECT_TRUE(image->GetBitmap().IsSameAs(newPicture));
        EXPECT_EQ(image->GetName(), "new");
        history->Undo();
        EXPECT_EQ(image->GetBitmap().IsSameAs(oldPicture), withOld);
        EXPECT_EQ(image->GetBitmap().IsOk(), withOld);
        EXPECT_EQ(image->GetName(), "old");
    }
}

TEST_F(ContentOperationsTest, ContentChangesOfTheWrongElementClassChangeNothing)
{
    auto image = CGraphicImage::Create();
    image->SetName("image");
    auto text = CGraphicText::Create();
    text->SetName("text");

    auto change = COperationImageChangeBitmap::Create(document);
    change->SetNewBitmap(wxBitmap(4, 4));
    change->newName = "new";
    // The image comes before the text on purpose: an operation that changed elements while still
    // casting the later ones would already have altered the image when the cast throws.
    change->AddElement(image);
    change->AddElement(text);
    EXPECT_THROW(history->Add(change), tovu::CCastError);
    EXPECT_EQ(image->GetName(), "image");
    EXPECT_FALSE(image->GetBitmap().IsOk());

    // The reverse case: a text operation that is given an image.
    auto retext = COperationSetRichTextBuffer::Create(document);
    retext->SetNewBuffer(std::make_unique<wxRichTextBuffer>(MakeText("words")));
    retext->AddElement(image);
    EXPECT_THROW(history->Add(retext), tovu::CCastError);
    // Covers both throws: an operation that fails this way must not stay in the history, where it
    // could be undone.
    EXPECT_EQ(history->GetCount(), 0);
}

TEST_F(ContentOperationsTest, RichTextChangeRestoresTheFirstTextItReplaced)
{
    auto text = CGraphicText::Create();
    text->SetRichTextBuffer(MakeText("before"));
    auto operation = COperationSetRichTextBuffer::Create(document);
    operation->SetNewBuffer(std::make_unique<wxRichTextBuffer>(MakeText("after")));
    operation->AddElement(text);

    ASSERT_TRUE(history->Add(operation));
    EXPECT_EQ(plainText(*text), "after");
    // The test sets no name, so the change of text also names the element after its words.
    EXPECT_EQ(text->GetName(), "after");
    history->Undo();
    EXPECT_EQ(plainText(*text), "before");
    // A redo keeps the text of the first run.
    ASSERT_TRUE(history->Redo());
    // This undo needs the saved text a second time, so the first undo must not have used it up.
    history->Undo();
    EXPECT_EQ(plainText(*text), "before");
}

TEST_F(ContentOperationsTest, UndoingANewTextKeepsAStoredTextThatCannotBeReadAsStored)
{
    const wxLogNull quiet;
    std::string archive;
    {
        // The inner block destroys the writer and then its stream before the archive string is
        // read.
        CStringOutputStream out(archive);
        CZipWriter zip(out);
        // Two tags are opened and neither is closed, so the entry is found in the archive but is
        // not well-formed XML.
        zip.AddEntry("text0.xml", std::string("<richtext><paragraph>"));
        zip.Close();
    }
    CXmlDocument xml;
    CXmlNode* node = xml.SetRoot("text");
    // The attribute has to match the entry's name in the archive, as it links the element to its
    // stored text.
    node->AppendChild("attachment-richtextbuffer")->SetAttribute("name", "text0.xml");
    auto text = CGraphicText::Create();
    text->ReadXml(node, CZipCatalogue::Create(archive).get());
    ASSERT_TRUE(text->HasUnreadableText());

    auto operation = COperationSetRichTextBuffer::Create(document);
    operation->SetNewBuffer(std::make_unique<wxRichTextBuffer>(MakeText("typed")));
    operation->AddElement(text);
    ASSERT_TRUE(history->Add(operation));
    EXPECT_FALSE(text->HasUnreadableText());
    history->Undo();
    EXPECT_TRUE(text->HasUnreadableText());
    // The broken markup must come back character for character, so that undo loses nothing of what
    // was stored.
    EXPECT_EQ(*text->GetUnreadableText().xml, "<richtext><paragraph>");
}

TEST_F(ContentOperationsTest, RichTextChangeOfAnEmptyTextUndoesToEmpty)
{
    auto text = CGraphicText::Create();
    auto operation = COperationSetRichTextBuffer::Create(document);
    operation->AddElement(text);
    // With no new buffer set, Add returns false and the element stays without one.
    EXPECT_FALSE(history->Add(operation));
    EXPECT_EQ(plainText(*text), "<none>");

    // The same operation is completed and added again, so the refused Add must leave it usable.
    operation->SetNewBuffer(std::make_unique<wxRichTextBuffer>(MakeText("typed")));
    ASSERT_TRUE(history->Add(operation));
    EXPECT_EQ(plainText(*text), "typed");
    history->Undo();
    // Undo has to remove the buffer altogether; an empty buffer left behind would give "" here.
    EXPECT_EQ(plainText(*text), "<none>");
}

} // namespace
} // namespace slx
