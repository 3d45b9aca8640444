/*
 * Checks that a worker manager finds one interval to suit all its workers, runs them in the right
 * order and copes with changes during a run, and that the window timer ticks when due.
 * CWorkerProbe plays the worker: it logs its calls, keeps a list of its managers and reports
 * interval changes to them. CListeningManager counts such reports where managers are nested. The
 * timer tests move a fake clock with advance() and read the ticks from a shared log. The last test
 * joins both halves, with each tick running the manager's work.
 */
#include "MessageLoopFixture.h"

#include "framework/platform/CWorkerManager.h"
#include "framework/platform/Clock.h"
#include "framework/platform/IWorker.h"
#include "framework/platform/IWorkerManager.h"
#include "framework/platform/posix/CWindowTimer.h"
#include "framework/platform/posix/MessageLoop.h"

#include "framework/core/CErrors.h"
#include "framework/core/CObject.h"
#include "framework/core/P.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace tovu {
namespace {

using test::FakeClockFixture;
using test::LogCapture;

/// A worker with a fixed interval that records its calls.
class CWorkerProbe : public CObject, public IWorker
{
public:
    // Without a log the probe records nothing. A given log is only pointed to, so it has to exist
    // for as long as the probe may be asked to work.
    static P<CWorkerProbe> create(int32_t interval, std::vector<std::string>* log = nullptr,
                                  std::string name = {})
    {
        return adopt(new CWorkerProbe(interval, log, std::move(name)));
    }

    /// Leaves its managers when it dies, as a worker must.
    ~CWorkerProbe() override
    {
        // Walks over a copy, because removeWorker calls back into removeManager, which erases from
        // the list.
        for (IWorkerManager* manager : std::vector<IWorkerManager*>(managers))
            manager->removeWorker(this);
    }

    void work() override
    {
        // The name is logged before onWork runs, so the call is on record even if onWork throws or
        // removes workers.
        if (m_log)
            m_log->push_back(m_name);
        if (onWork)
            onWork();
    }
    int64_t getLastWorkTime() const override { return 0; }
    int32_t getInterval() const override
    {
        // Counts the questions, so that a test can prove the manager did not ask. The counter is
        // mutable because the method is const.
        ++intervalQueries;
        return m_interval;
    }
    void addManager(IWorkerManager* manager) override { managers.push_back(manager); }
    bool removeManager(IWorkerManager* manager) override
    {
        std::erase(managers, manager);
        return true;
    }

    /// Changes the interval and tells the managers, as a worker must.
    void changeInterval(int32_t interval)
    {
        m_interval = interval;
        // The copy keeps the loop valid should a manager change the list while it is being told.
        for (IWorkerManager* manager : std::vector<IWorkerManager*>(managers))
            manager->workerIntervalChanged(this);
    }

    std::function<void()> onWork;
    // Plain pointers without ownership: a manager that dies has to take itself off this list, or
    // the destructor above would call a dead object.
    std::vector<IWorkerManager*> managers;
    mutable int intervalQueries = 0;

private:
    CWorkerProbe(int32_t interval, std::vector<std::string>* log, std::string name)
        : m_interval(interval), m_log(log), m_name(std::move(name))
    {}

