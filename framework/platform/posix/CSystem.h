// The system object of this platform: the framework's gateway to the operating system.
#pragma once

#include "framework/platform/posix/CMessageWindow.h"
#include "framework/platform/posix/CWindowTimer.h"
#include "framework/platform/posix/IPosixSystem.h"
#include "framework/platform/posix/WindowMessage.h"

#include "framework/platform/CWorkerManager.h"
#include "framework/platform/DateTime.h"
#include "framework/platform/ISystem.h"
#include "framework/platform/IURI.h"
#include "framework/platform/MemoryStatus.h"

#include "framework/core/CPartitionedBucket.h"
#include "framework/core/IArray.h"
#include "framework/core/IEnum.h"
#include "framework/core/IMutex.h"
#include "framework/core/P.h"
#include "framework/core/String.h"

#include <atomic>
#include <cstdint>
#include <ctime>

namespace tovu::posix {

/// Made once per process as "tovu::ISystem::global", on the GUI thread, whose GLib main
/// context then runs its window timer: every tick runs the work cycle (workers, posted
/// actions, idle callbacks). One re-entrant lock guards the sub-systems, the action queue,
/// the idle callbacks, the exit code and the workers; it is released around
/// every call into foreign code but the idle callbacks. Exceptions from workers, actions and
/// idle callbacks are logged and go no further.
class CSystem : public CWorkerManager,
                public virtual IPosixSystem,
                public CWindowTimer::ITimerListener,
                public CMessageWindow::IMessageListener
{
public:
    /// Posted to the system's message window by requestQuit to wake a waiting loop.
    static constexpr uint32_t kMessageQuitWakeUp = kMessageUser + 333;
    /// The tick of the window timer while no worker asks for one, and the shortest tick.
    static constexpr int32_t kDefaultTimerInterval = 100;
    static constexpr int32_t kMinimumTimerInterval = 20;

    /// Raises CError when the message window cannot be made.
    static P<CSystem> create();

    /// The window that receives the quit wake-up; kMessageQuit posted to it requests a quit.
    WindowHandle getMessageWindow() const;
    /// The window timer's interval in milliseconds.
    int32_t getTimerInterval() const;

    // IWorker and IWorkerManager, each under the lock. Adding, removing and a changed
    // interval set the window timer from the workers' interval.
    void work() override;
    int64_t getLastWorkTime() const override;
    int32_t getInterval() const override;
    void addManager(IWorkerManager* manager) override;
    bool removeManager(IWorkerManager* manager) override;
    void addWorker(IWorker* worker) override;
    void addOwnedWorker(IWorker* worker) override;
    void removeWorker(IWorker* worker) override;
    void workerIntervalChanged(IWorker* worker) override;

    uint32_t getCurrentProcessId() override;
    String getOSName() override;
    void getMemoryStatus(MemoryStatus& status) override;
    int getProcessorCount() override;
    IdleCallbackList& getIdleCallbacks() override;
    void openWithShell(const IURI* uri) override;
    void addSubSystem(const String& typeName, IBase* object) override;
    bool removeSubSystem(const String& typeName, const IBase* object) override;
    P<IBase> getSubSystem(const String& typeName) override;
    P<IBase> findSubSystem(const String& typeName) override;
    P<IEnum> enumSubSystems(const String& typeName) override;
    P<IURI> getProgramURI() override;
    P<IURI> getLocalAppDataFolder() override;
    P<IURI> getDesktopFolder() override;
    String getUserName() override;
    P<IURI> getSpecialFolder(int kind) override;
    /// The root folder.
    P<IURI> getWindowsFolder() override;
    P<IURI> getTempFolder() override;
    P<IURI> createTempFile(const String& prefix, const String& suffix) override;
    P<IURI> createUniqueFile(const IURI* folder, const String& prefix,
                             const String& suffix) override;
    P<IURI> createTempFolder(const String& prefix, const String& suffix) override;
    P<IURI> createUniqueFolder(const IURI* folder, const String& prefix,
                               const String& suffix) override;
    /// "\n".
    String getLineSeparator() override;
    bool fileExists(const IURI* uri) override;
    bool folderExists(const IURI* uri) override;
    uint64_t getFileSize(const IURI* uri) override;
    void moveFile(const IURI* source, const IURI* destination, bool overwrite) override;
    void moveFolder(const IURI* source, const IURI* destination, bool overwrite) override;
    void copyFile(const IURI* source, const IURI* destination, bool overwrite) override;
    bool deleteFile(const IURI* uri) override;
    bool recycleFile(const IURI* uri) override;
    bool deleteEmptyFolder(const IURI* uri) override;
    bool deleteFolderTree(const IURI* uri) override;
    bool recycleFolder(const IURI* uri) override;
    void createFolder(const IURI* uri, bool failIfExists) override;
    void runMessageLoop() override;
    void postAction(IBase* object) override;
    void sleep(int milliseconds) override;
    void requestQuit() override;
    bool isQuitRequested() override;
    void setExitCode(int code) override;
    int getExitCode() override;
    int64_t getTickCount() override;
    int64_t getCurrentTime() override;
    void getLocalDateTimeFromMs(DateTime& result, int64_t milliseconds) override;
    void getLocalDateTime(DateTime& result, int64_t time) override;
    void getUTCDateTimeFromMs(DateTime& result, int64_t milliseconds) override;
    void getUTCDateTime(DateTime& result, int64_t time) override;
    int64_t getTimeZoneOffset() override;
    int64_t getTimeZoneOffsetAt(int64_t time) override;
    int64_t utcToLocal(int64_t time) override;
    int64_t localToUTC(int64_t time) override;
    String uriToPath(const IURI* uri, bool keepOtherURIs) override;
    P<IURI> pathToURI(const String& path) override;

    int64_t timespecToTime(const timespec& fileTime) override;
    timespec timeToTimespec(int64_t time) override;
    P<IURI> getUserFolder(const String& key) override;

    void onTimer(CWindowTimer* timer) override;
    void onMessage(uint32_t message, WParam wParam, LParam lParam) override;

protected:
    CSystem();
    ~CSystem() override;

private:
    CSystem(const CSystem&) = delete;
    CSystem& operator=(const CSystem&) = delete;

    /// The window timer follows the workers' interval: 0 gives the default, and it never
    /// ticks faster than the minimum. Called under the lock.
    void applyTimerInterval();
    /// Runs the idle callbacks under the lock, logging what they throw.
    void callIdleCallbacks();

    P<CMessageWindow> m_window;
    P<CWindowTimer> m_timer;
    P<IMutex> m_lock;
    P<CPartitionedBucket> m_subSystems;
    std::atomic<bool> m_quitRequested{false};
    int m_exitCode = 0;
    P<IArray> m_actions;
    P<IURI> m_programURI;
    String m_lineSeparator;
    IdleCallbackList m_idleCallbacks;
};

} // namespace tovu::posix
