// A pointer to a toolkit event handler that becomes null when the handler is destroyed.
#pragma once

#include <wx/event.h>
#include <wx/tracker.h>

namespace slx {

class CTrackedHandler : public wxTrackerNode
{
public:
    explicit CTrackedHandler(wxEvtHandler* object) : m_object(object)
    {
        if (m_object)
            m_object->AddNode(this);
    }
    ~CTrackedHandler() override
    {
        if (m_object)
            m_object->RemoveNode(this);
    }
    CTrackedHandler(const CTrackedHandler&) = delete;
    CTrackedHandler& operator=(const CTrackedHandler&) = delete;

    void OnObjectDestroy() override { m_object = nullptr; }

    /// Null once the handler is destroyed.
    wxEvtHandler* Get() const { return m_object; }

private:
    wxEvtHandler* m_object;
};

} // namespace slx
