// The content grid's table over copies of content items, and the page's grid steps in a real
// grid.
#include "tests/app/disc/DiscImageSupport.h"

#include "app/disc/CContentGridTable.h"
#include "app/disc/ContentGridSteps.h"

#include "app/core/Enumerations.h"
#include "tests/app/support/WxTestSupport.h"

#include <gtest/gtest.h>

#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/grid.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace slx::test {
namespace {

using tovu::P;

// The flag is set along with the title because an item keeps the value and its presence apart.
P<CContent> contentOf(const std::vector<std::string>& titles)
{
    P<CContent> content = CContent::Create();
    for (const std::string& title : titles) {
        P<CContentItem> item = CContentItem::Create();
        item->title = wxString::FromUTF8(title);
        item->hasTitle = true;
        content->AddItem(item);
    }
    return content;
}

// Reads the rows of the table itself, so it works without a grid.
std::vector<std::string> titlesOf(CContentGridTable& table)
{
    std::vector<std::string> titles;
    for (int row = 0; row < table.GetNumberRows(); ++row)
        titles.push_back(std::string(table.GetItem(row)->title.utf8_str()));
    return titles;
}

TEST(ContentGridTable, NewTableHasTitleAndDurationAndNoRows)
{
    CContentGridTable table;
    EXPECT_EQ(table.GetNumberRows(), 0);
    ASSERT_EQ(table.GetNumberCols(), 2);
    EXPECT_EQ(table.GetColLabelValue(0), "Title");
    EXPECT_EQ(table.GetColLabelValue(1), "Duration (Minutes)");
    // Columns follow from the content type, so calls to add or delete them are refused. Rows
    // cannot be appended either; the tests add them with InsertRows.
    EXPECT_FALSE(table.AppendRows(1));
    EXPECT_FALSE(table.InsertCols(0, 1));
    EXPECT_FALSE(table.AppendCols(1));
    EXPECT_FALSE(table.DeleteCols(0, 1));
    EXPECT_EQ(table.GetNumberCols(), 2);
}

TEST(ContentGridTable, CellsParseAndShowTheirValues)
{
    CContentGridTable table;
    table.SetContentType(ContentType::Data);
    ASSERT_TRUE(table.InsertRows(0, 1));
    struct Case
    {
        int contentType;
        int col;
        const char* typed;
        const char* shown;
    };
    // The cases share one row and run in order, so "x:y" comes after a valid "4:00" and "lots"
    // after "2 KB": a text that cannot be parsed clears the old value and does not leave it
    // standing. A number without a colon counts as minutes.
    const Case cases[] = {
        {ContentType::Audio, 1, "3:05", "3:05"},  {ContentType::Audio, 1, "4", "4:00"},
        {ContentType::Audio, 1, "x:y", ""},       {ContentType::Audio, 0, "Intro", "Intro"},
        {ContentType::Data, 1, "2 KB", "2 KB"},   {ContentType::Data, 1, "lots", ""},
        {ContentType::Data, 0, "a.mp3", "a.mp3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        table.SetContentType(c.contentType);
        table.SetValue(0, c.col, c.typed);
        EXPECT_EQ(table.GetValue(0, c.col), c.shown);
        EXPECT_EQ(table.IsEmptyCell(0, c.col), std::string(c.shown).empty());
    }
    table.SetContentType(ContentType::Audio);
    table.SetValue(0, 1, "3:05");
    // 3 * 60 + 5 seconds.
    EXPECT_EQ(table.GetItem(0)->duration, 185.0);
    table.SetContentType(ContentType::Data);
    table.SetValue(0, 1, "lots");
    EXPECT_FALSE(table.GetItem(0)->hasSize);

    // Durations from a project file that are out of range or not numbers show capped.
    table.SetContentType(ContentType::Audio);
    // Fractions are cut off and not rounded, since 59.9 would otherwise show as "1:00".
    const std::pair<double, const char*> stored[] = {
        {1e300, "9999:59"}, {-5.0, "0:00"}, {std::nan(""), "0:00"}, {59.9, "0:59"}};
    for (const auto& [seconds, shown] : stored) {
        // Written straight into the item, past the parsing in SetValue, as a value from a file
        // would be.
        table.GetItem(0)->duration = seconds;
        EXPECT_EQ(table.GetValue(0, 1), shown) << seconds;
    }
}

TEST(ContentGridTable, RowsInsertDeleteAndLabel)
{
    CContentGridTable table;
    table.LoadContent(*contentOf({"a", "b", "c", "d", "e"}));
    EXPECT_EQ(table.GetRowLabelValue(2), "3");
    // The arguments are position and count, so b and c go. The blank row then comes in before d,
    // and the swap of rows 0 and 2 exchanges a and d.
    ASSERT_TRUE(table.DeleteRows(1, 2));
    EXPECT_EQ(titlesOf(table), (std::vector<std::string>{"a", "d", "e"}));
    ASSERT_TRUE(table.InsertRows(1, 1));
    EXPECT_TRUE(table.IsEmptyCell(1, 0));
    table.SetValue(1, 0, "new");
    EXPECT_FALSE(table.IsEmptyCell(1, 0));
    table.SwapItems(0, 2);
    EXPECT_EQ(titlesOf(table), (std::vector<std::string>{"d", "new", "a", "e"}));
}

// The table edits copies; saving carries them into the content, with its title and type.
TEST(ContentGridTable, EditsCopiesUntilSaved)
{
    const P<CContent> content = contentOf({"one", "two"});
    content->title = "Disc";
    content->type = ContentType::Data;
    content->GetItem(0)->file = wxFileName("/music/one.mp3");
    content->GetItem(0)->hasFile = true;
    content->GetItem(0)->size = 4096;
    content->GetItem(0)->hasSize = true;
    CContentGridTable table;
    table.LoadContent(*content);
    table.SetValue(0, 0, "changed");
    EXPECT_EQ(content->GetItem(0)->title, "one");

    // Switching the columns keeps what the items hold.
    table.SetContentType(ContentType::Audio);
    EXPECT_EQ(table.GetItem(0)->file.GetFullPath(), "/music/one.mp3");
    EXPECT_EQ(table.GetItem(0)->size, 4096);

    table.SaveContent(*content);
    EXPECT_EQ(content->title, "Disc");
    // The type stays Data although the table's columns were last set to Audio.
    EXPECT_EQ(content->type, ContentType::Data);
    ASSERT_EQ(content->GetItemCount(), 2);
    EXPECT_EQ(content->GetItem(0)->title, "changed");
    // Saving copies once more, so later edits in the table do not reach the content.
    EXPECT_NE(content->GetItem(0).get(), table.GetItem(0).get());
}

/// A frame with the page's grid over a table.
class ContentGridWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, "Content", wxDefaultPosition, wxSize(560, 260));
        grid = new wxGrid(frame, wxID_ANY);
        SetUpContentGrid(*grid);
        grid->CreateGrid(0, 0);
        // The grid does not take ownership, because the table is a member of the fixture.
        grid->SetTable(&table, false);
        frame->Show();
        testsupport::RunEventLoop(100);
    }
    void TearDown() override
    {
        // Lets go of the table before the window goes. Destroying a frame is put off until the
        // event loop is idle, hence the run of the loop afterwards.
        grid->SetTable(nullptr, false);
        frame->Destroy();
        testsupport::RunEventLoop(50);
    }

    // The table is filled while detached, so the grid takes its row and column counts afresh when
    // it is attached again. Widths and alignment come after that because they address the grid's
    // columns.
    void load(const P<CContent>& content)
    {
        grid->SetTable(nullptr, false);
        table.LoadContent(*content);
        table.SetContentType(content->type);
        grid->SetTable(&table, false);
        UpdateColumnWidths(*grid, table, frame->GetClientSize().x);
        UpdateCellAlignment(*grid, table);
        grid->ForceRefresh();
    }

    CContentGridTable table;
    wxFrame* frame = nullptr;
    wxGrid* grid = nullptr;
};

