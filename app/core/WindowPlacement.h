// Where the program's windows open: each on the window it belongs to, and kept there while the
// window manager maps it.
#pragma once

#include <wx/gdicmn.h>

#include <functional>

class wxTopLevelWindow;
class wxWindow;

namespace slx {

/// Where a window of `size` opens centred on `owner` (screen coordinates, outer frames),
/// moved into `screen` where it would reach out of it and shrunk to it where larger. A
/// window without an owner on `screen` is centred on `screen`.
wxRect PlaceCentred(const wxRect& owner, const wxRect& screen, wxSize size);

/// The window `window` opens on: its parent (the window it was opened from, a control too);
/// without one, for a dialog the window the toolkit makes it modal over, else the program's
/// main window (InstallWindowPlacement). Null when that is `window` itself or not shown.
wxWindow* WindowOwner(wxTopLevelWindow& window);

/// Where `window` opens at its present size: PlaceCentred on its owner and that owner's
/// screen; its own screen's centre without an owner.
wxRect PlaceOnOwner(wxTopLevelWindow& window);

/// Moves `window` to `place` (screen coordinates, outer frame; its size too) before it is
/// shown, and keeps it there while the window manager maps it: now and then a window is
/// mapped where GTK made it, at the screen's corner, before GTK's move reaches the window
/// manager. For a while after the window is first shown each place it reports elsewhere is
/// mended, until it reports `place`. A window the program places other than on its owner
/// (beside it, over what it edits) calls this itself before it is shown.
void KeepPlace(wxTopLevelWindow& window, const wxRect& place);

/// From now on, until UninstallWindowPlacement, each top-level window of the program opens
/// where KeepPlace put it, else on its owner (PlaceOnOwner; a dialog placed before it is
/// shown, a frame as it is shown), and is kept there while it is mapped. `mainWindow` names
/// the program's main window while there is one; none opens on itself. While a window is
/// hidden it does not take its frame's extents from the window manager (see
/// FollowFrameExtents).
void InstallWindowPlacement(std::function<wxWindow*()> mainWindow);
void UninstallWindowPlacement();

/// Whether `window` takes the extents of the frame around it from the window manager: on
/// when shown, off while hidden. openbox empties the extents of a window it lets go; the
/// toolkit keeps one set of extents for all windows of a kind and would take the empty ones
/// for every window made later, which then opens unplaced at the screen's corner.
void FollowFrameExtents(wxTopLevelWindow& window, bool follow);

} // namespace slx