    int32_t m_interval;
    std::vector<std::string>* m_log;
    std::string m_name;
};

/// A manager above the one under test, counting what it is told.
class CListeningManager : public CWorkerManager
{
public:
    static P<CListeningManager> create() { return adopt(new CListeningManager()); }
    // Counts and then passes the call on; without the base class the outer manager would not take
    // in the new interval.
    void workerIntervalChanged(IWorker* worker) override
    {
        ++notifications;
        CWorkerManager::workerIntervalChanged(worker);
    }
    int notifications = 0;
};

// Intervals of 0 are left out of the divisor, and with no others the result is 0. So 300, 200 and
// 0 give 100, and adding 7 brings it down to 1. A negative interval gives 1 as well.
TEST(WorkerManagerTest, IntervalIsTheGreatestCommonDivisorOfTheWorkers)
{
    struct Case
    {
        std::initializer_list<int32_t> intervals;
        int32_t expected;
    };
    const Case cases[] = {
        {{}, 0},
        {{0, 0}, 0},
        {{40}, 40},
        {{300, 200, 0}, 100},
        {{300, 200, 0, 7}, 1},
        {{60, 45}, 15},
        {{1000, 20, 5}, 5},
        {{24, 36, 0, 60}, 12},
        {{13, 26}, 13},
        {{-5, 100}, 1},
    };
    for (const Case& testCase : cases) {
        std::string trace;
        for (int32_t interval : testCase.intervals)
            trace += std::to_string(interval) + " ";
        SCOPED_TRACE(trace);
        P<CWorkerManager> manager = CWorkerManager::create();
        // Keeps the workers alive, since addWorker takes no reference. Declared after the manager,
        // they die first and sign off from it in their destructors.
        std::vector<P<CWorkerProbe>> workers;
        for (int32_t interval : testCase.intervals) {
            workers.push_back(CWorkerProbe::create(interval));
            manager->addWorker(workers.back().get());
        }
        EXPECT_EQ(manager->getInterval(), testCase.expected);
    }
}

TEST(WorkerManagerTest, ComputationStopsOnceTheIntervalReachesOne)
{
    P<CWorkerManager> manager = CWorkerManager::create();
    P<CWorkerProbe> seven = CWorkerProbe::create(7);
    P<CWorkerProbe> threeHundred = CWorkerProbe::create(300);
    P<CWorkerProbe> late = CWorkerProbe::create(50);
    manager->addWorker(seven.get());
    manager->addWorker(threeHundred.get());
    // Counting starts here, so a question asked either while adding or by getInterval would be
    // noticed.
    late->intervalQueries = 0;
    manager->addWorker(late.get());
    EXPECT_EQ(manager->getInterval(), 1);
    // 7 and 300 already have the divisor 1, which no further worker can lower, so the last one
    // need not be asked.
    EXPECT_EQ(late->intervalQueries, 0);

    // Without the 7 the third worker matters again: 300 and 50 give 50.
    manager->removeWorker(seven.get());
    EXPECT_EQ(manager->getInterval(), 50);
    manager->removeWorker(threeHundred.get());
    manager->removeWorker(late.get());
    EXPECT_EQ(manager->getInterval(), 0);
}

// A manager is a worker too and can be added to another. A change at the bottom has to reach the
// top without anyone asking for it.
TEST(WorkerManagerTest, IntervalChangesTravelUpNestedManagers)
{
    P<CListeningManager> outer = CListeningManager::create();
    P<CWorkerManager> inner = CWorkerManager::create();
    P<CWorkerProbe> slow = CWorkerProbe::create(300);
    P<CWorkerProbe> worker = CWorkerProbe::create(200);
    outer->addWorker(slow.get());
    outer->addWorker(inner.get());
    // The inner manager is still empty and has interval 0, so it does not affect the outer one.
    EXPECT_EQ(outer->getInterval(), 300);

    inner->addWorker(worker.get());
    EXPECT_EQ(inner->getInterval(), 200);
    // The inner manager now reports 200, and the common divisor of 300 and 200 is 100.
    EXPECT_EQ(outer->getInterval(), 100);

    const int before = outer->notifications;
    worker->changeInterval(45);
    EXPECT_EQ(inner->getInterval(), 45);
    // 300 and 45 have the common divisor 15. One change below must lead to exactly one notice
    // above.
    EXPECT_EQ(outer->getInterval(), 15);
    EXPECT_EQ(outer->notifications, before + 1);

    outer->removeWorker(inner.get());
    EXPECT_EQ(outer->getInterval(), 300);
    worker->changeInterval(7);
    EXPECT_EQ(outer->getInterval(), 300) << "a removed manager no longer reports";
}

TEST(WorkerManagerTest, WorkRunsTheLastAddedFirstAndRecordsTheTick)
{
    int64_t fakeNow = 5000;
    static int64_t* clock = nullptr;
    // The lambda captures nothing, so it reaches the local variable through this static pointer.
    clock = &fakeNow;
    MonotonicClock previous = setMonotonicClock([] { return *clock; });
    std::vector<std::string> log;
    P<CWorkerManager> manager = CWorkerManager::create();
    P<CWorkerProbe> a = CWorkerProbe::create(0, &log, "a");
    P<CWorkerProbe> b = CWorkerProbe::create(0, &log, "b");
    P<CWorkerProbe> c = CWorkerProbe::create(0, &log, "c");
    manager->addWorker(a.get());
    manager->addWorker(b.get());
    manager->addWorker(c.get());

    const int64_t tickBefore = getTickCount();
    fakeNow += 250;
    manager->work();
    // Puts the former clock back before anything is checked; the fake one reads a local variable
    // that is gone once the test ends.
    setMonotonicClock(previous);

    EXPECT_EQ(log, (std::vector<std::string>{"c", "b", "a"}));
    EXPECT_EQ(manager->getLastWorkTime(), tickBefore + 250);
}

// The worker added last runs first, so c gets to remove a and b before their turn. Neither may be
// called afterwards, although both were in the list when the run began.
TEST(WorkerManagerTest, AWorkerRemovingOthersDuringWorkIsSafe)
{
    std::vector<std::string> log;
    P<CWorkerManager> manager = CWorkerManager::create();
    P<CWorkerProbe> a = CWorkerProbe::create(0, &log, "a");
    P<CWorkerProbe> b = CWorkerProbe::create(0, &log, "b");
    P<CWorkerProbe> c = CWorkerProbe::create(0, &log, "c");
    manager->addWorker(a.get());
    manager->addOwnedWorker(b.get());
    manager->addWorker(c.get());
    // A plain pointer that keeps nothing alive; it is good only until the manager drops its entry.
    CWorkerProbe* ownedOnly = b.get();
    b = nullptr; // the manager's entry holds the last reference
    bool removed = false;
    c->onWork = [&] {
        // Should c run again, b is already destroyed, and its pointer must not be used a second
        // time.
        if (removed)
            return;
        removed = true;
        manager->removeWorker(a.get());
        manager->removeWorker(ownedOnly);
    };

    manager->work();

    EXPECT_EQ(std::count(log.begin(), log.end(), "a"), 0);
    EXPECT_EQ(std::count(log.begin(), log.end(), "b"), 0);
    // How often c runs is left open, so that the manager may go through its list again after a
    // change.
    EXPECT_GE(std::count(log.begin(), log.end(), "c"), 1);
    EXPECT_TRUE(a->managers.empty());
}

TEST(WorkerManagerTest, OwnedWorkersLiveWhileAddedAndManagersAreForgottenAtTheEnd)
{
    P<CWorkerManager> manager = CWorkerManager::create();
    P<CWorkerProbe> owned = CWorkerProbe::create(10);
    P<CWorkerProbe> plain = CWorkerProbe::create(10);
    manager->addOwnedWorker(owned.get());
    manager->addWorker(plain.get());
    ASSERT_EQ(owned->managers.size(), 1u);
    // The test holds one reference and the manager's entry the other. The plain worker is held by
    // the test alone.
    EXPECT_EQ(owned->getReferenceCount(), 2);
    EXPECT_EQ(plain->getReferenceCount(), 1);

    // The end of the manager has to do two things: take it off the lists of both workers and give
    // up its reference to the owned one.
    manager = nullptr;
    EXPECT_TRUE(owned->managers.empty());
    EXPECT_TRUE(plain->managers.empty());
    EXPECT_EQ(owned->getReferenceCount(), 1);
}

class WindowTimerTest : public FakeClockFixture
{
protected:
    class CTickCounter : public CObject, public posix::CWindowTimer::ITimerListener
    {
    public:
        CTickCounter(std::vector<std::string>& log, std::string name)
            : m_log(log), m_name(std::move(name))
        {}
        void onTimer(posix::CWindowTimer*) override
        {
            // The tick is logged first, so it counts even if onTick throws.
            m_log.push_back(m_name);
            if (onTick)
                onTick();
        }
        std::function<void()> onTick;

