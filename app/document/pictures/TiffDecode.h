// The decode of a TIFF's first picture: its pieces read a band of rows at a time under the
// watch, converted to colours as libtiff's own conversion converts them and reduced as the
// rows come.
#pragma once

#include "app/document/pictures/PictureForms.h"

#include <wx/image.h>

namespace slx {

/// The picture decoded a band of rows at a time at the request's reduction, with an alpha
/// channel only when some pixel is not opaque; invalid for damage, an error libtiff reports
/// included. Throws what the watch threw and the JPEG reader's refusals of JPEG pieces.
wxImage DecodeTiff(const PictureRequest& request);

} // namespace slx
