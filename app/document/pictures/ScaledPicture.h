// A picture scaled down to a smaller size by the mean of the box of source pixels each
// output pixel covers, a row at a time under the decode watch.
#pragma once

#include <wx/gdicmn.h>
#include <wx/image.h>

namespace slx {

/// `image` scaled down to `size` (neither side larger than the image's) as the toolkit's box
/// average scales it (wxImage::Scale at wxIMAGE_QUALITY_HIGH where both sides shrink); colours
/// are weighted by their alpha. Where one side keeps its length, each output pixel is still
/// the mean of its box, a box one pixel long along that side: its rows (or columns) stay
/// apart, as they were. The toolkit switches to bicubic interpolation there (3001 x 17 to
/// 3000 x 17, say), which blends neighbouring rows: the two differ only in that case. Checks
/// the decode watch (CDecodeWatch) between source rows and throws what it throws. Invalid
/// when `image` is or `size` is empty or larger.
wxImage ScalePictureDown(const wxImage& image, const wxSize& size);

} // namespace slx
