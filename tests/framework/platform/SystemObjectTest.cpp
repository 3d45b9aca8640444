/*
 * Drives CSystem through its message loop, work cycle, sub system registry and process queries.
 * Test workers and actions write their runs, and actions also their release, into a shared string
 * log, so one comparison covers both order and lifetime. Most cycle tests call work() directly;
 * others run the real loop, with a watchdog thread where a missed quit request would hang it, or
 * advance a fake clock. The fixture creates the system after the message loop is set up and
 * releases it before the loop is torn down.
 */
#include "MessageLoopFixture.h"
#include "ScopedEnvironment.h"
#include "tests/support/ScratchFolder.h"

#include "framework/core/CErrors.h"
#include "framework/core/CException.h"
#include "framework/core/CObject.h"
#include "framework/core/P.h"
#include "framework/core/String.h"
#include "framework/platform/CURI.h"
#include "framework/platform/CWorkerManager.h"
#include "framework/platform/DateTime.h"
#include "framework/platform/IAction.h"
#include "framework/platform/ISystem.h"
#include "framework/platform/IWorker.h"
#include "framework/platform/IWorkerManager.h"
#include "framework/platform/NativePath.h"
#include "framework/platform/posix/CSystem.h"
#include "framework/platform/posix/MessageLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <regex>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace tovu::posix {
namespace {

using test::FakeClockFixture;
using test::LogCapture;
using test::MessageLoopFixture;

/// Records its runs in a shared log; may run a hook.
class CTestWorker : public CObject, public IWorker
{
public:
    // Without a log the worker is silent, which suits tests that need nothing but its interval.
    static P<CTestWorker> create(int32_t interval, std::vector<std::string>* log = nullptr,
                                 std::string name = {})
    {
        return adopt(new CTestWorker(interval, log, std::move(name)));
    }

    // The line is logged before the hook runs, so a hook that throws still leaves proof that the
    // worker was called.
    void work() override
    {
        if (m_log)
            m_log->push_back(m_name);
        if (onWork)
            onWork();
    }
    int64_t getLastWorkTime() const override { return 0; }
    int32_t getInterval() const override { return m_interval; }
    void addManager(IWorkerManager* manager) override { m_managers.push_back(manager); }
    bool removeManager(IWorkerManager* manager) override
    {
        // Erases every matching entry, so a manager added twice is gone after one call. The result
        // is false if it was not there.
        return std::erase(m_managers, manager) > 0;
    }

    // Set after creation; it may throw, which the exception test uses.
    std::function<void()> onWork;

private:
    CTestWorker(int32_t interval, std::vector<std::string>* log, std::string name)
        : m_interval(interval), m_log(log), m_name(std::move(name))
    {}

    int32_t m_interval;
    // Not owned and may be null. The vector must outlive every run of the worker.
    std::vector<std::string>* m_log;
    std::string m_name;
    std::vector<IWorkerManager*> m_managers;
};

// Logs its run and its destruction, so a test can see when the last reference goes. The log is
// used without a null check and must outlive the action, because the destructor writes to it as
// well.
class CTestAction : public CObject, public IAction
{
public:
    static P<CTestAction> create(std::vector<std::string>* log, std::string name,
                                 std::function<void()> hook = {})
    {
        return adopt(new CTestAction(log, std::move(name), std::move(hook)));
    }
    ~CTestAction() override { m_log->push_back("released " + m_name); }
    void run() override
    {
        // Logged ahead of the hook, so whatever the hook posts or throws comes after this line.
        m_log->push_back(m_name);
        if (m_hook)
            m_hook();
    }

private:
    CTestAction(std::vector<std::string>* log, std::string name, std::function<void()> hook)
        : m_log(log), m_name(std::move(name)), m_hook(std::move(hook))
    {}

