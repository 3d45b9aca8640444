/*
 * Defines the notification event's type and the constructor that stamps it on each event.
 */
#include "app/core/CNotifyEvent.h"

namespace slx {

wxDEFINE_EVENT(EVT_NOTIFICATION, CNotifyEvent);

CNotifyEvent::CNotifyEvent(int id, int value1, int value2, void* element)
    : wxEvent(id, EVT_NOTIFICATION), m_value1(value1), m_value2(value2), m_element(element)
{}

} // namespace slx
