#include "MessageLoopFixture.h"

#include "framework/platform/ITimer.h"
#include "framework/platform/TCallbackList.h"
#include "framework/platform/posix/CTimerManager.h"

#include "framework/core/CException.h"
#include "framework/core/CObject.h"
#include "framework/core/P.h"

#include <gtest/gtest.h>

#include <functional>
#include <list>
#include <string>
#include <vector>

namespace tovu {
namespace {

using test::FakeClockFixture;
using test::LogCapture;

class TimerTest : public FakeClockFixture
{
protected:
    struct Probe
    {
        std::string name;
        std::vector<std::string>* fired;
        std::function<void(ITimer*)> action;
    };

    void SetUp() override
    {
        FakeClockFixture::SetUp();
        m_manager = posix::CTimerManager::create();
    }

    void TearDown() override
    {
        m_manager = nullptr;
        FakeClockFixture::TearDown();
    }

    static void onFire(void* target, ITimer* timer)
    {
        auto* probe = static_cast<Probe*>(target);
        probe->fired->push_back(probe->name);
        if (probe->action)
            probe->action(timer);
    }

    P<ITimer> makeTimer(const std::string& name, int32_t interval,
                        std::function<void(ITimer*)> action = {})
    {
        P<ITimer> timer = m_manager->createTimer();
        timer->setInterval(interval);
        m_probes.push_back(Probe{name, &m_fired, std::move(action)});
        timer->getCallbacks().add(&onFire, &m_probes.back());
        return timer;
    }

