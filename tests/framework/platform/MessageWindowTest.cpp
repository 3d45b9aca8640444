#include "MessageLoopFixture.h"

#include "framework/platform/posix/CMessageWindow.h"
#include "framework/platform/posix/MessageLoop.h"
#include "framework/platform/posix/WindowMessage.h"

#include "framework/core/CException.h"
#include "framework/core/CObject.h"
#include "framework/core/P.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace tovu::posix {
namespace {

using test::FakeClockFixture;
using test::LogCapture;
using test::MessageLoopFixture;

struct Received
{
    std::string listener;
    uint32_t message;
    WParam wParam;
    LParam lParam;
    std::thread::id thread;
};

class CRecordingListener : public CObject, public CMessageWindow::IMessageListener
{
public:
    static P<CRecordingListener> create(std::string name, std::vector<Received>& log)
    {
        return adopt(new CRecordingListener(std::move(name), log));
    }

    void onMessage(uint32_t message, WParam wParam, LParam lParam) override
    {
        m_log.push_back(Received{m_name, message, wParam, lParam, std::this_thread::get_id()});
        if (throwOn == message)
            throw CError(latin1Literal("listener failed"));
    }

    uint32_t throwOn = 0;

private:
    CRecordingListener(std::string name, std::vector<Received>& log)
        : m_name(std::move(name)), m_log(log)
    {}

    std::string m_name;
    std::vector<Received>& m_log;
};

constexpr uint32_t kPing = kMessageUser + 1;

class MessageWindowTest : public MessageLoopFixture
{
protected:
    std::vector<Received> m_received;
};

TEST_F(MessageWindowTest, PostedMessageReachesEveryListenerLastAddedFirst)
{
    P<CMessageWindow> window = CMessageWindow::create();
    P<CRecordingListener> first = CRecordingListener::create("first", m_received);
    P<CRecordingListener> second = CRecordingListener::create("second", m_received);
    window->getMessageListeners().add(first.get());
    window->getMessageListeners().add(second.get());
    window->getMessageListeners().add(first.get());

    ASSERT_TRUE(postMessage(window->getHandle(), kPing, 7, -9));
    EXPECT_TRUE(m_received.empty()) << "posting must not dispatch";
    pump();

    ASSERT_EQ(m_received.size(), 3u);
    EXPECT_EQ(m_received[0].listener, "first");
    EXPECT_EQ(m_received[1].listener, "second");
    EXPECT_EQ(m_received[2].listener, "first");
    for (const Received& received : m_received) {
        EXPECT_EQ(received.message, kPing);
        EXPECT_EQ(received.wParam, 7u);
        EXPECT_EQ(received.lParam, -9);
    }
}

TEST_F(MessageWindowTest, MessagesArriveInPostingOrderAcrossWindows)
{
    P<CMessageWindow> a = CMessageWindow::create();
    P<CMessageWindow> b = CMessageWindow::create();
    P<CRecordingListener> onA = CRecordingListener::create("a", m_received);
    P<CRecordingListener> onB = CRecordingListener::create("b", m_received);
    a->getMessageListeners().add(onA.get());
    b->getMessageListeners().add(onB.get());

    postMessage(a->getHandle(), kPing, 1, 0);
    postMessage(b->getHandle(), kPing, 2, 0);
    postMessage(a->getHandle(), kPing, 3, 0);
    pump();

    ASSERT_EQ(m_received.size(), 3u);
    EXPECT_EQ(m_received[0].wParam, 1u);
    EXPECT_EQ(m_received[1].wParam, 2u);
    EXPECT_EQ(m_received[1].listener, "b");
    EXPECT_EQ(m_received[2].wParam, 3u);
}

TEST_F(MessageWindowTest, MessageFromSecondThreadIsHandledOnTheLoopThread)
{
    P<CMessageWindow> window = CMessageWindow::create();
    P<CRecordingListener> listener = CRecordingListener::create("listener", m_received);
    window->getMessageListeners().add(listener.get());
    const WindowHandle handle = window->getHandle();

    // A watchdog keeps a lost wake-up from hanging the test.
    bool timedOut = false;
    GSource* watchdog = g_timeout_source_new(5000);
    g_source_set_callback(
        watchdog,
        [](gpointer flag) {
            *static_cast<bool*>(flag) = true;
            return G_SOURCE_REMOVE;
        },
        &timedOut, nullptr);
    g_source_attach(watchdog, m_context);

    std::thread poster([handle] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        postMessage(handle, kPing, 42, 0);
    });
    // The loop sleeps in poll until the posting thread wakes it.
    while (m_received.empty() && !timedOut)
        iterateMessageLoop(true);
    poster.join();
    g_source_destroy(watchdog);
    g_source_unref(watchdog);

