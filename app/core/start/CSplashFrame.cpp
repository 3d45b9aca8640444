/*
 * Sizes a window to one skin picture in its constructor and draws the kept bitmap again on each
 * paint event; showing the window is left to the caller.
 */
#include "app/core/start/CSplashFrame.h"

#include "app/core/CSkinManager.h"
#include "app/core/SkinSubtitle.h"

#include <wx/dcclient.h>

namespace slx {

wxBEGIN_EVENT_TABLE(CSplashFrame, wxFrame)
    EVT_PAINT(CSplashFrame::OnPaint)
wxEND_EVENT_TABLE()

CSplashFrame::CSplashFrame(CSkinManager* skin)
    : wxFrame(nullptr, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxSTAY_ON_TOP)
{
    if (!skin)
        skin = CSkinManager::GetInstance();
    if (const wxBitmap* picture = skin->GetBitmap(kPictureName))
        m_bitmap = WithSkinSubtitle(*picture, kPictureName);
    if (m_bitmap.IsOk())
        SetClientSize(m_bitmap.GetWidth(), m_bitmap.GetHeight());
    else
        SetClientSize(1, 1);
    Layout();
}

void CSplashFrame::OnPaint(wxPaintEvent&)
{
    // Created even when there is no picture, since the toolkit requires a paint DC in each paint
    // handler.
    wxPaintDC dc(this);
    if (m_bitmap.IsOk())
        dc.DrawBitmap(m_bitmap, 0, 0, false);
}

} // namespace slx
