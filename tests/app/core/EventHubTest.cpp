/*
 * Exercises the event hubs, which keep entries of a handler object and a member function and pass
 * events on to them. The fixture provides a frame with a button; clicks and menu commands are
 * processed synchronously through these windows, while notifications are fired at a hub directly.
 * Handlers append "name:id" to one shared list, so comparing that list checks who was called, in
 * which order and how often. Later tests destroy handlers, hubs or windows before or during a
 * delivery to pin down what each may outlive.
 */
#include "app/core/CCommandEventHubs.h"
#include "app/core/CEventHubBase.h"
#include "app/core/CNotifyEvent.h"

#include "tests/app/support/WxTestSupport.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/frame.h>

#include <functional>
#include <string>
#include <vector>

namespace slx {
namespace {

using Calls = std::vector<std::string>;

/// A handler object that records its calls and may act during one.
class Recorder : public wxEvtHandler
{
public:
    Recorder(const std::string& name, Calls& calls) : m_name(name), m_calls(calls) {}

    void OnCommand(wxCommandEvent& event) { Record(event.GetId()); }
    void OnNotify(CNotifyEvent& event)
    {
        Record(event.GetId());
        // Every notification sent to a Recorder in these tests must carry 7 and 8, as Notify does;
        // this shows that the values survive the delivery.
        EXPECT_EQ(event.GetValue1(), 7);
        EXPECT_EQ(event.GetValue2(), 8);
    }

    // Runs after the call is recorded, so a handler that deletes another one or releases the hub
    // still appears in the list. Left empty, the handler only records.
    std::function<void()> action;

private:
    void Record(int id)
    {
        m_calls.push_back(m_name + ":" + std::to_string(id));
        if (action)
            action();
    }

    std::string m_name;
    // A reference to the fixture's list rather than a list of its own, so that the order between
    // different handlers can be seen.
    Calls& m_calls;
};

/// A handler whose wxEvtHandler part is not its first base, as in test fixtures.
struct Tagged
{
    virtual ~Tagged() = default;
    std::string tag = "tagged";
};
// The wxEvtHandler part does not lie at the start of the object, so converting between the handler
// pointer and this class changes the address. A hub that stored or cast the pointer without that
// adjustment would call the member function on the wrong address.
class SecondBaseRecorder : public Tagged, public wxEvtHandler
{
public:
    explicit SecondBaseRecorder(Calls& calls) : m_calls(calls) {}

    void OnCommand(wxCommandEvent& event) { Record(event.GetId()); }
    void OnNotify(CNotifyEvent& event) { Record(event.GetId()); }

private:
    // The prefix is read from the Tagged base, so a correct "tagged" also shows that "this" was
    // right during the call.
    void Record(int id) { m_calls.push_back(tag + ":" + std::to_string(id)); }

    Calls& m_calls;
};

// Windows are created anew for each test, and the button is a child of the frame and goes with it.
class EventHubTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_frame = new wxFrame(nullptr, wxID_ANY, "Hubs");
        m_button = new wxButton(m_frame, 4711, "Button");
    }
    void TearDown() override
    {
        // Null when the test has deleted the frame itself.
        if (m_frame)
            m_frame->Destroy();
        // Destroy on a top-level window only schedules the deletion; running the event loop lets
        // it take place before the next test.
        testsupport::RunEventLoop(10);
    }

    /// A click as the button sends it; true when something handled it.
    bool Click()
    {
        wxCommandEvent event(wxEVT_BUTTON, m_button->GetId());
        event.SetEventObject(m_button);
        return m_button->ProcessWindowEvent(event);
    }
    bool Menu(int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        return m_frame->ProcessWindowEvent(event);
    }
    static void Notify(CCustomEventHub& hub, int id)
    {
        CNotifyEvent event(id, 7, 8);
        hub.Fire(event);
    }

    wxFrame* m_frame = nullptr;
    wxButton* m_button = nullptr;
    Calls m_calls;
};

TEST_F(EventHubTest, MenuHubCallsTheEntriesOfTheCommand)
{
    Recorder first("first", m_calls);
    Recorder second("second", m_calls);
    const tovu::P<CMenuEventHub> hub = CMenuEventHub::Create(m_frame);
    hub->AddHandler(10001, &Recorder::OnCommand, &first);
    hub->AddHandler(10002, &Recorder::OnCommand, &second);
    EXPECT_TRUE(Menu(10001));
    EXPECT_TRUE(Menu(10002));
    // No entry has this command. Its return value is left open; the list below shows that neither
    // handler was called.
    Menu(10003);
    EXPECT_EQ(m_calls, (Calls{"first:10001", "second:10002"}));
}

