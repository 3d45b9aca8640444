/*
 * Ties a handler to the click event of one check box, matched by the box's window id, with the hub
 * base making the connection on construction.
 */
#include "app/wizard/CCheckboxEventHub.h"

namespace slx {

tovu::P<CCheckboxEventHub> CCheckboxEventHub::Create(wxWindow* checkBox, Handler method,
                                                     wxEvtHandler* handler)
{
    return tovu::adopt(new CCheckboxEventHub(checkBox, method, handler));
}

CCheckboxEventHub::CCheckboxEventHub(wxWindow* checkBox, Handler method, wxEvtHandler* handler)
    : CEventHub<wxCommandEvent>(checkBox, wxEVT_CHECKBOX, checkBox->GetId())
{
    AddHandler(method, handler);
}

} // namespace slx
