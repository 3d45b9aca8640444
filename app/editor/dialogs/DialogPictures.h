// Pictures of the editor dialogs' menus and toolbars.
#pragma once

#include <wx/bitmap.h>

namespace slx {

/// A skin picture; null when the skin lacks it (or for a null name).
const wxBitmap* SkinPicture(const char* name);

/// The square a tool shows when the skin lacks its picture: 16 x 16, fully transparent.
wxBitmap EmptyToolPicture();

} // namespace slx
