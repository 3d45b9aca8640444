// Passes a frame's user events on to an embedded page or editor, once.
#pragma once

#include <wx/event.h>

#include <map>

namespace slx {

/// Kept by a frame, which calls Forward first thing in its event processing and goes on
/// with its own processing when the result is false. Forwarded are menu commands (tool-bar
/// commands too), update-UI queries, key-down, key-up and check-box events. While an event
/// is being forwarded, an event of the same type or with the same id that comes back to the
/// frame is not forwarded again; outside a Forward call the recorded id is 0, so an event
/// with id 0 is never forwarded.
class CEventForwarder
{
public:
    CEventForwarder();

    /// True when the target handled the event.
    bool Forward(wxEvtHandler* target, wxEvent& event) { return Forward(target, false, event); }
    /// `skipTypeTest` forwards events of any type (for editors that take every event).
    bool Forward(wxEvtHandler* target, bool skipTypeTest, wxEvent& event);

    /// Whether events of the type are forwarded.
    bool IsForwardedType(wxEventType type);

private:
    wxEventType m_forwardingType = 0;
    int m_forwardingId = 0;
    std::map<wxEventType, bool> m_forwardedTypes;
};

} // namespace slx
