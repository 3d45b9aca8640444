#include "app/wizard/CHeaderWindow.h"

#include "app/core/CSkinManager.h"
#include "app/core/SkinSubtitle.h"

#include <wx/dc.h>
#include <wx/image.h>

namespace slx {

wxBEGIN_EVENT_TABLE(CHeaderWindow, CCustomWindow)
    EVT_ERASE_BACKGROUND(CHeaderWindow::OnEraseBackground)
wxEND_EVENT_TABLE()

CHeaderWindow::CHeaderWindow(wxWindow* parent, const wxString& name)
    : CCustomWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, name)
{
    CSkinManager* skin = CSkinManager::GetInstance();
    if (const wxBitmap* fixed = skin->GetBitmap("title_fixed.png"))
        m_fixed = *fixed;
    if (const wxBitmap* stretch = skin->GetBitmap("title.png"))
        m_stretch = *stretch;
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // AcceptsFocus keeps it out of the Tab order; GTK asks its own flag when it gives the
    // keyboard to the first control of a window just shown.
    SetCanFocus(false);
    const int height = m_stretch.IsOk() ? m_stretch.GetHeight() : 0;
    SetMinSize(wxSize(-1, height));
    SetMaxSize(wxSize(-1, height));
}

void CHeaderWindow::Paint(wxDC& dc)
{
    const int fixedWidth = m_fixed.IsOk() ? m_fixed.GetWidth() : 0;
    const int rest = GetClientSize().x - fixedWidth;
    // Built once per width: a picture wider than the rest is kept as it is and cut off.
    if (m_stretch.IsOk() && m_bandFor != rest) {
        wxImage image = m_stretch.ConvertToImage();
        if (image.GetWidth() < rest)
            image.Rescale(rest, image.GetHeight(), wxIMAGE_QUALITY_NORMAL);
        m_band = wxBitmap(image);
        m_bandFor = rest;
    }
    if (m_fixed.IsOk())
        dc.DrawBitmap(m_fixed, 0, 0, false);
    if (m_band.IsOk())
        dc.DrawBitmap(m_band, fixedWidth, 0, false);
    // Over both pictures: a subtitle in a longer language runs on over the band.
    if (m_fixed.IsOk())
        DrawSkinSubtitle(dc, "title_fixed.png");
}

void CHeaderWindow::OnEraseBackground(wxEraseEvent&) {}

} // namespace slx
