// A picture scaled down to a smaller size by the mean of the box of source pixels each
// output pixel covers, a row at a time under the decode watch.
#pragma once

#include <wx/gdicmn.h>
#include <wx/image.h>

namespace slx {

/// `image` scaled down to `size` (neither side larger than the image's) as the toolkit's box
/// average scales it (wxImage::Scale at wxIMAGE_QUALITY_HIGH where both sides shrink), a side
/// left as it is unchanged; colours are weighted by their alpha. Checks the decode watch
/// (CDecodeWatch) between source rows and throws what it throws. Invalid when `image` is or
/// `size` is empty or larger.
wxImage ScalePictureDown(const wxImage& image, const wxSize& size);

} // namespace slx