TEST_F(EventHubTest, HandlerWhoseEventPartIsNotItsFirstBase)
{
    SecondBaseRecorder handler(m_calls);
    const tovu::P<CButtonEventHub> button =
        CButtonEventHub::Create(m_button, &SecondBaseRecorder::OnCommand, &handler);
    const tovu::P<CMenuEventHub> menu = CMenuEventHub::Create(m_frame);
    menu->AddHandler(10001, &SecondBaseRecorder::OnCommand, &handler);
    const tovu::P<CCustomEventHub> notifications = CCustomEventHub::Create();
    notifications->AddHandler(&SecondBaseRecorder::OnNotify, &handler);
    EXPECT_TRUE(Click());
    EXPECT_TRUE(Menu(10001));
    Notify(*notifications, 5);
    EXPECT_EQ(m_calls, (Calls{"tagged:4711", "tagged:10001", "tagged:5"}));
}

TEST_F(EventHubTest, CheckBoxHubCallsItsHandlersForItsBoxOnly)
{
    auto* box = new wxCheckBox(m_frame, 4712, "Box");
    Recorder handler("box", m_calls);
    const tovu::P<CCheckboxEventHub> hub =
        CCheckboxEventHub::Create(box, &Recorder::OnCommand, &handler);
    wxCommandEvent click(wxEVT_CHECKBOX, box->GetId());
    click.SetEventObject(box);
    EXPECT_TRUE(box->ProcessWindowEvent(click));
    // A button click of the same frame is not the box's.
    EXPECT_FALSE(Click());
    EXPECT_EQ(m_calls, (Calls{"box:4712"}));
}

TEST_F(EventHubTest, NotificationHubMatchesIdsInRegistrationOrder)
{
    Recorder any("any", m_calls);
    Recorder five("five", m_calls);
    Recorder alsoFive("alsoFive", m_calls);
    const tovu::P<CCustomEventHub> hub = CCustomEventHub::Create();
    hub->AddHandler(&Recorder::OnNotify, &any);
    // An entry without a member function is passed over.
    hub->AddHandler(CCustomEventHub::Handler(nullptr), &any);
    // The entry without a function is stored and counted, and is skipped only on delivery: below,
    // "any" is recorded once per event, not twice.
    EXPECT_EQ(hub->GetEntryCount(), 2u);
    Notify(*hub, 5);
    Notify(*hub, 0);
    EXPECT_EQ(m_calls, (Calls{"any:5", "any:0"}));

    // Entries with their own id: the menu-style variant without a window.
    class CIdHub : public CEventHubID<CNotifyEvent>
    {
    public:
        CIdHub() : CEventHubID<CNotifyEvent>(nullptr, 0) {}
    };
    const tovu::P<CIdHub> idHub = tovu::adopt(new CIdHub());
    idHub->AddHandler(5, &Recorder::OnNotify, &five);
    // The id -1 matches every event id.
    idHub->AddHandler(-1, &Recorder::OnNotify, &any);
    idHub->AddHandler(5, &Recorder::OnNotify, &alsoFive);
    m_calls.clear();
    CNotifyEvent event(5, 7, 8);
    idHub->Fire(event);
    CNotifyEvent other(6, 7, 8);
    idHub->Fire(other);
    // Event 5 matches all three entries, and they run as registered, with "any" between the two
    // exact matches. Event 6 matches only the -1 entry.
    EXPECT_EQ(m_calls, (Calls{"five:5", "any:5", "alsoFive:5", "any:6"}));
}

TEST_F(EventHubTest, ButtonHubConnectsOncePerId)
{
    Recorder first("first", m_calls);
    Recorder second("second", m_calls);
    const tovu::P<CButtonEventHub> hub =
        CButtonEventHub::Create(m_button, &Recorder::OnCommand, &first);
    hub->AddHandler(&Recorder::OnCommand, &second);
    EXPECT_TRUE(Click());
    // Adding the second handler must not connect the button a second time; with two connections
    // one click would record four calls instead of two.
    EXPECT_EQ(m_calls, (Calls{"first:4711", "second:4711"}));
}

