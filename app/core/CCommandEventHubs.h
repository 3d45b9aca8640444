// The command hubs of controls and frames: button clicks, check-box clicks and menu commands.
#pragma once

#include "app/core/CEventHubBase.h"

namespace slx {

/// Calls its handlers for every event of one type from one control; `Hub` names the kind of
/// control and its event type.
template <class Hub>
class TControlEventHub : public CEventHub<wxCommandEvent>
{
public:
    /// Registers the first handler and connects the control at once.
    static tovu::P<Hub> Create(wxWindow* control, Handler method, wxEvtHandler* handler)
    {
        return Create<wxEvtHandler>(control, method, handler);
    }
    template <class T>
    static tovu::P<Hub> Create(wxWindow* control, void (T::*method)(wxCommandEvent&), T* handler)
    {
        return tovu::adopt(new Hub(control, MakeCall(method, handler), handler));
    }

protected:
    TControlEventHub(wxWindow* control, wxEventType type, Call call, wxEvtHandler* handler)
        : CEventHub<wxCommandEvent>(control, type, control->GetId())
    {
        AddCall(std::move(call), handler);
    }
};

/// Calls its handlers for every click of one button.
class CButtonEventHub : public TControlEventHub<CButtonEventHub>
{
    friend class TControlEventHub<CButtonEventHub>;

    CButtonEventHub(wxWindow* button, Call call, wxEvtHandler* handler)
        : TControlEventHub(button, wxEVT_BUTTON, std::move(call), handler)
    {}
};

/// Calls its handlers for every click of one check box.
class CCheckboxEventHub : public TControlEventHub<CCheckboxEventHub>
{
    friend class TControlEventHub<CCheckboxEventHub>;

    CCheckboxEventHub(wxWindow* checkBox, Call call, wxEvtHandler* handler)
        : TControlEventHub(checkBox, wxEVT_CHECKBOX, std::move(call), handler)
    {}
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
