// The program's notification event: views, editors and panels fire it at their hubs.
#pragma once

#include <wx/event.h>

namespace slx {

class CNotifyEvent : public wxEvent
{
public:
    /// `element` names the object concerned (a graphic element where one is passed), not owned.
    explicit CNotifyEvent(int id = 0, int value1 = 0, int value2 = 0, void* element = nullptr);

    wxEvent* Clone() const override { return new CNotifyEvent(*this); }

    int GetValue1() const { return m_value1; }
    int GetValue2() const { return m_value2; }
    void* GetElement() const { return m_element; }
    void SetValue1(int value) { m_value1 = value; }
    void SetValue2(int value) { m_value2 = value; }
    void SetElement(void* element) { m_element = element; }

private:
    int m_value1;
    int m_value2;
    void* m_element;
};

wxDECLARE_EVENT(EVT_NOTIFICATION, CNotifyEvent);

} // namespace slx