TEST_F(EventHubTest, HandlerDestroyedDuringAnotherHandlersDeliveryIsNotCalled)
{
    // On the heap because another handler deletes it in the middle of a delivery.
    auto* victim = new Recorder("victim", m_calls);
    Recorder killer("killer", m_calls);
    Recorder last("last", m_calls);
    killer.action = [&victim] {
        delete victim;
        victim = nullptr;
    };
    const tovu::P<CButtonEventHub> hub =
        CButtonEventHub::Create(m_button, &Recorder::OnCommand, &killer);
    // Registered after the killer, so its entry is still waiting when the object is destroyed.
    hub->AddHandler(&Recorder::OnCommand, victim);
    hub->AddHandler(&Recorder::OnCommand, &last);
    Click();
    // The second click shows that the dead handler stays skipped in later deliveries as well.
    killer.action = nullptr;
    Click();
    EXPECT_EQ(m_calls, (Calls{"killer:4711", "last:4711", "killer:4711", "last:4711"}));
}

TEST_F(EventHubTest, ReleasingTheHubDuringDeliveryFinishesTheDelivery)
{
    Recorder releaser("releaser", m_calls);
    Recorder last("last", m_calls);
    tovu::P<CButtonEventHub> hub =
        CButtonEventHub::Create(m_button, &Recorder::OnCommand, &releaser);
    hub->AddHandler(&Recorder::OnCommand, &last);
    // Drops the test's reference while the hub is still delivering. The hub must last until "last"
    // has been called too, although nothing here refers to it any more.
    releaser.action = [&hub] { hub = nullptr; };
    Click();
    EXPECT_EQ(hub, nullptr);
    // Gives any cleanup put off until after the delivery time to run before the connection is
    // checked.
    testsupport::RunEventLoop(50);
    // The button is no longer connected.
    EXPECT_FALSE(Click());
    EXPECT_EQ(m_calls, (Calls{"releaser:4711", "last:4711"}));

    // The same for a notification hub released by its handler.
    tovu::P<CCustomEventHub> notifications = CCustomEventHub::Create();
    Recorder notified("notified", m_calls);
    notified.action = [&notifications] { notifications = nullptr; };
    notifications->AddHandler(&Recorder::OnNotify, &notified);
    notifications->AddHandler(&Recorder::OnNotify, &last);
    m_calls.clear();
    // Taken beforehand because "notifications" becomes null during Fire. It must not be used after
    // Fire returns, as the hub may be gone by then.
    CCustomEventHub* raw = notifications.get();
    CNotifyEvent event(3, 7, 8);
    raw->Fire(event);
    EXPECT_EQ(m_calls, (Calls{"notified:3", "last:3"}));
}

TEST_F(EventHubTest, SourceWindowDestroyedBeforeTheHub)
{
    Recorder handler("handler", m_calls);
    tovu::P<CButtonEventHub> button =
        CButtonEventHub::Create(m_button, &Recorder::OnCommand, &handler);
    tovu::P<CMenuEventHub> menu = CMenuEventHub::Create(m_frame);
    menu->AddHandler(10001, &Recorder::OnCommand, &handler);
    // Deleted directly instead of through Destroy, so that frame and button are gone at once,
    // before the hubs are released. Releasing the hubs afterwards must cope with windows that no
    // longer exist.
    delete m_frame;
    m_frame = nullptr;
    button = nullptr;
    menu = nullptr;
    EXPECT_TRUE(m_calls.empty());
}

TEST_F(EventHubTest, HandlerDestroyedBeforeTheEventIsPassedOver)
{
    auto* gone = new Recorder("gone", m_calls);
    Recorder stays("stays", m_calls);
    const tovu::P<CMenuEventHub> hub = CMenuEventHub::Create(m_frame);
    hub->AddHandler(10001, &Recorder::OnCommand, gone);
    hub->AddHandler(10001, &Recorder::OnCommand, &stays);
    // Destroyed between registration and event, not during a delivery. The second entry for the
    // same command must still be reached.
    delete gone;
    Menu(10001);
    EXPECT_EQ(m_calls, (Calls{"stays:10001"}));
}

} // namespace
} // namespace slx
