#include "app/document/RichTextLayout.h"

#include <wx/dc.h>
#include <wx/dcprint.h>
#include <wx/gdicmn.h>
#include <wx/graphics.h>
#include <wx/richtext/richtextbuffer.h>

namespace slx {
namespace {

constexpr double kLayoutRadiansPerDegree = 0.017453292519943295;
constexpr double kMillimetresPerInch = 25.4;

/// No selection: a range no text position falls into.
constexpr long kNoSelection = -2;

} // namespace

wxSize LayoutRichText(wxRichTextBuffer& buffer, wxDC& dc, int width, int height)
{
    buffer.Invalidate(wxRICHTEXT_ALL);
    buffer.SetMargins(0);
    wxRichTextDrawingContext context(&buffer);
    const wxRect box(0, 0, width, height);
    buffer.Layout(dc, context, box, box, wxRICHTEXT_FIXED_WIDTH | wxRICHTEXT_VARIABLE_HEIGHT);
    return buffer.GetCachedSize();
}

void DrawRichText(wxRichTextBuffer& buffer, wxDC& dc, int width, int height)
{
    wxRichTextDrawingContext context(&buffer);
    const wxRichTextSelection none(wxRichTextRange(kNoSelection, kNoSelection), &buffer);
    buffer.Draw(dc, context, buffer.GetOwnRange(), none, wxRect(0, 0, width, height), 0,
                wxRICHTEXT_DRAW_IGNORE_CACHE);
}

wxAffineMatrix2D TextLayoutMatrix(double centreX, double centreY, double scaleX, double scaleY,
                                  double degrees, double width, double height, double offsetY)
{
    // Each step acts on the point before the ones above it.
    wxAffineMatrix2D matrix;
    matrix.Translate(centreX, centreY);
    matrix.Scale(scaleX, scaleY);
    if (offsetY != 0)
        matrix.Translate(0, offsetY);
    if (degrees != 0)
        matrix.Rotate(degrees * kLayoutRadiansPerDegree);
    matrix.Translate(-width / 2, -height / 2);
    return matrix;
}

void UseAntialiasedText(wxDC& dc)
{
    if (wxGraphicsContext* context = dc.GetGraphicsContext())
        context->SetAntialiasMode(wxANTIALIAS_DEFAULT);
}

void UseSmoothLines(wxDC& dc, bool smooth)
{
    if (wxGraphicsContext* context = dc.GetGraphicsContext())
        context->SetAntialiasMode(smooth ? wxANTIALIAS_DEFAULT : wxANTIALIAS_NONE);
}

wxRealPoint PixelsPerMillimetre(const wxDC& dc)
{
    // The toolkit sizes fonts for the screen on a printer too: texts for a printer are laid
    // out at the screen's resolution, and the paint matrix scales them to the printer's.
    const wxSize ppi = dynamic_cast<const wxPrinterDC*>(&dc) ? wxGetDisplayPPI() : dc.GetPPI();
    return wxRealPoint(ppi.x / kMillimetresPerInch, ppi.y / kMillimetresPerInch);
}

} // namespace slx
