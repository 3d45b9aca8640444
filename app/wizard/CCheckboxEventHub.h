// The hub of one check box's click events.
#pragma once

#include "app/core/CEventHubBase.h"

namespace slx {

/// Calls its handlers for every click of one check box.
class CCheckboxEventHub : public CEventHub<wxCommandEvent>
{
public:
    /// Registers the first handler and connects the check box at once.
    static tovu::P<CCheckboxEventHub> Create(wxWindow* checkBox, Handler method,
                                             wxEvtHandler* handler);
    template <class T>
    static tovu::P<CCheckboxEventHub> Create(wxWindow* checkBox, void (T::*method)(wxCommandEvent&),
                                             T* handler)
    {
        return Create(checkBox, static_cast<Handler>(method), handler);
    }

private:
    CCheckboxEventHub(wxWindow* checkBox, Handler method, wxEvtHandler* handler);
};

} // namespace slx
