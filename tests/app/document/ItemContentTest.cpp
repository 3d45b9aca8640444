// The content pass of an item: bound texts, the row plan of a table of contents and the
// columns the content type offers.
#include "app/document/CContent.h"
#include "app/document/CDocument.h"
#include "app/document/CGraphicTable.h"
#include "app/document/CGraphicText.h"
#include "app/document/CItem.h"
#include "app/document/CProject.h"
#include "app/document/GraphicType.h"

#include "tests/app/document/ItemTestSupport.h"
#include "tests/app/document/TestElements.h"

#include "app/core/CWXError.h"
#include "app/core/Enumerations.h"

#include "framework/core/CException.h"

#include <gtest/gtest.h>
#include <wx/richtext/richtextbuffer.h>

#include <string>
#include <vector>

namespace slx {
namespace {

using testing_support::CellText;
using testing_support::MakeContent;
using testing_support::MakeContentsTable;
using testing_support::MakeText;

/// A text element bound to `contentId` whose first character is bold and the rest plain.
tovu::P<CGraphicText> boundText(const wxString& contentId)
{
    tovu::P<CGraphicText> text = CGraphicText::Create();
    wxRichTextBuffer buffer = MakeText("old text");
    wxRichTextAttr bold;
    bold.SetFontWeight(wxFONTWEIGHT_BOLD);
    // The bold start and plain remainder let a test see which character's style a replaced text
    // takes on.
    buffer.SetStyle(wxRichTextRange(0, 1), bold);
    text->SetRichTextBuffer(buffer);
    text->SetContentId(contentId);
    return text;
}

// An id binds an element only with its leading "$"; "title" and an empty id leave the text as it
// was. ApplyContent reports whether a binding was applied, not whether the text differs, so
// writing "old text" over "old text" still returns true.
TEST(ItemContentTest, BoundTextsShowTheirValueInTheFirstCharactersStyle)
{
    const struct
    {
        const char* title;
        const char* contentId;
        bool applied;
        const char* shown;
    } cases[] = {
        {"Abbey Road", "$title", true, "Abbey Road"},
        // An empty value never leaves the text empty.
        {"", "$title", true, " "},
        // Unchanged values are written again all the same.
        {"old text", "$title", true, "old text"},
        {"Abbey Road", "title", false, "old text"},
        {"Abbey Road", "", false, "old text"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.contentId + std::string(" / ") + c.title);
        const tovu::P<CContent> content = MakeContent(c.title, 0);
        const tovu::P<CItem> item = CItem::Create();
        const tovu::P<CGraphicText> text = boundText(c.contentId);
        item->GetDocument()->AddElement(text);
        EXPECT_EQ(item->ApplyContent(*content), c.applied);
        // Fetched after the call, so it is the buffer the element holds now, whether or not the
        // old one was replaced.
        wxRichTextBuffer* buffer = text->GetRichTextBuffer();
        EXPECT_EQ(buffer->GetText(), c.shown);
        EXPECT_EQ(text->GetName(), c.shown);
        if (c.applied) {
            EXPECT_TRUE(buffer->IsModified());
            // The buffer's own range ends with the closing paragraph mark, so the last character
            // is one before it. "Abbey Road" has its letters at 0 to 9 and the mark at 10, which
            // gives 9. That character being bold shows that the first character's style was
            // applied to the whole value.
            const long last = buffer->GetOwnRange().GetEnd() - 1;
            wxRichTextAttr style;
            ASSERT_TRUE(buffer->GetStyle(last, style));
            EXPECT_EQ(style.GetFontWeight(), wxFONTWEIGHT_BOLD);
        }
    }
}

TEST(ItemContentTest, ProjectPassesItsContentToEveryItemOfEveryDocument)
{
    // The jewel case's front and back and the disc, each with a bound title: no item's
    // change may stop the others'.
    const tovu::P<CProject> project = CProject::Create();
    project->GetContent()->title = "Abbey Road";
    // Builds a format whose first sheet has one item for each given type. Setting it on a document
    // is what creates the document's items.
    const auto formatOf = [](std::vector<int> types) {
        const tovu::P<CDocumentFormat> format = CDocumentFormat::Create();
        for (int type : types)
            format->GetSheet(0)->AddItem(CSheetItemFormat::NewInstance(type));
        return format;
    };
    project->GetDocument(TargetType::JewelCase)
        ->SetFormat(formatOf({ItemType::JewelCaseFront, ItemType::JewelCaseBack}));
    project->GetDocument(TargetType::Disc)->SetFormat(formatOf({ItemType::Disc}));
    std::vector<tovu::P<CGraphicText>> texts;
    for (int target : {TargetType::JewelCase, TargetType::Disc}) {
        const tovu::P<CDocument> document = project->GetDocument(target);
        for (int i = 0; i < document->GetItemCount(); ++i) {
            // The list keeps a reference to each text, so they can be checked after the pass
            // without searching the documents again.
            texts.push_back(boundText("$title"));
            document->GetItem(i)->GetDocument()->AddElement(texts.back());
        }
    }
    // Two items of the jewel case and one of the disc. If a format had produced no items, the loop
    // over the texts would pass without checking anything.
    ASSERT_EQ(texts.size(), 3u);
    // The results of the items are combined into one. Stopping at the first item that reports a
    // change would give the same result but leave the other two texts at "old text".
    EXPECT_TRUE(project->ApplyContent());
    for (const auto& text : texts)
        EXPECT_EQ(text->GetRichTextBuffer()->GetText(), "Abbey Road");
    // A new project has no bound texts, so nothing is applied.
    EXPECT_FALSE(CProject::Create()->ApplyContent());
}

// The pass picks the treatment by the element's type and then casts to the class belonging to it.
// A test element that merely claims such a type fails that cast with an exception.
TEST(ItemContentTest, ElementsWhoseClassDoesNotFitTheirTypeAreRefused)
{
    const tovu::P<CContent> content = MakeContent("T", 0);
    for (const int type : {GraphicType::Text, GraphicType::TableContent, GraphicType::Image}) {
        SCOPED_TRACE(type);
        const tovu::P<CItem> item = CItem::Create();
        const tovu::P<testing_support::TestElement> element =
            testing_support::TestElement::create(type);
        element->SetContentId("$title");
        item->GetDocument()->AddElement(element);
        EXPECT_THROW(item->ApplyContent(*content), tovu::CCastError);
    }
    // Other kinds, tables included, are left alone.
    const tovu::P<CItem> item = CItem::Create();
    // A plain table is not a table of contents, so its "$items" id has no effect and its single
    // row is not repeated.
    const tovu::P<CGraphicTable> table = CGraphicTable::Create();
    table->InitCells(1, 1);
    table->SetContentId("$items");
    item->GetDocument()->AddElement(table);
    EXPECT_FALSE(item->ApplyContent(*content));
    EXPECT_EQ(table->GetRowCount(), 1);
}

// Item rows take the items in order and the last item row repeats for the remaining ones, while
// other rows stay where they are. With "$items", "head", "$items" and 4 items, the first row takes
// t1, head follows, and the last row yields t2 to t4. Item rows left without an item are dropped.
// The id is matched without regard to case.
TEST(ItemContentTest, ItemRowsRepeatForTheContentItems)
{
    // Template rows are named by their content id; "$items" rows show the item titles, the
    // others their own name.
    const struct
    {
        std::vector<const char*> rows;
        int items;
        bool filled;
        std::vector<const char*> shown;
    } cases[] = {
        {{"head", "$items", "foot"}, 3, true, {"head", "t1", "t2", "t3", "foot"}},
        {{"head", "$items", "foot"}, 0, false, {"head", "foot"}},
        {{"head", "$ITEMS", "foot"}, 2, true, {"head", "t1", "t2", "foot"}},
        {{"head", "$items", "$items"}, 1, true, {"head", "t1"}},
        {{"head", "$items", "$items"}, 4, true, {"head", "t1", "t2", "t3", "t4"}},
        {{"$items", "head", "$items"}, 4, true, {"t1", "head", "t2", "t3", "t4"}},
        {{"$items"}, 0, false, {}},
        // A single output row from a template with item rows gets a blank item row after it.
        {{"$items"}, 1, true, {"t1", " "}},
        {{"head", "$items"}, 0, true, {"head", " "}},
        {{"head", "foot"}, 5, false, {"head", "foot"}},
    };
    for (const auto& c : cases) {
        std::string trace = std::to_string(c.items) + " items:";
        for (const char* row : c.rows)
            trace += std::string(" ") + row;
        SCOPED_TRACE(trace);
        const tovu::P<CContent> content = MakeContent("T", c.items);
        const tovu::P<CGraphicTable> table = MakeContentsTable(c.rows);
        const tovu::P<CItem> item = CItem::Create();
        item->GetDocument()->AddElement(table);
        // True as soon as the result contains an item row, even if that is just the added blank
        // one, as with "head", "$items" and no items.
        EXPECT_EQ(item->ApplyContent(*content), c.filled);
        std::vector<std::string> expected(c.shown.begin(), c.shown.end());
        EXPECT_EQ(CellText(*table), expected);
        // Repeating and dropping rows moves the others, so the indexes must be numbered anew
        // without gaps.
        for (int row = 0; row < table->GetRowCount(); ++row)
            EXPECT_EQ(table->GetRow(row)->GetIndex(), row);
    }
}

TEST(ItemContentTest, TableOfContentsBeyondTheCellLimitKeepsItsRowsAndTheRestIsFilled)
{
    // Head and foot and one row per item: one cell more than a table holds.
    const tovu::P<CContent> content = MakeContent("T", CGraphicTable::kMaxCells - 1);
    const tovu::P<CGraphicTable> table = MakeContentsTable({"head", "$items", "foot"});
    const tovu::P<CGraphicText> title = boundText("$title");
    const tovu::P<CItem> item = CItem::Create();
    // The table comes first on purpose: the title after it is filled only if the pass carries on
    // past the refused table and throws at the end.
    item->GetDocument()->AddElement(table);
    item->GetDocument()->AddElement(title);
    try {
        item->ApplyContent(*content);
        ADD_FAILURE() << "the table was not refused";
    } catch (const wxutil::CWXError& error) {
        EXPECT_EQ(error.GetMessage(),
                  "The table of contents cannot list 99999 items: it would need 100001 cells, "
                  "and a table holds at most 100000. It keeps its rows.");
    }
    // "x" is the item row's text from the template, so the table was refused before any of its
    // rows changed.
    EXPECT_EQ(CellText(*table), (std::vector<std::string>{"head", "x", "foot"}));
    EXPECT_EQ(title->GetRichTextBuffer()->GetText(), "T");
}

// A column is shown if its content type offers the bound value or if it is unbound, and if the
// theme has not hidden it. The last column is bound to the title, which audio and video offer, yet
// it stays hidden. The visible columns share the table's full width, so its size and position do
// not change.
TEST(ItemContentTest, ColumnsTheContentTypeLacksDisappearInsideTheSameRectangle)
{
    const struct
    {
        int type;
        std::vector<bool> visible;
    } cases[] = {
        // Columns: index, title, file name, unbound, title hidden by the theme.
        {ContentType::Audio, {true, true, false, true, false}},
        {ContentType::Data, {false, false, true, true, false}},
        {ContentType::Video, {true, true, false, true, false}},
    };
    const char* ids[] = {"$item-index", "$item-title", "$item-filename", "", "$item-title"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        const tovu::P<CGraphicTable> table = MakeContentsTable({"$items"});
        while (table->GetColumnCount() < 5)
            table->InsertColumn(table->GetColumnCount(), 10);
        for (int i = 0; i < 5; ++i)
            table->GetColumn(i)->SetContentId(ids[i]);
        table->GetColumn(4)->SetHiddenByTheme(true);
        // Set after the columns were added, so that 100 x 30 mm is the rectangle the update has to
        // preserve.
        table->SetSize(100, 30);
        table->SetTopLeft(7, 9);
        const tovu::P<CItem> item = CItem::Create();
        item->GetDocument()->AddElement(table);
        const tovu::P<CContent> content = MakeContent("T", 2);
        content->type = c.type;
        item->UpdateTableColumns(*content);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(table->GetColumn(i)->IsVisible(), c.visible[i]) << i;
        EXPECT_NEAR(table->GetSize().x, 100, 1e-9);
        EXPECT_NEAR(table->GetSize().y, 30, 1e-9);
        EXPECT_NEAR(table->GetTopLeft().x, 7, 1e-9);
        EXPECT_NEAR(table->GetTopLeft().y, 9, 1e-9);
        // Columns that appear or disappear make the old layout stale, so the update must request a
        // new one.
        EXPECT_TRUE(table->IsLayoutNeeded());
    }
}

// With no visible column there is no width to scale against, and dividing by a sum of zero would
// spoil the stored widths. They must stay as they were, so that the columns can return.
TEST(ItemContentTest, TableWithoutAvailableColumnsKeepsFiniteWidths)
{
    const tovu::P<CGraphicTable> table = MakeContentsTable({"$items"});
    table->InsertColumn(1, 30);
    table->GetColumn(0)->SetContentId("$item-filename");
    table->GetColumn(1)->SetContentId("$item-size");
    // Scales the columns in proportion. The widths of 20 and 30 add up to 50, so 80 mm gives 80 x
    // 20 / 50 = 32 and 80 x 30 / 50 = 48, the values expected below.
    table->SetSize(80, 20);
    table->SetTopLeft(5, 5);
    const tovu::P<CItem> item = CItem::Create();
    item->GetDocument()->AddElement(table);
    const tovu::P<CContent> content = MakeContent("T", 1);

    content->type = ContentType::Audio;
    item->UpdateTableColumns(*content);
    for (int i = 0; i < 2; ++i)
        EXPECT_FALSE(table->GetColumn(i)->IsVisible());
    EXPECT_NEAR(table->GetColumn(0)->GetWidth(), 32, 1e-9);
    EXPECT_NEAR(table->GetColumn(1)->GetWidth(), 48, 1e-9);
    // Offered again, the columns come back as they were, at the table's old place.
    content->type = ContentType::Data;
    // Goes from no visible column back to two. The table must find its old width and left edge
    // again, although in between it had no visible column to take them from.
    item->UpdateTableColumns(*content);
    EXPECT_NEAR(table->GetColumn(0)->GetWidth(), 32, 1e-9);
    EXPECT_NEAR(table->GetColumn(1)->GetWidth(), 48, 1e-9);
    EXPECT_NEAR(table->GetTopLeft().x, 5, 1e-9);
    EXPECT_NEAR(table->GetSize().x, 80, 1e-9);
}

} // namespace
} // namespace slx
