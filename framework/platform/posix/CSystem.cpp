/*
 * Drives the program's periodic work, its posted actions and its message loop, and passes the rest
 * of the system interface on to free functions. A timer on the message window leads through
 * onTimer to work, which runs the workers, then the queued actions, then the idle callbacks if an
 * action ran. m_lock guards workers, sub-systems, actions and the exit code, and is released while
 * workers, actions and loop events run. Some methods take the lock again while they hold it, so it
 * has to be recursive.
 */
#include "framework/platform/posix/CSystem.h"

#include "framework/platform/posix/MessageLoop.h"
#include "framework/platform/posix/PathConversion.h"
#include "framework/platform/posix/ShellOpen.h"
#include "framework/platform/posix/SpecialFolders.h"
#include "framework/platform/posix/SystemCalendar.h"
#include "framework/platform/posix/SystemFiles.h"
#include "framework/platform/posix/SystemInfo.h"

#include "framework/platform/CaughtException.h"
#include "framework/platform/Clock.h"
#include "framework/platform/IAction.h"

#include "framework/core/CArray.h"
#include "framework/core/CErrors.h"
#include "framework/core/Cast.h"
#include "framework/core/GlobalInit.h"
#include "framework/core/Localize.h"
#include "framework/core/LockGuard.h"

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <unistd.h>

