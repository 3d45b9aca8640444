// Pictures put on a printed page by cairo itself: a picture the page can carry as its own
// bytes (a JPEG in a PDF, a PostScript or an SVG page) as those bytes, with its pixels where
// the page may show pixels in their place, any other as its pixels once, without going
// through a toolkit bitmap; a picture painted again (the same bytes or pixels on another
// item) is embedded in the document once. Only vector surfaces (a print job's, a PDF
// file's) take them; the callers draw through the toolkit elsewhere.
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

/// A picture's own bytes as a page is to carry them.
struct PrintedBytes
{
    /// Cairo's MIME type of the bytes ("image/jpeg").
    const char* mimeType;
    const unsigned char* data;
    size_t size;
    /// The picture's size in pixels.
    wxSize pixels;
    /// Keeps the bytes alive for as long as the page needs them.
    std::shared_ptr<const void> keeper;
};

/// Whether a page under `dc` may show a picture as its pixels where its own bytes were put:
/// a PostScript page paints what lies under a transparent element as pixels, and an SVG page
/// what its writer cannot carry. False for a PDF page, which carries the bytes wherever they
/// lie, and where `dc` draws on no vector surface.
bool PrintedBytesNeedPixels(wxDC& dc);

/// Page pixels a logical unit of `dc` spans (along its x and along its y) where a page under
/// it shows pixels in place of a picture's bytes: at its surface's fallback resolution, the
/// one it paints pixels at. (1, 1) where `dc` draws on no vector surface.
wxRealPoint PrintedBytesPixelScale(wxDC& dc);

/// Puts a picture over `box` (logical coordinates of `dc`) as its own bytes, which the
/// caller found to decode and the page able to carry as they stand (KeptPicture's
/// PrintedBytes), with `pixels`, the picture decoded at any reduction, shown wherever the
/// page does not carry the bytes (PrintedBytesNeedPixels); a page that always carries them
/// needs none, and reads nothing of the bytes but their frame. False, drawing nothing, when
/// `dc` draws on no vector surface, the picture has no pixels, the page needs pixels and
/// `pixels` has none, or the surface refuses the bytes.
bool PrintPictureBytes(wxDC& dc, const wxRect2DDouble& box, const PictureLie& lie,
                       const PrintedBytes& bytes, const wxImage& pixels);

/// Puts the image's pixels (and alpha) over `box` as they are. False, drawing nothing, when
/// `dc` draws on no vector surface or the image is empty.
bool PrintPicturePixels(wxDC& dc, const wxRect2DDouble& box, const PictureLie& lie,
                        const wxImage& image);

} // namespace slx
