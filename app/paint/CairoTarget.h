// The cairo context under a drawing context, for the work the toolkit's drawing calls cannot
// do: clipping printed designs with paths, referring to earlier paintings, placing pictures
// by their own bytes and finding where the paper lies.
#pragma once

#include <cairo.h>
#include <wx/gdicmn.h>

#include <functional>
#include <optional>

class wxDC;

namespace slx {

/// The cairo context `dc` draws with: that of its graphics context, or a printer's own;
/// null for contexts without one (an SVG file, for example).
cairo_t* CairoOf(wxDC& dc);

/// Text that `dc` draws from now on keeps its font's own outlines and metrics, neither
/// hinted nor fitted to whole pixels, as a print job's surface draws it; nothing for a
/// context without cairo.
void UsePrintedTextShapes(wxDC& dc);

/// Maps `dc`'s logical coordinates to the user coordinates of its cairo context: a graphics
/// context maps them itself (identity); other cairo contexts (a printer's) take device
/// coordinates.
cairo_matrix_t LogicalToUser(wxDC& dc);

/// Maps `dc`'s logical coordinates to the device space of its cairo context as they map now:
/// LogicalToUser, then the context's own matrix. `dc` must have a cairo context (CairoOf).
cairo_matrix_t LogicalToDevice(wxDC& dc);

/// Surfaces that keep what is drawn as drawing operations (PDF, PostScript, SVG): a group
/// is a recording there, a picture keeps its own encoding.
bool IsVectorSurface(cairo_t* cr);

/// Whether the surface under `cr` writes what a group holds out again each time the group is
/// painted, and what a group inside a group twice more for each level, time and memory
/// included (PostScript): there a group keeps nothing once for its copies, and costs the
/// pictures' bytes in it dearly; and a transparent picture inside a group is blended with
/// white, not with what lies under the group. False for other surfaces and a null `cr`.
bool RewritesGroups(cairo_t* cr);

/// Runs `paint` into a group on `cr` and returns the group, which the caller destroys; what
/// `paint` throws passes out, the group let go.
cairo_pattern_t* PaintIntoGroup(cairo_t* cr, const std::function<void()>& paint);

/// Paints `pattern` over the clip of `cr`, whose source stays as it was.
void PaintPattern(cairo_t* cr, cairo_pattern_t* pattern);

/// The paper's top-left corner in `dc`'s logical coordinates, when `dc` draws on a vector
/// surface whose pages are the paper (a print job's, a PDF file's); `paper` is the paper's
/// size in logical units. Empty for other contexts. The answer comes from the surface itself,
/// so it holds whatever margins and turns the print system applied to the page.
std::optional<wxPoint2DDouble> PaperOrigin(wxDC& dc, const wxSize& paper);

} // namespace slx