namespace tovu::posix {

namespace {

// Times count in microseconds: 1500 milliseconds become 1500000. A product beyond 64 bits is
// pinned to the largest or smallest value by its sign, so a far future date cannot wrap round into
// the past.
int64_t millisecondsToTime(int64_t milliseconds)
{
    int64_t time = 0;
    if (__builtin_mul_overflow(milliseconds, INT64_C(1000), &time))
        return milliseconds > 0 ? std::numeric_limits<int64_t>::max()
                                : std::numeric_limits<int64_t>::min();
    return time;
}

} // namespace

P<CSystem> CSystem::create()
{
    return adopt(new CSystem());
}

CSystem::CSystem()
    : m_window(CMessageWindow::create()),
      m_subSystems(CPartitionedBucket::create()),
      m_actions(CArray::create()),
      m_lineSeparator(latin1Literal("\n"))
{
    // The mutex has to exist before the listeners are added, because the work they start takes it.
    createMutex(m_lock);
    m_window->getMessageListeners().add(this);
    // The timer needs the window's handle, so the window is made first, in the initializer list.
    m_timer = CWindowTimer::create(m_window->getHandle());
    m_timer->getTimerListeners().add(this);
    {
        LockGuard guard(m_lock);
        applyTimerInterval();
    }
    m_timer->restart();
    // Seeds the C library's generator for the whole process, replacing an earlier seed.
    std::srand(static_cast<unsigned>(getMonotonicMilliseconds()));
    m_programURI = posix::pathToURI(getProgramPath());
}

// Takes things down in the reverse of their dependence: workers, callbacks and actions first, then
// the listener entries, then the timer and the window it was made on.
CSystem::~CSystem()
{
    {
        LockGuard guard(m_lock);
        // Takes index 0 each time, because the list shrinks with every removal. The local
        // reference keeps the worker valid during the call, and a null entry ends the loop, which
        // could otherwise spin without progress.
        while (getWorkerCount() > 0) {
            P<IWorker> worker = getWorker(0);
            if (!worker)
                break;
            removeWorker(worker.get());
        }
    }
    m_idleCallbacks.clear();
    m_actions = nullptr; // actions that never ran are released without running
    m_subSystems = nullptr;
    // Both lists refer to this object, so it must leave them before its members are gone.
    m_timer->getTimerListeners().remove(this);
    m_window->getMessageListeners().remove(this);
    m_timer = nullptr;
    m_window = nullptr;
}

WindowHandle CSystem::getMessageWindow() const
{
    return m_window->getHandle();
}

int32_t CSystem::getTimerInterval() const
{
    return m_timer->getInterval();
}

// Workers

void CSystem::work()
{
    // Held for the bookkeeping and released around each callback, so that workers and actions can
    // call back into this object and other threads can post in the meantime.
    LockGuard guard(m_lock);
    setLastWorkTime(tovu::getTickCount());
    // The last added runs first; a worker may remove others, so a missing index is skipped.
    for (int32_t i = getWorkerCount() - 1; i >= 0; --i) {
        // The reference keeps the worker alive while the lock is open, even if it is removed
        // during its own run.
        const P<IWorker> worker = getWorker(i);
        if (!worker)
            continue;
        // Declared after the worker, so it is destroyed first: the lock is held again before the
        // reference is dropped and the next index is read.
        UnlockGuard unlock(m_lock.get());
        // Caught for each worker, so that one failure does not keep the others from running.
        try {
            worker->work();
        } catch (...) {
            logCaughtException(latin1Literal("worker"));
        }
    }
    // Taken again after the workers, so the stored time marks the end of their run; the actions
    // below are not covered by it.
    setLastWorkTime(tovu::getTickCount());

    // Actions posted meanwhile, also by the actions themselves, run in this cycle.
    int ran = 0;
    while (m_actions->getCount() > 0) {
        // Taken off the queue before it runs, oldest first. An action that throws, or that leads
        // to another work cycle, is therefore not run a second time.
        const P<IBase> queued(m_actions->get(0));
        m_actions->removeAt(0);
        IAction* action = cast<IAction>(queued.get());
        if (!action)
            continue; // not an action: dropped without running
        // Counts actions that were started, including those that throw; dropped objects do not
        // lead to idle callbacks.
        ++ran;
        UnlockGuard unlock(m_lock.get());
        try {
            action->run();
        } catch (...) {
            logCaughtException(latin1Literal("posted action"));
        }
    }
    if (ran > 0)
        callIdleCallbacks();
}

int64_t CSystem::getLastWorkTime() const
{
    LockGuard guard(m_lock);
    // The base class is named explicitly, because the plain name would call this method again
    // without end. The same holds for the worker methods below.
    return CWorkerManager::getLastWorkTime();
}

int32_t CSystem::getInterval() const
{
    LockGuard guard(m_lock);
    return CWorkerManager::getInterval();
}

void CSystem::addManager(IWorkerManager* manager)
{
    LockGuard guard(m_lock);
    CWorkerManager::addManager(manager);
}

bool CSystem::removeManager(IWorkerManager* manager)
{
    LockGuard guard(m_lock);
    return CWorkerManager::removeManager(manager);
}

void CSystem::addWorker(IWorker* worker)
{
    LockGuard guard(m_lock);
    CWorkerManager::addWorker(worker);
    // The new worker may want a shorter interval than the timer now has.
    applyTimerInterval();
}

void CSystem::addOwnedWorker(IWorker* worker)
{
    LockGuard guard(m_lock);
    CWorkerManager::addOwnedWorker(worker);
    applyTimerInterval();
}

void CSystem::removeWorker(IWorker* worker)
{
    LockGuard guard(m_lock);
    CWorkerManager::removeWorker(worker);
    applyTimerInterval();
}

void CSystem::workerIntervalChanged(IWorker* worker)
{
    LockGuard guard(m_lock);
    CWorkerManager::workerIntervalChanged(worker);
    applyTimerInterval();
}

// Sets the timer to the interval the workers ask for. Zero selects the default and a value below
// the minimum is raised to it, so the timer is never set faster than the minimum. The caller holds
// m_lock.
void CSystem::applyTimerInterval()
{
    if (!m_timer)
        return;
    int32_t interval = CWorkerManager::getInterval();
    if (interval == 0)
        interval = kDefaultTimerInterval;
    else if (interval < kMinimumTimerInterval)
        interval = kMinimumTimerInterval;
    if (interval != m_timer->getInterval())
        m_timer->setInterval(interval);
}

void CSystem::onTimer(CWindowTimer*)
{
    // work already logs what workers and actions throw; this catches failures of its own steps, so
    // that nothing is thrown into the timer's code.
    try {
        work();
    } catch (...) {
        logCaughtException(latin1Literal("work cycle"));
    }
}

void CSystem::onMessage(uint32_t message, WParam, LParam)
{
    // The wake-up message posted by requestQuit needs no handling here, since its arrival alone
    // ends the loop's wait.
    if (message == kMessageQuit)
        requestQuit();
}

// Sub-systems, actions and the loop

void CSystem::addSubSystem(const String& typeName, IBase* object)
{
    LockGuard guard(m_lock);
    m_subSystems->add(typeName, object);
}

bool CSystem::removeSubSystem(const String& typeName, const IBase* object)
{
    LockGuard guard(m_lock);
    return m_subSystems->remove(typeName, object);
}

P<IBase> CSystem::getSubSystem(const String& typeName)
{
    // findSubSystem takes the lock itself, so the error text is built without holding it.
    if (P<IBase> found = findSubSystem(typeName))
        return found;
    const String description = localize(latin1Literal("tovu.win32.CSystem.NoSuchSubSystem"),
                                        latin1Literal("No sub system of type %TYPE% was found."));
    throw CNoSuchObjectError(description.replaceAll(latin1Literal("%TYPE%"), typeName));
}

// Returns the first object that the enumeration of this type yields, or null when there is none;
// getSubSystem turns that null into an error.
P<IBase> CSystem::findSubSystem(const String& typeName)
{
    LockGuard guard(m_lock);
    const P<IEnum> all = m_subSystems->getEnum(typeName);
    P<IBase> first;
    if (all->hasMoreElements())
        all->nextElement(first);
    return first;
}

P<IEnum> CSystem::enumSubSystems(const String& typeName)
{
    LockGuard guard(m_lock);
    return m_subSystems->getEnum(typeName);
}

ISystem::IdleCallbackList& CSystem::getIdleCallbacks()
{
    return m_idleCallbacks;
}

// Unlike workers and actions, idle callbacks run with m_lock held, so a slow one holds up other
// threads that add workers or post actions. An exception is logged and does not reach the loop.
void CSystem::callIdleCallbacks()
{
    LockGuard guard(m_lock);
    try {
        m_idleCallbacks.call();
    } catch (...) {
        logCaughtException(latin1Literal("idle callback"));
    }
}

void CSystem::postAction(IBase* object)
{
    // Accepts objects of other kinds too; the type is checked when work takes the object out.
    // Nothing here wakes the loop, so the action waits for the next work cycle or joins the one
    // that is running.
    LockGuard guard(m_lock);
    m_actions->add(object);
}

void CSystem::runMessageLoop()
{
    LockGuard guard(m_lock);
    while (!m_quitRequested) {
        const bool idle = !m_idleCallbacks.isEmpty();
        // Opened for the whole pass, because events such as the timer's run in it and other
        // threads need the lock while it waits.
        UnlockGuard unlock(m_lock.get());
        // A wait ends with any event of the loop, the quit wake-up included.
        if (!idle) {
            iterateMessageLoop(true);
        } else if (!iterateMessageLoop(false)) {
            // Reached when the pass without waiting returned false. The callbacks run once and a
            // waiting pass follows, so registered callbacks do not make the loop spin. If one of
            // them asks to quit, the posted wake-up ends that wait.
            callIdleCallbacks();
            iterateMessageLoop(true);
        }
    }
}

void CSystem::sleep(int milliseconds)
{
    if (milliseconds <= 0)
        return;
    // 2500 milliseconds become 2 seconds and 500000000 nanoseconds. The remainder is at most 999
    // milliseconds, which keeps the second field below the one billion that nanosleep requires.
    timespec remaining{milliseconds / 1000, static_cast<long>(milliseconds % 1000) * 1000000};
    // A signal can end the sleep early; nanosleep then stores the time left in the same variable,
    // so the repeats add up to the requested time and not more.
    while (::nanosleep(&remaining, &remaining) != 0 && errno == EINTR) {
    }
}

void CSystem::requestQuit()
{
    // Any thread may ask: neither the flag nor the post counts references.
    m_quitRequested = true;
    // Posted after the flag is set, so the loop finds the flag when it wakes. In the other order
    // it could test the flag too early and go back to waiting.
    postMessage(m_window->getHandle(), kMessageQuitWakeUp, 0, 0);
}

bool CSystem::isQuitRequested()
{
    return m_quitRequested;
}

void CSystem::setExitCode(int code)
{
    LockGuard guard(m_lock);
    m_exitCode = code;
}

int CSystem::getExitCode()
{
    LockGuard guard(m_lock);
    return m_exitCode;
}

P<IURI> CSystem::getProgramURI()
{
    // Worked out once in the constructor and not changed afterwards, so no lock is taken.
    return m_programURI;
}

String CSystem::getLineSeparator()
{
    return m_lineSeparator;
}

// System information and special folders

uint32_t CSystem::getCurrentProcessId()
{
    return static_cast<uint32_t>(::getpid());
}

String CSystem::getOSName()
{
    // The namespace is needed: inside the class the plain name finds this method, which would then
    // call itself. The same applies to the other calls below that carry a qualifier.
    return posix::getOSName();
}

void CSystem::getMemoryStatus(MemoryStatus& status)
{
    posix::getMemoryStatus(status);
}

int CSystem::getProcessorCount()
{
    return posix::getProcessorCount();
}

void CSystem::openWithShell(const IURI* uri)
{
    posix::openWithShell(uri);
}

P<IURI> CSystem::getLocalAppDataFolder()
{
    return posix::getLocalAppDataFolder();
}

P<IURI> CSystem::getDesktopFolder()
{
    return posix::getDesktopFolder();
}

String CSystem::getUserName()
{
    return posix::getUserName();
}

P<IURI> CSystem::getSpecialFolder(int kind)
{
    return posix::getSpecialFolder(kind);
}

P<IURI> CSystem::getWindowsFolder()
{
    // This platform has no such folder, so the root of the file system is the answer.
    return posix::pathToURI(latin1Literal("/"));
}

P<IURI> CSystem::getUserFolder(const String& key)
{
    return posix::getUserFolder(key);
}

// Files and folders

P<IURI> CSystem::getTempFolder()
{
    return posix::getTempFolder();
}

P<IURI> CSystem::createTempFile(const String& prefix, const String& suffix)
{
    // The temporary reference returned by getTempFolder lives until the end of the statement, so
    // the raw pointer stays valid during the call.
    return posix::createUniqueFile(getTempFolder().get(), prefix, suffix);
}

P<IURI> CSystem::createUniqueFile(const IURI* folder, const String& prefix, const String& suffix)
{
    return posix::createUniqueFile(folder, prefix, suffix);
}

P<IURI> CSystem::createTempFolder(const String& prefix, const String& suffix)
{
    return posix::createUniqueFolder(getTempFolder().get(), prefix, suffix);
}

P<IURI> CSystem::createUniqueFolder(const IURI* folder, const String& prefix, const String& suffix)
{
    return posix::createUniqueFolder(folder, prefix, suffix);
}

bool CSystem::fileExists(const IURI* uri)
{
    return posix::fileExists(uri);
}

bool CSystem::folderExists(const IURI* uri)
{
    return posix::folderExists(uri);
}

uint64_t CSystem::getFileSize(const IURI* uri)
{
    return posix::getFileSize(uri);
}

void CSystem::moveFile(const IURI* source, const IURI* destination, bool overwrite)
{
    posix::moveFile(source, destination, overwrite);
}

void CSystem::moveFolder(const IURI* source, const IURI* destination, bool overwrite)
{
    posix::moveFolder(source, destination, overwrite);
}

void CSystem::copyFile(const IURI* source, const IURI* destination, bool overwrite)
{
    posix::copyFile(source, destination, overwrite);
}

bool CSystem::deleteFile(const IURI* uri)
{
    return posix::deleteFile(uri);
}

bool CSystem::recycleFile(const IURI* uri)
{
    return posix::recycleFile(uri);
}

bool CSystem::deleteEmptyFolder(const IURI* uri)
{
    return posix::deleteEmptyFolder(uri);
}

bool CSystem::deleteFolderTree(const IURI* uri)
{
    return posix::deleteFolderTree(uri);
}

bool CSystem::recycleFolder(const IURI* uri)
{
    return posix::recycleFolder(uri);
}

void CSystem::createFolder(const IURI* uri, bool failIfExists)
{
    posix::createFolder(uri, failIfExists);
}

// Clocks and calendar

int64_t CSystem::getTickCount()
{
    // Named with its namespace for the same reason as the posix functions, here to reach the
    // shared clock.
    return tovu::getTickCount();
}

int64_t CSystem::getCurrentTime()
{
    return tovu::getCurrentTime();
}

void CSystem::getLocalDateTimeFromMs(DateTime& result, int64_t milliseconds)
{
    getLocalDateTime(result, millisecondsToTime(milliseconds));
}

void CSystem::getLocalDateTime(DateTime& result, int64_t time)
{
    toLocalDateTime(result, time);
}

void CSystem::getUTCDateTimeFromMs(DateTime& result, int64_t milliseconds)
{
    // 2000 milliseconds are passed on as 2000000; a value too large to convert arrives as the
    // extreme time.
    getUTCDateTime(result, millisecondsToTime(milliseconds));
}

void CSystem::getUTCDateTime(DateTime& result, int64_t time)
{
    toUTCDateTime(result, time);
}

int64_t CSystem::getTimeZoneOffset()
{
    return posix::getTimeZoneOffset();
}

int64_t CSystem::getTimeZoneOffsetAt(int64_t time)
{
    return posix::getTimeZoneOffsetAt(time);
}

int64_t CSystem::utcToLocal(int64_t time)
{
    return posix::utcToLocal(time);
}

int64_t CSystem::localToUTC(int64_t time)
{
    return posix::localToUTC(time);
}

int64_t CSystem::timespecToTime(const timespec& fileTime)
{
    return posix::timespecToTime(fileTime);
}

timespec CSystem::timeToTimespec(int64_t time)
{
    return posix::timeToTimespec(time);
}

// Paths

String CSystem::uriToPath(const IURI* uri, bool keepOtherURIs)
{
    return posix::uriToPath(uri, keepOtherURIs);
}

P<IURI> CSystem::pathToURI(const String& path)
{
    return posix::pathToURI(path);
}

} // namespace tovu::posix
