// Event hubs: observer lists that pass the events of one source (a control, a frame, or the
// hub's owner) to member functions of any number of window objects. A source is any event
// handler: the hubs need no window, and the model's have no source but their owner.
#pragma once

#include "app/core/CNotifyEvent.h"
#include "app/core/CTrackedHandler.h"

#include "framework/core/CObject.h"
#include "framework/core/P.h"

#include <wx/event.h>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace slx {

/// Has the application object delete `handler` once the event it is delivering is done (at its
/// next idle time); false, doing nothing, where there is no application object.
bool DeleteAfterEvent(wxEvtHandler* handler);

/// E is wxCommandEvent or CNotifyEvent. The hub holds no reference to its handlers: an entry
/// whose handler is destroyed is passed over from then on. Handlers are called in the order
/// of registration; an entry with id -1 takes every event. GUI thread only.
template <class E>
class CEventHubBase : public tovu::CObject
{
public:
    using Handler = void (wxEvtHandler::*)(E&);
    /// A handler's member function bound to its object; empty for no function.
    using Call = std::function<void(E&)>;

    /// Delivers the event to every matching entry, even when a handler releases the hub.
    /// Entries registered meanwhile wait for the next event.
    void Fire(E& event)
    {
        const tovu::P<CEventHubBase> keepAlive(this);
        const std::vector<std::shared_ptr<Entry>> entries = m_entries;
        for (const auto& entry : entries) {
            wxEvtHandler* handler = entry->handler.Get();
            if (!handler || !entry->call)
                continue;
            if (entry->id == -1 || entry->id == event.GetId())
                entry->call(event);
        }
    }

    /// The number of registered entries, those of destroyed handlers included.
    size_t GetEntryCount() const { return m_entries.size(); }

protected:
    /// A notification hub: no source window, no event type.
    CEventHubBase() : m_source(nullptr), m_connector(std::make_unique<CHubConnector>(this)) {}
    /// A type of 0 or below is not connected.
    CEventHubBase(wxEvtHandler* source, wxEventType type)
        : m_source(source), m_connector(std::make_unique<CHubConnector>(this))
    {
        if (type > 0)
            m_types.push_back(type);
    }

    /// Disconnects from the source window while it lives.
    ~CEventHubBase() override
    {
        if (wxEvtHandler* source = m_source.Get()) {
            for (const auto& [id, connected] : m_connected)
                if (connected)
                    for (const wxEventType type : m_types)
                        source->Unbind(wxEventTypeTag<E>(type), &CHubConnector::OnEvent,
                                       m_connector.get(), id, id);
        }
        m_connector->Detach();
        // Destroyed from inside the connector's own call: the toolkit is still in it.
        if (m_connector->IsDelivering()) {
            CHubConnector* connector = m_connector.release();
            if (!DeleteAfterEvent(connector))
                connector->DeleteWhenDone();
        }
    }

    /// Calls the member function through the handler's own class: converting it to a member
    /// of wxEvtHandler instead would need a this-adjustment wherever wxEvtHandler is not the
    /// handler's first base.
    template <class T>
    static Call MakeCall(void (T::*method)(E&), T* handler)
    {
        if (!method)
            return {};
        return [method, handler](E& event) { (handler->*method)(event); };
    }

    /// `handler` tells whether the object `call` works on still lives.
    void AppendEntry(int id, Call call, wxEvtHandler* handler)
    {
        m_entries.push_back(std::make_shared<Entry>(id, std::move(call), handler));
    }

    /// Connects the source window's events of the hub id to the hub, once per id.
    void BindToWindow()
    {
        wxEvtHandler* source = m_source.Get();
        bool& connected = m_connected[m_hubId];
        if (!source || connected)
            return;
        for (const wxEventType type : m_types)
            source->Bind(wxEventTypeTag<E>(type), &CHubConnector::OnEvent, m_connector.get(),
                         m_hubId, m_hubId);
        connected = true;
    }

    bool HasSourceWindow() const { return m_source.Get() != nullptr; }
    int GetHubId() const { return m_hubId; }
    void SetHubId(int id) { m_hubId = id; }

private:
    struct Entry
    {
        Entry(int entryId, Call entryCall, wxEvtHandler* object)
            : id(entryId), call(std::move(entryCall)), handler(object)
        {}
        int id;
        Call call;
        CTrackedHandler handler;
    };

    /// Receives the source window's events for the hub.
    class CHubConnector : public wxEvtHandler
    {
    public:
        explicit CHubConnector(CEventHubBase* hub) : m_hub(hub) {}

        void OnEvent(E& event)
        {
            if (!m_hub)
                return;
            ++m_delivering;
            m_hub->Fire(event);
            if (--m_delivering == 0 && m_deleteWhenDone)
                delete this;
        }
        void Detach() { m_hub = nullptr; }
        void DeleteWhenDone() { m_deleteWhenDone = true; }
        bool IsDelivering() const { return m_delivering > 0; }

    private:
        CEventHubBase* m_hub;
        int m_delivering = 0;
        bool m_deleteWhenDone = false;
    };

    CTrackedHandler m_source;
    std::vector<std::shared_ptr<Entry>> m_entries;
    std::vector<wxEventType> m_types;
    int m_hubId = -1;
    std::map<int, bool> m_connected;
    std::unique_ptr<CHubConnector> m_connector;
};

/// A hub whose entries all take the hub's id.
template <class E>
class CEventHub : public CEventHubBase<E>
{
public:
    using typename CEventHubBase<E>::Call;
    using typename CEventHubBase<E>::Handler;

    void AddHandler(Handler method, wxEvtHandler* handler)
    {
        AddHandler<wxEvtHandler>(method, handler);
    }
    template <class T>
    void AddHandler(void (T::*method)(E&), T* handler)
    {
        AddCall(this->MakeCall(method, handler), handler);
    }

protected:
    /// Binds the hub to its source window first, when it has one.
    void AddCall(Call call, wxEvtHandler* handler)
    {
        if (this->HasSourceWindow())
            this->BindToWindow();
        this->AppendEntry(this->GetHubId(), std::move(call), handler);
    }

    CEventHub() = default;
    CEventHub(wxEvtHandler* source, wxEventType type, int hubId) : CEventHubBase<E>(source, type)
    {
        this->SetHubId(hubId);
    }
};

/// A hub of every id of its source window; each entry brings its own id.
template <class E>
class CEventHubID : public CEventHubBase<E>
{
public:
    using typename CEventHubBase<E>::Handler;

    void AddHandler(int id, Handler method, wxEvtHandler* handler)
    {
        AddHandler<wxEvtHandler>(id, method, handler);
    }
    template <class T>
    void AddHandler(int id, void (T::*method)(E&), T* handler)
    {
        this->AppendEntry(id, this->MakeCall(method, handler), handler);
        if (this->HasSourceWindow())
            this->BindToWindow();
    }

protected:
    CEventHubID(wxEvtHandler* source, wxEventType type) : CEventHubBase<E>(source, type) {}
};

/// A notification hub: its owner fires CNotifyEvent at it.
class CCustomEventHub : public CEventHub<CNotifyEvent>
{
public:
    static tovu::P<CCustomEventHub> Create() { return tovu::adopt(new CCustomEventHub()); }

private:
    CCustomEventHub() = default;
};

} // namespace slx