    private:
        std::vector<std::string>& m_log;
        std::string m_name;
    };

    // The fixture keeps a reference too, so a caller may ignore the result without losing the
    // listener.
    P<CTickCounter> addListener(posix::CWindowTimer& timer, const std::string& name)
    {
        P<CTickCounter> listener = adopt(new CTickCounter(m_ticks, name));
        timer.getTimerListeners().add(listener.get());
        m_listeners.push_back(listener);
        return listener;
    }

    // Declared before the listeners, which refer to it, and so destroyed after them.
    std::vector<std::string> m_ticks;
    std::vector<P<CTickCounter>> m_listeners;
};

TEST_F(WindowTimerTest, IntervalMustBePositive)
{
    P<posix::CWindowTimer> timer = posix::CWindowTimer::create();
    timer->setInterval(100);
    for (int32_t bad : {0, -1, -100}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(timer->setInterval(bad), CInvalidArgError);
        // A refused value must leave the earlier interval in place.
        EXPECT_EQ(timer->getInterval(), 100);
    }
    try {
        timer->setInterval(0);
    } catch (const CInvalidArgError& error) {
        EXPECT_TRUE(error.getMethodName() == "window timer intervals have to be >=0");
    }
    // Setting an interval, good or bad, does not start the timer; that takes restart.
    EXPECT_FALSE(timer->isRunning());
}

TEST_F(WindowTimerTest, TicksOnlyAfterRestartAndTellsTheLastAddedListenerFirst)
{
    P<posix::CWindowTimer> timer = posix::CWindowTimer::create();
    addListener(*timer, "first");
    addListener(*timer, "second");
    timer->setInterval(100);
    advance(500);
    EXPECT_TRUE(m_ticks.empty()) << "a stopped timer only stores the interval";

    timer->restart();
    EXPECT_TRUE(timer->isRunning());
    // The tick is due at exactly 100 after the restart: nothing at 99, then both listeners at
    // once.
    advance(99);
    EXPECT_TRUE(m_ticks.empty());
    advance(1);
    EXPECT_EQ(m_ticks, (std::vector<std::string>{"second", "first"}));
    advance(100);
    // Two ticks with two listeners each make four entries.
    EXPECT_EQ(m_ticks.size(), 4u);
}

TEST_F(WindowTimerTest, NewIntervalOnARunningTimerStartsItOver)
{
    P<posix::CWindowTimer> timer = posix::CWindowTimer::create();
    addListener(*timer, "tick");
    timer->setInterval(100);
    timer->restart();
    advance(90);
    // Counting starts over at 90, so the tick moves from 100 to 340. The steps below reach 100,
    // 339 and 340, and the next tick follows at 590.
    timer->setInterval(250);
    advance(10);
    EXPECT_TRUE(m_ticks.empty()) << "the old due time is gone";
    advance(239);
    EXPECT_TRUE(m_ticks.empty());
    advance(1);
    EXPECT_EQ(m_ticks.size(), 1u);
    advance(250);
    EXPECT_EQ(m_ticks.size(), 2u);
}

// The first tick comes at 100 and leaves the clock at 450. The ticks due at 200, 300 and 400 melt
// into one, which makes two in all. The rhythm is kept, so the next one is due at 500, not at 550:
// nothing at 499, then the third.
TEST_F(WindowTimerTest, TicksPiledUpBehindALongTickLeadToOneFurtherTick)
{
    P<posix::CWindowTimer> timer = posix::CWindowTimer::create();
    P<CTickCounter> listener = addListener(*timer, "tick");
    timer->setInterval(100);
    timer->restart();
    listener->onTick = [&] {
        listener->onTick = nullptr;
        s_now += 350; // the first tick takes three and a half intervals
    };
    advance(100);
    EXPECT_EQ(m_ticks.size(), 2u);
    advance(49);
    EXPECT_EQ(m_ticks.size(), 2u);
    advance(1);
    EXPECT_EQ(m_ticks.size(), 3u);
}

// An error in a listener must neither reach the caller of advance nor stop the timer. Both ticks
// throw, so there are two ticks and two log lines.
TEST_F(WindowTimerTest, ListenerExceptionIsLoggedAndTheTimerGoesOn)
{
    LogCapture capture;
    P<posix::CWindowTimer> timer = posix::CWindowTimer::create();
    P<CTickCounter> listener = addListener(*timer, "tick");
    listener->onTick = [] { throw CError(latin1Literal("tick failed")); };
    timer->setInterval(50);
    timer->restart();
    advance(50);
    advance(50);
    EXPECT_EQ(m_ticks.size(), 2u);
    ASSERT_EQ(capture.lines().size(), 2u);
    EXPECT_EQ(capture.lines()[0].message, "Exception during 'window message 0x113': tick failed");
}

TEST_F(WindowTimerTest, WorkerManagerDrivenByTheWindowTimer)
{
    // The wiring the system object uses: every tick runs the manager's work.
    class CDriver : public CObject, public posix::CWindowTimer::ITimerListener
    {
    public:
        // Holds only a reference to the worker, which therefore has to outlive the driver.
        explicit CDriver(IWorker& worker) : m_worker(worker) {}
        void onTimer(posix::CWindowTimer*) override { m_worker.work(); }

    private:
        IWorker& m_worker;
    };
    std::vector<std::string> log;
    P<CWorkerManager> manager = CWorkerManager::create();
    P<CWorkerProbe> worker = CWorkerProbe::create(40, &log, "w");
    P<CWorkerProbe> other = CWorkerProbe::create(60, &log, "o");
    manager->addWorker(worker.get());
    manager->addWorker(other.get());
    P<posix::CWindowTimer> timer = posix::CWindowTimer::create();
    P<CDriver> driver = adopt(new CDriver(*manager));
    timer->getTimerListeners().add(driver.get());
    // 40 and 60 give a tick every 20. The value is copied once; a later change in the manager
    // would not reach the timer by itself.
    timer->setInterval(manager->getInterval());
    timer->restart();

    advance(20);
    advance(20);
    // Each tick runs both workers, whatever their own intervals: two ticks within 40 give two
    // calls each, the last added first.
    EXPECT_EQ(log, (std::vector<std::string>{"o", "w", "o", "w"}));
    EXPECT_EQ(manager->getLastWorkTime(), getTickCount());
}

} // namespace
} // namespace tovu
