/*
 * Stands in for a real drawing context and turns drawing calls into a list of records. Setters
 * only store the current pen, brush, font and colours, and a drawing call copies the pen, brush
 * and text colour into its record, so later changes leave earlier records alone. Questions about
 * size, resolution and text go to the reference context, which is held by reference and has to
 * stay alive. The list grows in call order and is read through GetDraws.
 */
#include "app/paint/CRecordingDC.h"

#include <wx/bitmap.h>
#include <wx/icon.h>

namespace slx {

namespace {

// The implementation behind CRecordingDC. Overrides with an empty body, or that return false,
// leave no record.
class CRecordingDCImpl : public wxDCImpl
{
public:
    CRecordingDCImpl(wxDC* owner, wxDC& reference)
        : wxDCImpl(owner), m_reference(*reference.GetImpl())
    {
        // IsOk() answers from this flag.
        m_ok = true;
        // Measuring starts with the reference's font; its pen, brush and text colour are not taken
        // over.
        m_font = reference.GetFont();
    }

    std::vector<CRecordedDraw> draws;

    bool CanDrawBitmap() const override { return true; }
    bool CanGetTextExtent() const override { return true; }
    void DoGetSize(int* width, int* height) const override { m_reference.DoGetSize(width, height); }
    void DoGetSizeMM(int* width, int* height) const override
    {
        m_reference.DoGetSizeMM(width, height);
    }
    int GetDepth() const override { return m_reference.GetDepth(); }
    wxSize GetPPI() const override { return m_reference.GetPPI(); }

    void SetFont(const wxFont& font) override { m_font = font; }
    void SetPen(const wxPen& pen) override { m_pen = pen; }
    void SetBrush(const wxBrush& brush) override { m_brush = brush; }
    void SetBackground(const wxBrush& brush) override { m_backgroundBrush = brush; }
    void SetBackgroundMode(int mode) override { m_backgroundMode = mode; }
    void SetPalette(const wxPalette&) override {}
    void SetLogicalFunction(wxRasterOperationMode function) override
    {
        m_logicalFunction = function;
    }

    // The height and width of a character are those of a measured "x" in the current font.
    wxCoord GetCharHeight() const override { return Extent("x").GetHeight(); }
    wxCoord GetCharWidth() const override { return Extent("x").GetWidth(); }
    void DoGetTextExtent(const wxString& string, wxCoord* x, wxCoord* y, wxCoord* descent,
                         wxCoord* externalLeading, const wxFont* theFont) const override
    {
        // The font is always passed explicitly, so the reference measures with this context's font
        // while its own selected font stays untouched.
        m_reference.DoGetTextExtent(string, x, y, descent, externalLeading,
                                    theFont ? theFont : &m_font);
    }

    void Clear() override {}
    void DoSetClippingRegion(wxCoord x, wxCoord y, wxCoord w, wxCoord h) override
    {
        // Only the base class's record of the clip box is kept. Draws are listed whether or not
        // they lie inside it.
        wxDCImpl::DoSetClippingRegion(x, y, w, h);
    }
    void DoSetDeviceClippingRegion(const wxRegion&) override {}
    bool DoFloodFill(wxCoord, wxCoord, const wxColour&, wxFloodFillStyle) override { return false; }
    bool DoGetPixel(wxCoord, wxCoord, wxColour*) const override { return false; }

