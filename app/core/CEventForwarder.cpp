/*
 * Passes events of chosen types to a target and records the type and id of the one under way, so
 * that an event coming back during the call is refused.
 */
#include "app/core/CEventForwarder.h"

namespace slx {

namespace {

/// Clears the record of the event being forwarded, also when the target throws.
class CForwarding
{
public:
    CForwarding(wxEventType& type, int& id, const wxEvent& event) : m_type(type), m_id(id)
    {
        m_type = event.GetEventType();
        m_id = event.GetId();
    }
    ~CForwarding()
    {
        m_type = 0;
        m_id = 0;
    }
    CForwarding(const CForwarding&) = delete;
    CForwarding& operator=(const CForwarding&) = delete;

private:
    wxEventType& m_type;
    int& m_id;
};

} // namespace

CEventForwarder::CEventForwarder()
{
    const wxEventType forwarded[] = {wxEVT_MENU, wxEVT_UPDATE_UI, wxEVT_KEY_DOWN, wxEVT_KEY_UP,
                                     wxEVT_CHECKBOX};
    for (const wxEventType type : forwarded)
        m_forwardedTypes[type] = true;
}

bool CEventForwarder::IsForwardedType(wxEventType type)
{
    // The lookup adds a false entry for an unknown type, so this method cannot be const.
    return m_forwardedTypes[type];
}

bool CEventForwarder::Forward(wxEvtHandler* target, bool skipTypeTest, wxEvent& event)
{
    if (!target)
        return false;
    if (!skipTypeTest && !IsForwardedType(event.GetEventType()))
        return false;
    // Either match refuses: while a menu command with id 5 is under way, a key-down with id 5 is
    // not forwarded.
    if (event.GetId() == m_forwardingId || event.GetEventType() == m_forwardingType)
        return false;
    // Must outlive the ProcessEvent call, which its record guards.
    const CForwarding forwarding(m_forwardingType, m_forwardingId, event);
    return target->ProcessEvent(event);
}

} // namespace slx
