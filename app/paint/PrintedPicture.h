// Pictures put on a printed page by cairo itself: a JPEG picture as its own bytes, any other
// as its pixels once, without going through a toolkit bitmap; a picture painted again (the
// same bytes or pixels on another item) is embedded in the document once. Only vector
// surfaces (a print job's, a PDF file's) take them; the callers draw through the toolkit
// elsewhere.
#pragma once

#include <wx/gdicmn.h>
#include <wx/geometry.h>

#include <cstddef>
#include <memory>

class wxDC;
class wxImage;

namespace slx {

/// How a picture lies in its box: turned clockwise by quarter turns (0 to 3), then mirrored
/// left to right and top to bottom.
struct PictureLie
{
    int quarterTurns = 0;
    bool leftRight = false;
    bool topBottom = false;
};

/// Whether `dc` draws directly on a vector surface, where the functions below work.
bool TakesPrintedPictures(wxDC& dc);

/// Puts a JPEG picture of `pixels` over `box` (logical coordinates of `dc`) as its own
/// `size` bytes at `data`, which `keeper` keeps alive for as long as the page needs them.
/// False, drawing nothing, when `dc` draws on no vector surface or the page cannot carry
/// this JPEG as it is (only 8-bit grey and colour pictures of the common codings can).
bool PrintJpegPicture(wxDC& dc, const wxRect2DDouble& box, const PictureLie& lie,
                      const unsigned char* data, size_t size, const wxSize& pixels,
                      std::shared_ptr<const void> keeper);

/// Puts the image's pixels (and alpha) over `box` as they are. False, drawing nothing, when
/// `dc` draws on no vector surface or the image is empty.
bool PrintPicturePixels(wxDC& dc, const wxRect2DDouble& box, const PictureLie& lie,
                        const wxImage& image);

} // namespace slx