    ASSERT_FALSE(timedOut);
    ASSERT_EQ(m_received.size(), 1u);
    EXPECT_EQ(m_received[0].wParam, 42u);
    EXPECT_EQ(m_received[0].thread, std::this_thread::get_id());
}

TEST_F(MessageWindowTest, MessagesToADestroyedWindowAreLost)
{
    P<CMessageWindow> doomed = CMessageWindow::create();
    P<CMessageWindow> survivor = CMessageWindow::create();
    P<CRecordingListener> listener = CRecordingListener::create("listener", m_received);
    doomed->getMessageListeners().add(listener.get());
    survivor->getMessageListeners().add(listener.get());
    const WindowHandle doomedHandle = doomed->getHandle();

    postMessage(doomedHandle, kPing, 1, 0);
    postMessage(survivor->getHandle(), kPing, 2, 0);
    doomed = nullptr;

    EXPECT_FALSE(isWindow(doomedHandle));
    EXPECT_FALSE(postMessage(doomedHandle, kPing, 3, 0));
    pump();
    ASSERT_EQ(m_received.size(), 1u);
    EXPECT_EQ(m_received[0].wParam, 2u);

    // A new window never gets an old handle.
    P<CMessageWindow> next = CMessageWindow::create();
    EXPECT_NE(next->getHandle(), doomedHandle);
}

TEST_F(MessageWindowTest, WindowThatDestroysItselfInItsHandlerEndsCleanly)
{
    class CSelfDestroyer : public CObject, public CMessageWindow::IMessageListener
    {
    public:
        explicit CSelfDestroyer(P<CMessageWindow>& window) : m_window(window) {}
        void onMessage(uint32_t, WParam, LParam) override { m_window = nullptr; }

    private:
        P<CMessageWindow>& m_window;
    };

    P<CMessageWindow> window = CMessageWindow::create();
    P<CSelfDestroyer> destroyer = adopt(new CSelfDestroyer(window));
    P<CRecordingListener> recorder = CRecordingListener::create("recorder", m_received);
    window->getMessageListeners().add(recorder.get());
    window->getMessageListeners().add(destroyer.get());
    const WindowHandle handle = window->getHandle();
    postMessage(handle, kPing, 1, 0);
    postMessage(handle, kPing, 2, 0);
    pump();

    EXPECT_EQ(window, nullptr);
    EXPECT_FALSE(isWindow(handle));
    // The window lives until its handler returns; the second message finds no window.
    ASSERT_EQ(m_received.size(), 1u);
    EXPECT_EQ(m_received[0].wParam, 1u);
}

TEST_F(MessageWindowTest, ParentMustBeALiveWindow)
{
    P<CMessageWindow> parent = CMessageWindow::create();
    P<CMessageWindow> child = CMessageWindow::create(parent->getHandle());
    EXPECT_NE(child->getHandle(), 0u);

    const WindowHandle gone = parent->getHandle() + 1000;
    EXPECT_THROW(CMessageWindow::create(gone), CError);
    try {
        CMessageWindow::create(gone);
    } catch (const CError& error) {
        EXPECT_TRUE(error.getDescription() == "Error creating window.");
    }
}

TEST_F(MessageWindowTest, ExceptionsFromListenersAreLoggedAndGoNoFurther)
{
    struct Case
    {
        const char* name;
        void (*raise)();
        const char* description;
    };
    const Case cases[] = {
        {"framework error", [] { throw CError(latin1Literal("listener failed")); },
         "listener failed"},
        {"standard exception", [] { throw std::runtime_error("runtime failure"); },
         "runtime failure"},
        {"anything else", [] { throw 17; }, "unknown exception"},
    };

    class CThrowingListener : public CObject, public CMessageWindow::IMessageListener
    {
    public:
        void (*raise)() = nullptr;
        void onMessage(uint32_t message, WParam, LParam) override
        {
            if (message == kPing)
                raise();
        }
    };

    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        LogCapture capture;
        P<CMessageWindow> window = CMessageWindow::create();
        P<CRecordingListener> recorder = CRecordingListener::create("recorder", m_received);
        P<CThrowingListener> thrower = adopt(new CThrowingListener());
        thrower->raise = testCase.raise;
        window->getMessageListeners().add(recorder.get());
        window->getMessageListeners().add(thrower.get());
        m_received.clear();

        postMessage(window->getHandle(), kPing, 0, 0);
        postMessage(window->getHandle(), kPing + 1, 0, 0);
        pump();

        // The failing message stops at the thrower; the loop goes on with the next one.
        ASSERT_EQ(m_received.size(), 1u);
        EXPECT_EQ(m_received[0].message, kPing + 1);
        ASSERT_EQ(capture.lines().size(), 1u);
        EXPECT_EQ(capture.lines()[0].level, ILog::kError);
        EXPECT_EQ(capture.lines()[0].channel, "tovu");
        EXPECT_EQ(capture.lines()[0].message,
                  std::string("Exception during 'window message 0x401': ") + testCase.description);
    }
}

