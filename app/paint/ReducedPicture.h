// A big picture drawn down to a smaller size from its own pixels, with no display copy of it.
#pragma once

#include <wx/bitmap.h>
#include <wx/gdicmn.h>
#include <wx/image.h>

namespace slx {

/// `bitmap` resampled to `size` straight from the pixels it holds: drawing it would make the
/// toolkit keep a display copy of the whole picture beside them. Keeps the alpha channel.
/// Invalid when the bitmap or the size is empty.
wxImage ReducedPicture(const wxBitmap& bitmap, const wxSize& size);

} // namespace slx
