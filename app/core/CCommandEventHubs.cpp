/*
 * Makes menu hubs; a new one connects to its frame at the first AddHandler.
 */
#include "app/core/CCommandEventHubs.h"

namespace slx {

tovu::P<CMenuEventHub> CMenuEventHub::Create(wxWindow* frame)
{
    return tovu::adopt(new CMenuEventHub(frame));
}

CMenuEventHub::CMenuEventHub(wxWindow* frame) : CEventHubID<wxCommandEvent>(frame, wxEVT_MENU) {}

} // namespace slx
