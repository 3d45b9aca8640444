#include "app/core/CCommandEventHubs.h"

namespace slx {

tovu::P<CButtonEventHub> CButtonEventHub::Create(wxWindow* button, Handler method,
                                                 wxEvtHandler* handler)
{
    return tovu::adopt(new CButtonEventHub(button, method, handler));
}

CButtonEventHub::CButtonEventHub(wxWindow* button, Handler method, wxEvtHandler* handler)
    : CEventHub<wxCommandEvent>(button, wxEVT_BUTTON, button->GetId())
{
    AddHandler(method, handler);
}

tovu::P<CMenuEventHub> CMenuEventHub::Create(wxWindow* frame)
{
    return tovu::adopt(new CMenuEventHub(frame));
}

CMenuEventHub::CMenuEventHub(wxWindow* frame) : CEventHubID<wxCommandEvent>(frame, wxEVT_MENU) {}

} // namespace slx
