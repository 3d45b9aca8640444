/*
 * Paints the sheet in device pixels as a grey, outlined rectangle with a black shadow, or nothing
 * when the matrix yields no rectangle.
 */
#include "app/document/CGraphicPaper.h"

#include "app/document/GraphicType.h"

#include "app/paint/CPaintInfo.h"

#include <wx/dc.h>

namespace slx {

tovu::P<CGraphicPaper> CGraphicPaper::Create()
{
    return tovu::adopt(new CGraphicPaper());
}

void CGraphicPaper::Paint(CPaintInfo& info)
{
    const std::optional<wxRect> sheet = GetEnlargedDeviceRect(info.matrix);
    if (!sheet)
        return;
    wxDC& dc = *info.dc;
    dc.SetPen(wxPen(wxColour(100, 100, 100), 1, wxPENSTYLE_SOLID));
    dc.SetBrush(wxBrush(wxColour(240, 240, 240), wxBRUSHSTYLE_SOLID));
    dc.DrawRectangle(*sheet);
    // The shadow along the bottom and right edges.
    const wxRect& d = *sheet;
    dc.SetPen(*wxBLACK_PEN);
    // DrawLine leaves out its end point, hence the + 1: a 100 x 50 sheet at (10, 10) gets row 60
    // from x 12 to 110, corner included.
    dc.DrawLine(d.x + 2, d.y + d.height, d.x + d.width + 1, d.y + d.height);
    dc.DrawLine(d.x + d.width, d.y + 1, d.x + d.width, d.y + d.height);
}

int CGraphicPaper::GetType() const
{
    return GraphicType::Paper;
}

} // namespace slx