TEST_F(ContentGridWindow, ShowsItemsWithWeightedWidthsAndAlignment)
{
    P<CContent> content =
        contentOf({"Opening Song With A Very Long Title That Does Not Fit", "Second", "Third"});
    for (int i = 0; i < 3; ++i) {
        // Gives 61, 122 and 183 seconds, so the second row shows "2:02".
        content->GetItem(i)->duration = 61.0 * (i + 1);
        content->GetItem(i)->hasDuration = true;
    }
    load(content);
    EXPECT_EQ(grid->GetNumberRows(), 3);
    ASSERT_EQ(grid->GetNumberCols(), 2);
    EXPECT_EQ(grid->GetCellValue(1, 1), "2:02");
    // The columns weigh 10 and 3, hence 13 units. A client width of 560 gives 411 - 30 = 381, a
    // unit of 29 and a first column of 290.
    const int unit = (int(frame->GetClientSize().x * 0.735) - 30) / 13;
    EXPECT_EQ(grid->GetColSize(0), unit * 10);
    // At least the label's width.
    EXPECT_GE(grid->GetColSize(1), unit * 3);
    EXPECT_GT(grid->GetColSize(1), grid->GetTextExtent(table.GetColLabelValue(1)).x);
    int horizontal = 0;
    int vertical = 0;
    grid->GetCellAlignment(2, 1, &horizontal, &vertical);
    EXPECT_EQ(horizontal, wxALIGN_RIGHT);
    grid->GetCellAlignment(2, 0, &horizontal, &vertical);
    EXPECT_EQ(horizontal, wxALIGN_LEFT);
    EXPECT_EQ(vertical, wxALIGN_CENTRE_VERTICAL);

    // A narrow page still gives every column a width.
    UpdateColumnWidths(*grid, table, 20);
    // For a width of 20 the formula would give 14 - 30, a negative number, so the smallest unit
    // takes over.
    EXPECT_EQ(grid->GetColSize(0), kMinColumnUnit * 10);
    EXPECT_GE(grid->GetColSize(1), kMinColumnUnit * 3);

    // Fewer columns for another type: the grid follows without asking for a lost column.
    table.SetContentType(ContentType::Backup);
    // The attached grid learns of the change from SetContentType itself, without a new SetTable.
    EXPECT_EQ(grid->GetNumberCols(), 1);
    table.SetContentType(ContentType::Data);
    EXPECT_EQ(grid->GetNumberCols(), 2);
    table.SetContentType(ContentType::Audio);
    // The second column was taken away and added again, so widths and alignment are applied once
    // more. The event loop then has time to paint before the screenshot.
    UpdateColumnWidths(*grid, table, frame->GetClientSize().x);
    UpdateCellAlignment(*grid, table);
    grid->ForceRefresh();
    testsupport::RunEventLoop(200);

    SaveScreenshot(*frame, "content-grid");
}

