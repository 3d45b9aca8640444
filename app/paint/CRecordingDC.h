// A drawing context that lists what is drawn on it instead of painting it.
#pragma once

#include <wx/brush.h>
#include <wx/colour.h>
#include <wx/dc.h>
#include <wx/gdicmn.h>
#include <wx/pen.h>
#include <wx/string.h>

#include <vector>

namespace slx {

/// One drawing call in the recording context's logical coordinates, with the pen, brush and
/// text colour in force when it was made.
struct CRecordedDraw
{
    enum class Kind {
        Point,
        Line,
        Lines,
        Arc,
        Rectangle,
        RoundedRectangle,
        Ellipse,
        Polygon,
        Text,
        Bitmap,
    };

    Kind kind;
    /// Shapes, bitmaps and texts (at their position, with their measured extent).
    wxRect box;
    /// Lines and polygons.
    std::vector<wxPoint> points;
    wxString text;
    double angle = 0; ///< rotated text, degrees counter-clockwise
    wxPen pen;
    wxBrush brush;
    wxColour textColour;
};

/// Measures text and reports size and resolution as `reference` does; draws nothing.
/// The reference must outlive this context.
class CRecordingDC : public wxDC
{
public:
    explicit CRecordingDC(wxDC& reference);

    const std::vector<CRecordedDraw>& GetDraws() const;
};

} // namespace slx
