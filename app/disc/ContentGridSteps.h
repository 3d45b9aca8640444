// What the content page does to its grid: set-up, column widths, cell alignment, and moving
// and removing the cursor's row.
#pragma once

class wxGrid;

namespace slx {

class CContentGridTable;

/// Row height, label sizes, the cutting cell renderer, a normal-weight label font, and Tab:
/// Tab and Shift+Tab walk the cells row by row and go on to the next and previous control of
/// the page after the last cell and before the first; Ctrl+Tab and Ctrl+Shift+Tab go there
/// from any cell, and an empty grid passes Tab on. A cell being edited keeps what was typed.
void SetUpContentGrid(wxGrid& grid);
/// Widths by weight (Size and Duration 3, texts 10) out of about three quarters of
/// `pageWidth`; each weight unit is at least kMinColumnUnit pixels and no column narrower
/// than the grid's minimum, so that a narrow page never gives zero or negative widths; Size
/// and Duration columns are at least as wide as their labels.
void UpdateColumnWidths(wxGrid& grid, CContentGridTable& table, int pageWidth);
/// Size and Duration cells right-aligned, the others left-aligned; all vertically centred.
void UpdateCellAlignment(wxGrid& grid, CContentGridTable& table);
/// Swaps the cursor's row with the one `delta` rows away and follows it with the cursor.
/// False, and nothing changes, without a cursor row or when the other row is outside.
bool MoveCursorItem(wxGrid& grid, CContentGridTable& table, int delta);
/// Deletes the cursor's row; the cursor stays in the same place, or on the new last row.
/// False, and nothing changes, without a cursor row.
bool RemoveCursorItem(wxGrid& grid);

constexpr int kMinColumnUnit = 5;

} // namespace slx