TEST_F(ContentGridWindow, MoveAndRemoveFollowTheCursor)
{
    load(contentOf({"a", "b", "c"}));
    // Without a cursor the row is -1. One step down from there would be row 0, which exists, so
    // the cursor's own row has to be checked and not just the target.
    grid->SetGridCursor(-1, -1);
    ASSERT_EQ(grid->GetGridCursorRow(), -1);
    EXPECT_FALSE(MoveCursorItem(*grid, table, 1));
    EXPECT_FALSE(MoveCursorItem(*grid, table, -1));
    EXPECT_FALSE(RemoveCursorItem(*grid));
    EXPECT_EQ(titlesOf(table), (std::vector<std::string>{"a", "b", "c"}));

    grid->SetGridCursor(0, 0);
    EXPECT_FALSE(MoveCursorItem(*grid, table, -1));
    EXPECT_TRUE(MoveCursorItem(*grid, table, 1));
    EXPECT_EQ(titlesOf(table), (std::vector<std::string>{"b", "a", "c"}));
    // The cursor goes along with the moved item, so repeated moves carry the same item on.
    EXPECT_EQ(grid->GetGridCursorRow(), 1);
    EXPECT_EQ(grid->GetCellValue(1, 0), "a");

    grid->SetGridCursor(2, 0);
    EXPECT_FALSE(MoveCursorItem(*grid, table, 1));
    EXPECT_TRUE(RemoveCursorItem(*grid));
    EXPECT_EQ(titlesOf(table), (std::vector<std::string>{"b", "a"}));
    // With the last row gone, the cursor moves to the new last row, so the next removal has an
    // item to work on until the table is empty.
    EXPECT_EQ(grid->GetGridCursorRow(), 1);
    EXPECT_TRUE(RemoveCursorItem(*grid));
    EXPECT_TRUE(RemoveCursorItem(*grid));
    EXPECT_EQ(grid->GetNumberRows(), 0);
    EXPECT_FALSE(RemoveCursorItem(*grid));
}

} // namespace
} // namespace slx::test
