#include "app/core/CSplashFrame.h"

#include <wx/dcclient.h>
#include <wx/log.h>
#include <wx/xrc/xmlres.h>

namespace slx {

wxBEGIN_EVENT_TABLE(CSplashFrame, wxFrame)
    EVT_PAINT(CSplashFrame::OnPaint)
wxEND_EVENT_TABLE()

CSplashFrame::CSplashFrame()
    : wxFrame(nullptr, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxSTAY_ON_TOP)
{
    {
        // A missing picture was reported with the resource file; the toolkit adds no box.
        wxLogNull noLog;
        m_bitmap = wxXmlResource::Get()->LoadBitmap(kBitmapResource);
    }
    if (m_bitmap.IsOk())
        SetClientSize(m_bitmap.GetWidth(), m_bitmap.GetHeight());
    else
        SetClientSize(1, 1);
    Layout();
}

void CSplashFrame::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    if (m_bitmap.IsOk())
        dc.DrawBitmap(m_bitmap, 0, 0, false);
}

} // namespace slx