TEST_F(MessageWindowTest, WithoutALogManagerTheExceptionGoesToStderr)
{
    P<ILogManager> previous = ILogManager::global;
    ILogManager::global = nullptr;
    P<CMessageWindow> window = CMessageWindow::create();
    P<CRecordingListener> recorder = CRecordingListener::create("recorder", m_received);
    recorder->throwOn = kPing;
    window->getMessageListeners().add(recorder.get());

    postMessage(window->getHandle(), kPing, 0, 0);
    testing::internal::CaptureStderr();
    pump();
    const std::string written = testing::internal::GetCapturedStderr();
    ILogManager::global = previous;

    EXPECT_EQ(written, "[tovu] ERROR - Exception during 'window message 0x401': listener failed\n");
}

class WindowTimerMessageTest : public FakeClockFixture
{
protected:
    void SetUp() override
    {
        FakeClockFixture::SetUp();
        m_window = CMessageWindow::create();
        m_recorder = CRecordingListener::create("recorder", m_received);
        m_window->getMessageListeners().add(m_recorder.get());
    }

    void TearDown() override
    {
        m_window = nullptr;
        FakeClockFixture::TearDown();
    }

    int ticks(uint32_t id) const
    {
        int count = 0;
        for (const Received& received : m_received)
            count += received.message == kMessageTimer && received.wParam == id;
        return count;
    }

    P<CMessageWindow> m_window;
    P<CRecordingListener> m_recorder;
    std::vector<Received> m_received;
};

TEST_F(WindowTimerMessageTest, TimerTicksEveryIntervalAndCollapsesMissedTicks)
{
    ASSERT_EQ(setTimer(m_window->getHandle(), 5, 50), 5u);
    advance(49);
    EXPECT_EQ(ticks(5), 0);
    advance(1);
    EXPECT_EQ(ticks(5), 1);
    advance(50);
    EXPECT_EQ(ticks(5), 2);
    // Five expiries pass while nobody looks: one tick, and the next stays on the grid.
    advance(260);
    EXPECT_EQ(ticks(5), 3);
    advance(39);
    EXPECT_EQ(ticks(5), 3);
    advance(1);
    EXPECT_EQ(ticks(5), 4);
}

TEST_F(WindowTimerMessageTest, SettingATimerAgainStartsItOverAndKillStopsIt)
{
    const WindowHandle handle = m_window->getHandle();
    setTimer(handle, 5, 100);
    advance(80);
    setTimer(handle, 5, 100);
    advance(20);
    EXPECT_EQ(ticks(5), 0);
    advance(80);
    EXPECT_EQ(ticks(5), 1);

    EXPECT_TRUE(killTimer(handle, 5));
    advance(1000);
    EXPECT_EQ(ticks(5), 1);
    EXPECT_FALSE(killTimer(handle, 5));
    EXPECT_EQ(setTimer(handle + 1000, 5, 100), 0u);
    EXPECT_EQ(setTimer(handle, 0, 100), 0u);
}

TEST_F(WindowTimerMessageTest, IntervalsBelowTenMillisecondsBecomeTen)
{
    setTimer(m_window->getHandle(), 3, 0);
    advance(9);
    EXPECT_EQ(ticks(3), 0);
    advance(1);
    EXPECT_EQ(ticks(3), 1);
}

TEST_F(WindowTimerMessageTest, DrainDropsDueAndPostedTimerMessages)
{
    const WindowHandle handle = m_window->getHandle();
    setTimer(handle, 5, 100);
    postMessage(handle, kMessageTimer, 9, 0);
    postMessage(handle, kPing, 0, 0);
    s_now += 100;
    drainTimerMessages(handle);
    pump();

    ASSERT_EQ(m_received.size(), 1u);
    EXPECT_EQ(m_received[0].message, kPing);
    advance(100);
    EXPECT_EQ(ticks(5), 1);
}

TEST_F(WindowTimerMessageTest, DestroyingTheWindowEndsItsTimers)
{
    setTimer(m_window->getHandle(), 5, 100);
    m_window = nullptr;
    advance(500);
    EXPECT_TRUE(m_received.empty());
}

} // namespace
} // namespace tovu::posix
