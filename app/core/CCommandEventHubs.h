// The command hubs of controls and frames: button clicks and menu commands.
#pragma once

#include "app/core/CEventHubBase.h"

namespace slx {

/// Calls its handlers for every click of one button.
class CButtonEventHub : public CEventHub<wxCommandEvent>
{
public:
    /// Registers the first handler and connects the button at once.
    static tovu::P<CButtonEventHub> Create(wxWindow* button, Handler method, wxEvtHandler* handler);
    template <class T>
    static tovu::P<CButtonEventHub> Create(wxWindow* button, void (T::*method)(wxCommandEvent&),
                                           T* handler)
    {
        return Create(button, static_cast<Handler>(method), handler);
    }

private:
    CButtonEventHub(wxWindow* button, Handler method, wxEvtHandler* handler);
};

/// Menu commands of a frame, one entry per command id.
class CMenuEventHub : public CEventHubID<wxCommandEvent>
{
public:
    static tovu::P<CMenuEventHub> Create(wxWindow* frame);

private:
    explicit CMenuEventHub(wxWindow* frame);
};

} // namespace slx
