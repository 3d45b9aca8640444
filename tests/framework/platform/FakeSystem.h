// A system object for tests: a settable tick count, a fixed zone offset and line separator,
// the platform's path conversion; every other operation raises CMethodNotImplementedError.
#pragma once

#include "framework/core/CException.h"
#include "framework/core/CObject.h"
#include "framework/core/P.h"
#include "framework/core/String.h"
#include "framework/platform/DateTime.h"
#include "framework/platform/ISystem.h"
#include "framework/platform/posix/PathConversion.h"

#include <atomic>
#include <cstdint>

namespace tovu::test {

// Stands in for the system in tests that need time, line separators or path conversion and nothing
// else. The test sets the public fields and the overrides read them back on each call, so a change
// shows at the next call. Local time is worked out by arithmetic from the zone field, without
// asking the machine, while path conversion goes to the same posix functions the other tests use.
// The remaining overrides end in one helper that throws, so code under test that strays beyond
// this small part stops with an error instead of going on with a made-up answer.
class FakeSystem : public CObject, public ISystem
{
public:
    // The constructor is private, so outside code gets an instance only through here, already held
    // by a P.
    static P<FakeSystem> create() { return adopt(new FakeSystem()); }

    /// Milliseconds since 1900 that getTickCount answers.
    std::atomic<int64_t> ticks{0};
    /// Local time is UTC plus this many minutes.
    int zoneMinutes = 0;
    String lineSeparator = latin1Literal("\n");

    // Reads the atomic, so a test may move the clock from one thread while the code under test
    // asks from another. Time stands still until the test stores a new value.
    int64_t getTickCount() override { return ticks; }
    // Fills in the time of day and the offset only; the date fields keep what a default DateTime
    // holds, so a test can't rely on them.
    void getLocalDateTimeFromMs(DateTime& result, int64_t milliseconds) override
    {
        result = DateTime();
        const int64_t local = milliseconds + int64_t(zoneMinutes) * 60000;
        // The remainder of a negative number is negative in C++, so a day is added and the
        // remainder taken again to land in 0 to 86399999. With 0 ms and a zone of -60, local is
        // -3600000, which becomes 82800000, or 23:00 of the day before.
        const int64_t msOfDay = ((local % 86400000) + 86400000) % 86400000;
        // For example, 5025678 ms into the day gives 1:23:45.678: 83 whole minutes leave 23 after
        // the hour, and 5025 whole seconds leave 45.
        result.hour = int32_t(msOfDay / 3600000);
        result.minute = int32_t(msOfDay / 60000 % 60);
        result.second = int32_t(msOfDay / 1000 % 60);
        result.millisecond = int32_t(msOfDay % 1000);
        // Counted in microseconds, unlike the milliseconds above: 60 minutes give 3600000000. That
        // no longer fits in 32 bits, hence the widening before the multiplication.
        result.appliedOffset = int64_t(zoneMinutes) * 60000000;
    }
    String getLineSeparator() override { return lineSeparator; }

    void work() override { missing(); }
    int64_t getLastWorkTime() const override { missing(); }
    int32_t getInterval() const override { missing(); }
    void addManager(IWorkerManager*) override { missing(); }
    bool removeManager(IWorkerManager*) override { missing(); }
    void addWorker(IWorker*) override { missing(); }
    void addOwnedWorker(IWorker*) override { missing(); }
    void removeWorker(IWorker*) override { missing(); }
    void workerIntervalChanged(IWorker*) override { missing(); }
    uint32_t getCurrentProcessId() override { missing(); }
    String getOSName() override { missing(); }
    void getMemoryStatus(MemoryStatus&) override { missing(); }
    int getProcessorCount() override { missing(); }
    IdleCallbackList& getIdleCallbacks() override { missing(); }
    void openWithShell(const IURI*) override { missing(); }
    void addSubSystem(const String&, IBase*) override { missing(); }
    bool removeSubSystem(const String&, const IBase*) override { missing(); }
    P<IBase> getSubSystem(const String&) override { missing(); }
    P<IBase> findSubSystem(const String&) override { missing(); }
    P<IEnum> enumSubSystems(const String&) override { missing(); }
    P<IURI> getProgramURI() override { missing(); }
    P<IURI> getLocalAppDataFolder() override { missing(); }
    P<IURI> getDesktopFolder() override { missing(); }
    String getUserName() override { missing(); }
    P<IURI> getSpecialFolder(int) override { missing(); }
    P<IURI> getWindowsFolder() override { missing(); }
    P<IURI> getTempFolder() override { missing(); }
    P<IURI> createTempFile(const String&, const String&) override { missing(); }
    P<IURI> createUniqueFile(const IURI*, const String&, const String&) override { missing(); }
    P<IURI> createTempFolder(const String&, const String&) override { missing(); }
    P<IURI> createUniqueFolder(const IURI*, const String&, const String&) override { missing(); }
    bool fileExists(const IURI*) override { missing(); }
    bool folderExists(const IURI*) override { missing(); }
    uint64_t getFileSize(const IURI*) override { missing(); }
    void moveFile(const IURI*, const IURI*, bool) override { missing(); }
    void moveFolder(const IURI*, const IURI*, bool) override { missing(); }
    void copyFile(const IURI*, const IURI*, bool) override { missing(); }
    bool deleteFile(const IURI*) override { missing(); }
    bool recycleFile(const IURI*) override { missing(); }
    bool deleteEmptyFolder(const IURI*) override { missing(); }
    bool deleteFolderTree(const IURI*) override { missing(); }
    bool recycleFolder(const IURI*) override { missing(); }
    void createFolder(const IURI*, bool) override { missing(); }
    void runMessageLoop() override { missing(); }
    void postAction(IBase*) override { missing(); }
    void sleep(int) override { missing(); }
    void requestQuit() override { missing(); }
    bool isQuitRequested() override { missing(); }
    void setExitCode(int) override { missing(); }
    int getExitCode() override { missing(); }
    // Not tied to the tick count: setting ticks gives no answer here.
    int64_t getCurrentTime() override { missing(); }
    void getLocalDateTime(DateTime&, int64_t) override { missing(); }
    void getUTCDateTimeFromMs(DateTime&, int64_t) override { missing(); }
    void getUTCDateTime(DateTime&, int64_t) override { missing(); }
    int64_t getTimeZoneOffset() override { missing(); }
    int64_t getTimeZoneOffsetAt(int64_t) override { missing(); }
    int64_t utcToLocal(int64_t) override { missing(); }
    int64_t localToUTC(int64_t) override { missing(); }
    String uriToPath(const IURI* uri, bool keepOtherURIs) override
    {
        return posix::uriToPath(uri, keepOtherURIs);
    }
    P<IURI> pathToURI(const String& path) override { return posix::pathToURI(path); }

private:
    FakeSystem() = default;

    // Being noreturn lets overrides with a result, even a reference, consist of this call alone
    // without a return statement.
    [[noreturn]] static void missing() { throw CMethodNotImplementedError(); }
};

} // namespace tovu::test