    void DoDrawPoint(wxCoord x, wxCoord y) override
    {
        // A point is stored as a box of one by one, not in the point list.
        Add(CRecordedDraw::Kind::Point, wxRect(x, y, 1, 1));
    }
    void DoDrawLine(wxCoord x1, wxCoord y1, wxCoord x2, wxCoord y2) override
    {
        Add(CRecordedDraw::Kind::Line, wxRect(), {{x1, y1}, {x2, y2}});
    }
    void DoDrawArc(wxCoord x1, wxCoord y1, wxCoord x2, wxCoord y2, wxCoord xc, wxCoord yc) override
    {
        // The points are the start, the end and the centre, in that order.
        Add(CRecordedDraw::Kind::Arc, wxRect(), {{x1, y1}, {x2, y2}, {xc, yc}});
    }
    void DoDrawEllipticArc(wxCoord x, wxCoord y, wxCoord w, wxCoord h, double, double) override
    {
        // Shares the kind Arc with DoDrawArc but fills the box and leaves the points empty, which
        // is how a reader tells the two apart. The angles are not kept.
        Add(CRecordedDraw::Kind::Arc, wxRect(x, y, w, h));
    }
    void DoDrawRectangle(wxCoord x, wxCoord y, wxCoord width, wxCoord height) override
    {
        Add(CRecordedDraw::Kind::Rectangle, wxRect(x, y, width, height));
    }
    void DoDrawRoundedRectangle(wxCoord x, wxCoord y, wxCoord width, wxCoord height,
                                double) override
    {
        // The corner radius is not kept; the kind alone marks the rounding.
        Add(CRecordedDraw::Kind::RoundedRectangle, wxRect(x, y, width, height));
    }
    void DoDrawEllipse(wxCoord x, wxCoord y, wxCoord width, wxCoord height) override
    {
        Add(CRecordedDraw::Kind::Ellipse, wxRect(x, y, width, height));
    }
    void DoCrossHair(wxCoord, wxCoord) override {}
    void DoDrawIcon(const wxIcon& icon, wxCoord x, wxCoord y) override
    {
        Add(CRecordedDraw::Kind::Bitmap, wxRect(x, y, icon.GetWidth(), icon.GetHeight()));
    }
    void DoDrawBitmap(const wxBitmap& bmp, wxCoord x, wxCoord y, bool) override
    {
        Add(CRecordedDraw::Kind::Bitmap, wxRect(wxPoint(x, y), bmp.GetSize()));
    }
    void DoDrawText(const wxString& text, wxCoord x, wxCoord y) override { AddText(text, x, y, 0); }
    void DoDrawRotatedText(const wxString& text, wxCoord x, wxCoord y, double angle) override
    {
        AddText(text, x, y, angle);
    }
    // Records the destination area without reading the source context. Returning true tells the
    // caller that the copy was done.
    bool DoBlit(wxCoord xdest, wxCoord ydest, wxCoord width, wxCoord height, wxDC*, wxCoord,
                wxCoord, wxRasterOperationMode, bool, wxCoord, wxCoord) override
    {
        Add(CRecordedDraw::Kind::Bitmap, wxRect(xdest, ydest, width, height));
        return true;
    }
    void DoDrawLines(int n, const wxPoint points[], wxCoord xoffset, wxCoord yoffset) override
    {
        Add(CRecordedDraw::Kind::Lines, wxRect(), Offset(n, points, xoffset, yoffset));
    }
    void DoDrawPolygon(int n, const wxPoint points[], wxCoord xoffset, wxCoord yoffset,
                       wxPolygonFillMode) override
    {
        Add(CRecordedDraw::Kind::Polygon, wxRect(), Offset(n, points, xoffset, yoffset));
    }

private:
    // Measures in the current font, as the null font argument makes DoGetTextExtent fall back to
    // m_font.
    wxSize Extent(const wxString& text) const
    {
        wxCoord width = 0;
        wxCoord height = 0;
        DoGetTextExtent(text, &width, &height, nullptr, nullptr, nullptr);
        return wxSize(width, height);
    }

    // Adds the call's offset to the points, so records need no separate offset: (1, 2) with offset
    // (10, 20) is stored as (11, 22). A count of zero gives an empty list.
    static std::vector<wxPoint> Offset(int n, const wxPoint points[], wxCoord dx, wxCoord dy)
    {
        std::vector<wxPoint> moved;
        for (int i = 0; i < n; ++i)
            moved.emplace_back(points[i].x + dx, points[i].y + dy);
        return moved;
    }

    // The initialiser is positional, so its values must follow the field order of CRecordedDraw,
    // here and in AddText. Text and angle stay empty and zero for shapes.
    void Add(CRecordedDraw::Kind kind, const wxRect& box, std::vector<wxPoint> points = {})
    {
        draws.push_back(
            {kind, box, std::move(points), wxString(), 0, m_pen, m_brush, m_textForegroundColour});
    }

    // The box holds the extent of the unturned text even when the angle is not zero; a reader who
    // needs the covered area has to turn the box itself.
    void AddText(const wxString& text, wxCoord x, wxCoord y, double angle)
    {
        draws.push_back({CRecordedDraw::Kind::Text,
                         wxRect(wxPoint(x, y), Extent(text)),
                         {},
                         text,
                         angle,
                         m_pen,
                         m_brush,
                         m_textForegroundColour});
    }

    wxDCImpl& m_reference;
};

} // namespace

// The base class takes ownership of the implementation and deletes it.
CRecordingDC::CRecordingDC(wxDC& reference) : wxDC(new CRecordingDCImpl(this, reference)) {}

const std::vector<CRecordedDraw>& CRecordingDC::GetDraws() const
{
    // The cast holds because the constructor installs a CRecordingDCImpl. The returned list is the
    // live one: further drawing appends to it and can invalidate references to its elements.
    return static_cast<const CRecordingDCImpl*>(m_pimpl)->draws;
}

} // namespace slx