    std::vector<std::string>* m_log;
    std::string m_name;
    std::function<void()> m_hook;
};

/// An object that is no action: posted, it must be dropped without running.
class CNotAnAction : public CObject
{
public:
    // The flag is owned by the test and is set when the object is destroyed, the one visible trace
    // that the queue let go of it.
    explicit CNotAnAction(bool* released) : m_released(released) {}
    ~CNotAnAction() override { *m_released = true; }

private:
    bool* m_released;
};

/// Idle callback: records a line in the log it is given as target.
void recordIdle(void* target)
{
    // The target must be the address of a string vector, exactly as handed to add; the cast undoes
    // the conversion to void*.
    static_cast<std::vector<std::string>*>(target)->push_back("idle");
}

class SystemObjectTest : public MessageLoopFixture
{
protected:
    void SetUp() override
    {
        // The base fixture comes first here and last in TearDown, so the system exists only while
        // the message loop is set up.
        MessageLoopFixture::SetUp();
        system = CSystem::create();
    }
    void TearDown() override
    {
        system = nullptr;
        MessageLoopFixture::TearDown();
    }

    P<CSystem> system;
};

TEST_F(SystemObjectTest, QuitRequestedBeforeTheLoopEndsItAtOnce)
{
    // Should the loop wait, the watchdog ends it and says so.
    system->requestQuit();
    std::atomic<bool> returned{false};
    std::atomic<bool> watchdogEnded{false};
    // The thread only calls the system; references are counted on this thread alone.
    std::thread watchdog([system = system.get(), &returned, &watchdogEnded] {
        // Waits at most about ten seconds (1000 times 10 ms), and leaves early once the loop has
        // returned.
        for (int i = 0; i < 1000 && !returned; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (!returned) {
            watchdogEnded = true;
            system->requestQuit();
        }
    });
    system->runMessageLoop();
    system->runMessageLoop(); // the request stays
    returned = true;
    // The thread refers to local variables and uses the system, so it must end before the test
    // body does.
    watchdog.join();
    EXPECT_FALSE(watchdogEnded);
    EXPECT_TRUE(system->isQuitRequested());
}

TEST_F(SystemObjectTest, ARunningLoopEndsOnARequestFromAnotherThreadOrAQuitMessage)
{
    // The loop ends on the request, not before it; should it miss the request, a second one
    // from the watchdog ends it and says so.
    std::atomic<bool> requested{false};
    std::atomic<bool> returned{false};
    std::atomic<bool> watchdogEnded{false};
    std::thread requester([system = system.get(), &requested, &returned, &watchdogEnded] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        // Set before the request is made. A loop that returns because of the request therefore
        // finds it true, and false would mean the loop ended too early.
        requested = true;
        system->requestQuit();
        for (int i = 0; i < 1000 && !returned; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (!returned) {
            watchdogEnded = true;
            system->requestQuit();
        }
    });
    system->runMessageLoop();
    EXPECT_TRUE(requested);
    returned = true;
    requester.join();
    EXPECT_FALSE(watchdogEnded);

    // The second half uses a fresh system, since the first one keeps its quit request and would
    // end at once.
    const P<CSystem> second = CSystem::create();
    std::vector<std::string> log;
    // The hook posts the message from inside the running loop, so the loop is known to have
    // started when the quit message arrives.
    second->postAction(CTestAction::create(&log, "quit", [&] {
                           postMessage(second->getMessageWindow(), kMessageQuit, 0, 0);
                       }).get());
    second->runMessageLoop(); // the action runs on the first tick, the quit message follows
    EXPECT_TRUE(second->isQuitRequested());
    // Just the first entry is compared, because the release of the action adds a line of its own.
    EXPECT_EQ(log.front(), "quit");
}

TEST_F(SystemObjectTest, TheLoopRunsIdleCallbacksWhileItWaits)
{
    std::vector<std::string> log;
    // Carries both the system and the counter through the single void pointer a callback receives.
    struct Context
    {
        CSystem* system;
        int calls;
    } context{system.get(), 0};
    system->getIdleCallbacks().add(
        [](void* target) {
            auto* c = static_cast<Context*>(target);
            // The third call asks for the end. The count checked below must stay at 3, so no
            // further callback may run after the request.
            if (++c->calls == 3)
                c->system->requestQuit();
        },
        &context);
    system->runMessageLoop();
    EXPECT_EQ(context.calls, 3);
}

TEST_F(SystemObjectTest, TheTimerTicksAtTheWorkersCommonIntervalWithinItsBounds)
{
    struct Case
    {
        std::vector<int32_t> intervals;
        int32_t workerInterval;
        int32_t timerInterval;
    };
    // The worker interval is the greatest common divisor, with zeros left out: 300 and 200 give
    // 100, 50 and 75 give 25, and adding 7 to 300 and 200 gives 1. The timer does not go below 20,
    // so 5 and 1 both become 20. With no workers the interval is 0 and the timer runs at 100.
    const std::vector<Case> cases = {
        {{}, 0, 100}, {{300, 200, 0}, 100, 100}, {{50, 75}, 25, 25},
        {{5}, 5, 20}, {{300, 200, 7}, 1, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.intervals));
        const P<CSystem> fresh = CSystem::create();
        // Keeps a reference to each worker, so that it can be removed again after the checks.
        std::vector<P<CTestWorker>> workers;
        for (int32_t interval : c.intervals) {
            workers.push_back(CTestWorker::create(interval));
            fresh->addWorker(workers.back().get());
        }
        EXPECT_EQ(fresh->getInterval(), c.workerInterval);
        EXPECT_EQ(fresh->getTimerInterval(), c.timerInterval);
        for (const P<CTestWorker>& worker : workers)
            fresh->removeWorker(worker.get());
        // With the last worker gone the timer must be back at its value for an empty system.
        EXPECT_EQ(fresh->getTimerInterval(), 100);
    }

    // A nested manager's change reaches the system through workerIntervalChanged.
    const P<CWorkerManager> nested = CWorkerManager::create();
    // Added while still empty, so the 40 below can reach the timer only if the nested manager
    // passes its change on.
    system->addOwnedWorker(nested.get());
    const P<CTestWorker> worker = CTestWorker::create(40);
    nested->addWorker(worker.get());
    EXPECT_EQ(system->getTimerInterval(), 40);
    nested->removeWorker(worker.get());
    EXPECT_EQ(system->getTimerInterval(), 100);
}

TEST_F(SystemObjectTest, AWorkCycleRunsWorkersThenActionsThenIdleCallbacks)
{
    std::vector<std::string> log;
    const P<CTestWorker> first = CTestWorker::create(0, &log, "first worker");
    const P<CTestWorker> second = CTestWorker::create(0, &log, "second worker");
    system->addWorker(first.get());
    system->addWorker(second.get());
    system->getIdleCallbacks().add(&recordIdle, &log);

    // Without actions the idle callbacks wait.
    system->work();
    // Workers run in reverse order of being added. No idle line appears, because no action was
    // queued.
    EXPECT_EQ(log, (std::vector<std::string>{"second worker", "first worker"}));

    log.clear();
    bool released = false;
    // This action posts another one while the queue is being worked off. The new one goes to the
    // end, behind "b", but still runs within the same cycle.
    system->postAction(CTestAction::create(&log, "a", [&] {
                           system->postAction(CTestAction::create(&log, "posted by a").get());
                       }).get());
    system->postAction(adopt(new CNotAnAction(&released)).get());
    system->postAction(CTestAction::create(&log, "b").get());
    // Expected course: both workers, then "a", the non-action dropped without a line, "b", the
    // action posted by "a", and one idle call once the queue is empty. Each action is released
    // right after its run, before the next one starts.
    system->work();
    EXPECT_TRUE(released);
    EXPECT_EQ(
        log,
        (std::vector<std::string>{"second worker", "first worker", "a", "released a", "b",
                                  "released b", "posted by a", "released posted by a", "idle"}));
    // The system lives on until TearDown, so the workers are taken out while the log they point to
    // still exists.
    system->removeWorker(first.get());
    system->removeWorker(second.get());
}

TEST_F(SystemObjectTest, ExceptionsInTheCycleAreLoggedAndTheCycleGoesOn)
{
    LogCapture capture;
    std::vector<std::string> log;
    const P<CTestWorker> failing = CTestWorker::create(0, &log, "failing worker");
    failing->onWork = [] { throw CError(latin1Literal("worker broke")); };
    const P<CTestWorker> other = CTestWorker::create(0, &log, "other worker");
    // Workers run last added first, so the failing one is added second in order to run first.
    // Otherwise the test could not show that the cycle goes on after it.
    system->addWorker(other.get());
    system->addWorker(failing.get());
    // The failing action is queued first for the same reason. It must also be released although it
    // threw.
    system->postAction(CTestAction::create(&log, "failing action", [] {
                           throw CError(latin1Literal("action broke"));
                       }).get());
    system->postAction(CTestAction::create(&log, "next action").get());

    system->work();

    EXPECT_EQ(log,
              (std::vector<std::string>{"failing worker", "other worker", "failing action",
                                        "released failing action", "next action",
                                        "released next action"}));
    // An assertion that stops the test, because the lines below index into the list.
    ASSERT_EQ(capture.lines().size(), 2u);
    EXPECT_EQ(capture.lines()[0].channel, "tovu");
    EXPECT_EQ(capture.lines()[0].message, "Exception during 'worker': worker broke");
    EXPECT_EQ(capture.lines()[1].message, "Exception during 'posted action': action broke");
    system->removeWorker(other.get());
    system->removeWorker(failing.get());
}

TEST_F(SystemObjectTest, QueuedActionsThatNeverRanAreReleasedWithTheSystem)
{
    std::vector<std::string> log;
    system->postAction(CTestAction::create(&log, "never").get());
    // Drops the fixture's reference, and the queue goes with the system. The log holds the release
    // alone, so the action was not run on the way out. TearDown assigning null again does no harm.
    system = nullptr;
    EXPECT_EQ(log, std::vector<std::string>{"released never"});
}

TEST_F(SystemObjectTest, SubSystemsAreFoundByTypeIgnoringCase)
{
    const P<CWorkerManager> first = CWorkerManager::create();
    const P<CWorkerManager> second = CWorkerManager::create();
    // Two objects may be registered under one type, even with different spelling. A lookup returns
    // the one added first, and the enumeration follows the order of adding.
    system->addSubSystem(latin1Literal("printer"), first.get());
    system->addSubSystem(latin1Literal("PRINTER"), second.get());

    EXPECT_EQ(system->getSubSystem(latin1Literal("Printer")).get(),
              static_cast<IBase*>(first.get()));
    const P<IEnum> both = system->enumSubSystems(latin1Literal("printer"));
    P<IBase> element;
    both->nextElement(element);
    EXPECT_EQ(element.get(), static_cast<IBase*>(first.get()));
    both->nextElement(element);
    EXPECT_EQ(element.get(), static_cast<IBase*>(second.get()));
    EXPECT_FALSE(both->hasMoreElements());

    // Removal goes by type and object together. Removing the same object again reports false
    // instead of failing.
    EXPECT_TRUE(system->removeSubSystem(latin1Literal("Printer"), first.get()));
    EXPECT_TRUE(system->removeSubSystem(latin1Literal("Printer"), second.get()));
    EXPECT_FALSE(system->removeSubSystem(latin1Literal("Printer"), second.get()));
    // findSubSystem answers an unknown type with null, where getSubSystem throws.
    EXPECT_EQ(system->findSubSystem(latin1Literal("Printer")), nullptr);
    try {
        system->getSubSystem(latin1Literal("Printer"));
        FAIL() << "no error";
    } catch (const CNoSuchObjectError& error) {
        // The message repeats the type as the caller spelled it, not as it was registered.
        EXPECT_EQ(toUTF8Bytes(error.getDescription()), "No sub system of type Printer was found.");
    }
}

TEST_F(SystemObjectTest, AnswersAboutTheProgramAndTheProcess)
{
    EXPECT_EQ(toUTF8Bytes(system->getLineSeparator()), "\n");
    const P<IURI> program = system->getProgramURI();
    ASSERT_NE(program, nullptr);
    EXPECT_TRUE(program->isScheme(latin1Literal("file")));
    // The link in /proc names the running test program, an answer that does not depend on the code
    // under test.
    EXPECT_EQ(toUTF8Bytes(program->getPath()),
              std::filesystem::read_symlink("/proc/self/exe").string());
    EXPECT_EQ(system->getCurrentProcessId(), static_cast<uint32_t>(::getpid()));
    EXPECT_EQ(toUTF8Bytes(system->getWindowsFolder()->getPath()), "/");

    EXPECT_EQ(system->getExitCode(), 0);
    system->setExitCode(3);
    EXPECT_EQ(system->getExitCode(), 3);

    DateTime record;
    // Times count in milliseconds from the start of 1900, so 1500 is one second and 500
    // milliseconds into that year. 1 January 1900 was a Monday, hence day 1.
    system->getUTCDateTimeFromMs(record, 1500);
    EXPECT_EQ(record.year, 1900);
    EXPECT_EQ(record.second, 1);
    EXPECT_EQ(record.millisecond, 500);
    EXPECT_EQ(record.dayOfWeek, 1);

    ScratchFolder scratch;
    // Directs the temporary file into the scratch folder.
    const ScopedEnvironment temporary("TMPDIR", scratch.path());
    const P<IURI> file = system->createTempFile(latin1Literal("tmp"), latin1Literal(".dat"));
    // The name is the prefix, eight upper-case hexadecimal digits and the extension.
    EXPECT_TRUE(std::regex_match(toUTF8Bytes(file->getPath()),
                                 std::regex(scratch.path() + "/tmp[0-9A-F]{8}\\.dat")));
    struct stat status
    {};
    ASSERT_EQ(::stat(toUTF8Bytes(file->getPath()).c_str(), &status), 0);
    // The mask keeps the permission and special bits and drops the file type. Only the owner may
    // read and write the file.
    EXPECT_EQ(status.st_mode & 07777, 0600u);
}

/// A system whose path conversion shows whether a caller went through it.
class CMarkingSystem : public CSystem
{
public:
    static P<CMarkingSystem> create() { return adopt(new CMarkingSystem()); }
    String uriToPath(const IURI*, bool) override { return latin1Literal("through the system"); }
};

TEST_F(SystemObjectTest, NativePathsGoThroughTheGlobalSystemWhenThereIsOne)
{
    const P<IURI> uri = CURI::create(latin1Literal("file:///tmp/a.txt"));
    // The global pointer is shared by the whole test program, so it is saved and put back. The
    // checks in between are EXPECTs, which do not leave the function when they fail.
    const P<ISystem> previous = ISystem::global;
    ISystem::global = nullptr;
    // Without a global system the function must convert the path by itself.
    EXPECT_EQ(toUTF8Bytes(getNativePath(uri.get(), false)), "/tmp/a.txt");
    ISystem::global = CMarkingSystem::create();
    EXPECT_EQ(toUTF8Bytes(getNativePath(uri.get(), false)), "through the system");
    ISystem::global = previous;
}

class SystemTimerTest : public FakeClockFixture
{};

// No loop is run by the test itself. A system without workers ticks every 100 ms, so nothing may
// happen after 50 and the action must have run and been released after 100.
TEST_F(SystemTimerTest, TheWindowTimerRunsTheWorkCycle)
{
    const P<CSystem> system = CSystem::create();
    std::vector<std::string> log;
    system->postAction(CTestAction::create(&log, "action").get());
    advance(50);
    EXPECT_TRUE(log.empty());
    advance(50);
    EXPECT_EQ(log, (std::vector<std::string>{"action", "released action"}));
}

} // namespace
} // namespace tovu::posix
