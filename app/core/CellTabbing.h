// Tab in a control whose cells it walks (the track list, the table editor's table): when it
// walks on inside the cells and when it leaves them, and how it leaves.
#pragma once

class wxWindow;

namespace slx {

/// Where the control's current cell lies in the walk of its cells.
struct CellTabPlace
{
    /// False while there is no cell to walk: no rows, no visible columns, or no current cell.
    bool onCell = false;
    /// The current cell is the first of the walk (Shift+Tab leaves from it).
    bool first = false;
    /// The current cell is the last of the walk (Tab leaves from it).
    bool last = false;
};

/// Whether a Tab leaves the control: Tab and Shift+Tab walk the cells row by row and leave
/// after the last cell and before the first; Ctrl+Tab and Ctrl+Shift+Tab leave from any cell;
/// without a cell every Tab leaves.
bool TabLeavesCells(const CellTabPlace& place, bool backward, bool control);

/// Gives the keyboard to the control after `control` in its window's Tab order (before it when
/// `backward`), as Tab does between controls, whichever of its inner windows has it now.
void TabOutOf(wxWindow& control, bool backward);

} // namespace slx
