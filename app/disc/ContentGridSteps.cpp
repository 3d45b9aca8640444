/*
 * Sets up a wxGrid and keeps its look and cursor in step with a CContentGridTable.
 * SetUpContentGrid binds onTabbing, which either lets the grid handle a Tab or moves the focus out
 * of it. The width and alignment passes go by each column's data type and use the smaller column
 * count of grid and table, so neither is asked for a column it lacks. Moving a row, or removing
 * one while others remain, ends in goTo, which puts the cursor on the row to show.
 */
#include "app/disc/ContentGridSteps.h"

#include "app/disc/CContentGridTable.h"

#include "app/core/CellTabbing.h"
#include "app/core/Enumerations.h"

#include <wx/dcclient.h>
#include <wx/grid.h>

#include <algorithm>

namespace slx {

namespace {

int weightOf(int dataType)
{
    switch (dataType) {
    case DataType::Size:
    case DataType::Duration:
        return 3;
    case DataType::Title:
    case DataType::Filename:
    case DataType::DisplayFilename:
        return 10;
    default:
        return 5;
    }
}

bool isNumberColumn(int dataType)
{
    return dataType == DataType::Size || dataType == DataType::Duration;
}

/// Makes the cell current and visible and gives the grid the focus.
void goTo(wxGrid& grid, int row, int col)
{
    grid.MakeCellVisible(row, col);
    grid.SetGridCursor(row, col);
    grid.SetFocus();
}

/// Tab from the grid's ends, Ctrl+Tab and Tab in an empty grid leave it; other Tabs move the
/// cursor (Tab_Wrap).
void onTabbing(wxGridEvent& event)
{
    auto& grid = *static_cast<wxGrid*>(event.GetEventObject());
    const bool backward = event.ShiftDown();
    const int rows = grid.GetNumberRows();
    const int cols = grid.GetNumberCols();
    const int row = grid.GetGridCursorRow();
    const int col = grid.GetGridCursorCol();
    // In an empty grid, with the cursor at -1, `first` and `last` both hold; `onCell` tells that
    // case from a real first or last cell.
    const CellTabPlace place{.onCell = rows > 0 && cols > 0 && row >= 0,
                             .first = row <= 0 && col <= 0,
                             .last = row >= rows - 1 && col >= cols - 1};
    if (!TabLeavesCells(place, backward, event.ControlDown())) {
        event.Skip();
        return;
    }
    // The editor is closed before the focus leaves, which stores what was typed.
    grid.DisableCellEditControl();
    TabOutOf(grid, backward);
}

} // namespace

void SetUpContentGrid(wxGrid& grid)
{
    grid.SetTabBehaviour(wxGrid::Tab_Wrap);
    grid.Bind(wxEVT_GRID_TABBING, onTabbing);
    grid.SetDefaultRowSize(20, false);
    grid.SetRowLabelSize(20);
    grid.SetColLabelSize(20);
    grid.SetDefaultRenderer(new CGridCellStringRenderer);
    wxFont font = grid.GetLabelFont();
    font.SetWeight(wxFONTWEIGHT_NORMAL);
    grid.SetLabelFont(font);
}

void UpdateColumnWidths(wxGrid& grid, CContentGridTable& table, int pageWidth)
{
    const int count = std::min(table.GetNumberCols(), grid.GetNumberCols());
    if (count <= 0)
        return;
    int weights = 0;
    for (int col = 0; col < count; ++col)
        weights += weightOf(table.GetColumnType(col));
    // `weights` cannot be zero, as each column adds at least 3. With a `pageWidth` of 810 and the
    // weights 10, 3 and 3, 595 - 30 = 565 over 16 gives 35, so the widths start at 350, 105 and
    // 105. A `pageWidth` of 0 would give a negative unit; kMinColumnUnit takes its place.
    const int unit = std::max((int(pageWidth * 0.735) - 30) / weights, kMinColumnUnit);
    // The grid ignores widths below its minimum; number columns keep their label readable.
    wxClientDC dc(&grid);
    dc.SetFont(grid.GetLabelFont());
    for (int col = 0; col < count; ++col) {
        const int type = table.GetColumnType(col);
        int width = std::max(unit * weightOf(type), grid.GetColMinimalAcceptableWidth());
        if (isNumberColumn(type))
            width = std::max(width, dc.GetTextExtent(table.GetColLabelValue(col)).x + 8);
        grid.SetColSize(col, width);
    }
}

void UpdateCellAlignment(wxGrid& grid, CContentGridTable& table)
{
    const int rows = grid.GetNumberRows();
    const int cols = std::min(table.GetNumberCols(), grid.GetNumberCols());
    for (int col = 0; col < cols; ++col) {
        const int horizontal =
            isNumberColumn(table.GetColumnType(col)) ? wxALIGN_RIGHT : wxALIGN_LEFT;
        // Alignment is set cell by cell for the rows present, so rows added later need another
        // call.
        for (int row = 0; row < rows; ++row)
            grid.SetCellAlignment(row, col, horizontal, wxALIGN_CENTRE_VERTICAL);
    }
}

bool MoveCursorItem(wxGrid& grid, CContentGridTable& table, int delta)
{
    const int from = grid.GetGridCursorRow();
    const int to = from + delta;
    if (from < 0 || from >= grid.GetNumberRows() || to < 0 || to >= grid.GetNumberRows()
        || delta == 0)
        return false;
    table.SwapItems(from, to);
    goTo(grid, to, std::max(grid.GetGridCursorCol(), 0));
    grid.ForceRefresh();
    return true;
}

bool RemoveCursorItem(wxGrid& grid)
{
    const int row = grid.GetGridCursorRow();
    const int col = std::max(grid.GetGridCursorCol(), 0);
    if (row < 0 || row >= grid.GetNumberRows())
        return false;
    // The position is read before the deletion, which can move the cursor. With five rows,
    // removing row 4 leads to row 3; removing row 1 stays on row 1, now the item that followed.
    grid.DeleteRows(row, 1);
    const int rows = grid.GetNumberRows();
    if (rows > 0)
        goTo(grid, std::min(row, rows - 1), std::min(col, std::max(grid.GetNumberCols() - 1, 0)));
    return true;
}

} // namespace slx