    P<posix::CTimerManager> m_manager;
    std::list<Probe> m_probes;
    std::vector<std::string> m_fired;
};

TEST_F(TimerTest, NewTimerIsStoppedWithAHundredMilliseconds)
{
    P<ITimer> timer = m_manager->createTimer();
    EXPECT_FALSE(timer->isRunning());
    EXPECT_EQ(timer->getInterval(), 100);
    EXPECT_FALSE(m_manager->isTimerProgrammed());
}

TEST_F(TimerTest, TimersWithTheSameIntervalFireInStartOrder)
{
    P<ITimer> c = makeTimer("c", 100);
    P<ITimer> b = makeTimer("b", 100);
    P<ITimer> a = makeTimer("a", 100);
    a->start();
    b->start();
    c->start();
    advance(99);
    EXPECT_TRUE(m_fired.empty());
    advance(1);
    EXPECT_EQ(m_fired, (std::vector<std::string>{"a", "b", "c"}));
    advance(100);
    EXPECT_EQ(m_fired, (std::vector<std::string>{"a", "b", "c", "a", "b", "c"}));
}

TEST_F(TimerTest, OneShotTimerIsStoppedInItsCallbackAndMayStartAgainThere)
{
    std::vector<bool> runningInCallback;
    int restarts = 1;
    P<ITimer> timer = makeTimer("once", 50, [&](ITimer* fired) {
        runningInCallback.push_back(fired->isRunning());
        if (restarts-- > 0)
            fired->startOnce();
    });
    timer->startOnce();
    advance(50);
    EXPECT_EQ(m_fired.size(), 1u);
    EXPECT_TRUE(timer->isRunning());
    advance(50);
    EXPECT_EQ(m_fired.size(), 2u);
    EXPECT_FALSE(timer->isRunning());
    advance(500);
    EXPECT_EQ(m_fired.size(), 2u);
    EXPECT_EQ(runningInCallback, (std::vector<bool>{false, false}));
}

TEST_F(TimerTest, StartingARunningTimerOnlyChangesItsMode)
{
    P<ITimer> timer = makeTimer("t", 100);
    timer->start();
    advance(60);
    timer->startOnce();
    advance(40);
    EXPECT_EQ(m_fired.size(), 1u) << "the due time stays";
    advance(100);
    EXPECT_EQ(m_fired.size(), 1u) << "it became one-shot";
}

TEST_F(TimerTest, NewIntervalMovesARunningTimerAndIsOnlyStoredOnAStoppedOne)
{
    P<ITimer> running = makeTimer("running", 100);
    P<ITimer> stopped = makeTimer("stopped", 100);
    running->start();
    advance(60);
    running->setInterval(100);
    stopped->setInterval(30);
    advance(40);
    EXPECT_TRUE(m_fired.empty());
    advance(60);
    EXPECT_EQ(m_fired, (std::vector<std::string>{"running"}));
    EXPECT_FALSE(stopped->isRunning());
    EXPECT_EQ(stopped->getInterval(), 30);
}

TEST_F(TimerTest, StoppingTheEarliestTimerLeavesTheWindowTimerUntilItsNextTick)
{
    P<ITimer> early = makeTimer("early", 100);
    P<ITimer> late = makeTimer("late", 300);
    early->start();
    late->start();
    early->stop();
    EXPECT_FALSE(early->isRunning());
    EXPECT_TRUE(m_manager->isTimerProgrammed());
    advance(100);
    EXPECT_TRUE(m_fired.empty());
    advance(199);
    EXPECT_TRUE(m_fired.empty());
    advance(1);
    EXPECT_EQ(m_fired, (std::vector<std::string>{"late"}));
    late->stop();
    advance(300);
    EXPECT_FALSE(m_manager->isTimerProgrammed());
}

TEST_F(TimerTest, TimersDueWithinFiveMillisecondsFireInTheSameTick)
{
    P<ITimer> a = makeTimer("a", 100);
    P<ITimer> b = makeTimer("b", 103);
    P<ITimer> c = makeTimer("c", 108);
    a->startOnce();
    b->startOnce();
    c->startOnce();
    advance(100);
    EXPECT_EQ(m_fired, (std::vector<std::string>{"a", "b"}));
    // c is due 8 ms later, but the window timer waits at least 10 ms.
    advance(8);
    EXPECT_EQ(m_fired.size(), 2u);
    advance(2);
    EXPECT_EQ(m_fired, (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(TimerTest, ALateRepeatingTimerFiresTwiceThenKeepsItsInterval)
{
    P<ITimer> timer = makeTimer("t", 100);
    timer->start();
    s_now += 350;
    pump();
    EXPECT_EQ(m_fired.size(), 2u);
    advance(104);
    EXPECT_EQ(m_fired.size(), 2u);
    advance(1);
    EXPECT_EQ(m_fired.size(), 3u);
}

TEST_F(TimerTest, RepeatingTimerWithoutAPositiveIntervalFiresAtMostTwicePerPass)
{
    for (int32_t interval : {0, -5}) {
        SCOPED_TRACE(interval);
        m_fired.clear();
        P<ITimer> timer = makeTimer("t", interval);
        timer->start();
        advance(10);
        EXPECT_EQ(m_fired.size(), 2u);
        advance(10);
        EXPECT_EQ(m_fired.size(), 4u);
        EXPECT_EQ(timer->getInterval(), interval);
        timer->stop();
    }
}

TEST_F(TimerTest, ReleasedTimersLeaveTheSchedule)
{
    P<ITimer> released = makeTimer("released", 100);
    P<ITimer> selfReleasing;
    selfReleasing = makeTimer("self", 100, [&](ITimer*) { selfReleasing = nullptr; });
    released->start();
    selfReleasing->start();
    released = nullptr;
    advance(100);
    EXPECT_EQ(m_fired, (std::vector<std::string>{"self"}));
    EXPECT_EQ(selfReleasing, nullptr);
    advance(1000);
    EXPECT_EQ(m_fired.size(), 1u);
    EXPECT_FALSE(m_manager->isTimerProgrammed());
}

TEST_F(TimerTest, TimersKeepTheirManagerAlive)
{
    P<ITimer> timer = makeTimer("t", 100);
    m_manager = nullptr;
    timer->start();
    advance(100);
    EXPECT_EQ(m_fired.size(), 1u);
}

TEST_F(TimerTest, ACallbackExceptionIsLoggedAndTheOtherTimersStillFire)
{
    LogCapture capture;
    P<ITimer> failing =
        makeTimer("failing", 100, [](ITimer*) { throw CError(latin1Literal("timer failed")); });
    P<ITimer> healthy = makeTimer("healthy", 100);
    failing->start();
    healthy->start();
    advance(100);
    EXPECT_EQ(m_fired, (std::vector<std::string>{"failing"}));
    ASSERT_EQ(capture.lines().size(), 1u);
    EXPECT_EQ(capture.lines()[0].message, "Exception during 'window message 0x113': timer failed");
    advance(10);
    EXPECT_EQ(m_fired, (std::vector<std::string>{"failing", "healthy"}));
    advance(90);
    EXPECT_EQ(m_fired, (std::vector<std::string>{"failing", "healthy", "failing"}));
}

class CCounted : public CObject
{
public:
    static P<CCounted> create() { return adopt(new CCounted()); }
};

TEST(CallbackListTest, CallsInAddingOrderAndReleasesOwnedObjectsOnRemoval)
{
    TCallbackList<int> list;
    std::vector<std::string> calls;
    auto record = [](void* target, int value) {
        static_cast<std::vector<std::string>*>(target)->push_back(std::to_string(value));
    };
    auto recordTwice = [](void* target, int value) {
        static_cast<std::vector<std::string>*>(target)->push_back("twice " + std::to_string(value));
    };
    P<CCounted> owned = CCounted::create();
    P<CCounted> borrowed = CCounted::create();
    list.add(record, &calls, owned.get(), true);
    list.add(recordTwice, &calls, borrowed.get(), false);
    EXPECT_EQ(owned->getReferenceCount(), 2);
    EXPECT_EQ(borrowed->getReferenceCount(), 1);

    list.call(3);
    EXPECT_EQ(calls, (std::vector<std::string>{"3", "twice 3"}));

    EXPECT_FALSE(list.remove(record, &owned));
    EXPECT_TRUE(list.remove(record, &calls));
    EXPECT_EQ(owned->getReferenceCount(), 1);
    list.add(record, &calls, owned.get(), true);
    list.clear();
    EXPECT_EQ(owned->getReferenceCount(), 1);
    EXPECT_EQ(borrowed->getReferenceCount(), 1);
    EXPECT_TRUE(list.isEmpty());
}

TEST(CallbackListTest, ChangesDuringAPassAreSafe)
{
    struct Fixture
    {
        TCallbackList<> list;
        std::vector<std::string> calls;
        bool moved = false;
    } f;
    static void (*const first)(void*) = [](void* target) {
        auto* self = static_cast<Fixture*>(target);
        self->calls.push_back("first");
    };
    static void (*const remover)(void*) = [](void* target) {
        auto* self = static_cast<Fixture*>(target);
        self->calls.push_back("remover");
        if (!self->moved) {
            self->moved = true;
            self->list.remove(first, self);
            self->list.add(first, self);
        }
    };
    static void (*const last)(void*) = [](void* target) {
        static_cast<Fixture*>(target)->calls.push_back("last");
    };
    static void (*const clearer)(void*) = [](void* target) {
        auto* self = static_cast<Fixture*>(target);
        self->calls.push_back("clearer");
        self->list.clear();
    };

    f.list.add(remover, &f);
    f.list.add(first, &f);
    f.list.add(last, &f);
    f.list.call();
    // The removed entry is skipped; the one added during the pass waits for the next.
    EXPECT_EQ(f.calls, (std::vector<std::string>{"remover", "last"}));
    f.calls.clear();
    f.list.call();
    EXPECT_EQ(f.calls, (std::vector<std::string>{"remover", "last", "first"}));

    f.calls.clear();
    f.list.clear();
    f.list.add(clearer, &f);
    f.list.add(last, &f);
    f.list.call();
    EXPECT_EQ(f.calls, (std::vector<std::string>{"clearer"}));
    EXPECT_TRUE(f.list.isEmpty());
}

} // namespace
} // namespace tovu
