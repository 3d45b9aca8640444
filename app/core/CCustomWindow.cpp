/*
 * Answers a paint event by letting the derived class draw into a bitmap, then copies that to the
 * window in one step.
 */
#include "app/core/CCustomWindow.h"

#include <wx/dcclient.h>
#include <wx/dcmemory.h>

namespace slx {

wxBEGIN_EVENT_TABLE(CCustomWindow, wxWindow)
    EVT_PAINT(CCustomWindow::OnPaint)
wxEND_EVENT_TABLE()

CCustomWindow::CCustomWindow(wxWindow* parent, wxWindowID id, const wxPoint& position,
                             const wxSize& size, long style, const wxString& name)
    : wxWindow(parent, id, position, size, style, name)
{}

void CCustomWindow::OnPaint(wxPaintEvent&)
{
    // Made before the early return: a paint handler must create its paint context even when it
    // draws nothing.
    wxPaintDC dc(this);
    const wxSize size = GetClientSize();
    // A bitmap of no pixels is invalid.
    if (size.x <= 0 || size.y <= 0)
        return;
    wxBitmap buffer(size.x, size.y);
    wxMemoryDC memory(buffer);
    Paint(memory);
    dc.Blit(0, 0, size.x, size.y, &memory, 0, 0);
}

} // namespace slx
