/*
 * Gives the editor canvas the print page's paint mode and a backdrop split at the top margin.
 */
#include "app/printing/CPrintPreview.h"

#include "app/core/CSkinManager.h"
#include "app/paint/CPaintInfo.h"

#include <wx/dc.h>
#include <wx/settings.h>

namespace slx {

wxIMPLEMENT_DYNAMIC_CLASS(CPrintPreview, CEditor);

CPaintInfo& CPrintPreview::InitPaintInfo(CPaintInfo& info)
{
    CEditor::InitPaintInfo(info);
    // Set after the base call, which could otherwise overwrite it.
    info.paintMode = PaintModePrintPreview;
    return info;
}

void CPrintPreview::DrawBackground(CPaintInfo& info, int width, int height)
{
    wxDC& dc = *info.dc;
    const int m = marginTop;
    const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    dc.SetPen(wxPen(face));
    dc.SetBrush(wxBrush(face));
    dc.DrawRectangle(0, 0, width, m);
    dc.SetPen(wxPen(wxColour(150, 150, 150)));
    dc.DrawLine(0, m - 5, width, m - 5);
    const CSkinManager* skin = CSkinManager::GetInstance();
    // With marginTop 20 the line lies at 15 and the gradient starts right below it, at 16.
    dc.GradientFillLinear(wxRect(0, m - 4, width, height - m + 4), skin->GetColour(4),
                          skin->GetColour(5), wxUP);
    dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_INACTIVECAPTION)));
    // Unfilled, or the frame would cover the backdrop.
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(0, 0, width, height);
}

} // namespace slx
