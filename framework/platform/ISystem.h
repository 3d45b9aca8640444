// The framework's gateway to the operating system: files, clocks, calendar, paths, the
// message loop, sub-systems, posted actions and system information.
#pragma once

#include "framework/platform/DateTime.h"
#include "framework/platform/IURI.h"
#include "framework/platform/IWorkerManager.h"
#include "framework/platform/MemoryStatus.h"
#include "framework/platform/TCallbackList.h"

#include "framework/core/IBase.h"
#include "framework/core/IEnum.h"
#include "framework/core/P.h"
#include "framework/core/String.h"

#include <cstdint>

namespace tovu {

/// Times are signed microseconds since 1900-01-01 00:00 UTC, ticks signed milliseconds.
/// File operations take "file" URIs or URIs without scheme; folder URIs end with "/".
/// The worker operations run the system's work cycle on the GUI thread.
class ISystem : public virtual IWorkerManager
{
public:
    /// The idle callbacks take no arguments beyond their target.
    using IdleCallbackList = TCallbackList<>;

    /// Kinds of getSpecialFolder; any other kind reads as kDocuments.
    enum SpecialFolder { kDocuments = 0, kMusic = 1, kVideos = 2, kPictures = 3, kPersonal = 4 };

    /// The system object; null until the platform package provides it.
    static P<ISystem> global;

    virtual uint32_t getCurrentProcessId() = 0;
    /// The system's name and version, for reports.
    virtual String getOSName() = 0;
    virtual void getMemoryStatus(MemoryStatus& status) = 0;
    virtual int getProcessorCount() = 0;
    /// Lives as long as the system object; called after a work cycle that handled messages
    /// or actions, and while the message loop waits.
    virtual IdleCallbackList& getIdleCallbacks() = 0;
    /// Opens an http, https or mailto address, or a file or folder, with the desktop's
    /// handler for it. Throws CURITypeNotSupportedError for other URIs and CFileError for
    /// programs and launchers, which are never started this way.
    virtual void openWithShell(const IURI* uri) = 0;

    /// Keeps a reference to `object` under the type name (matched without regard to case).
    virtual void addSubSystem(const String& typeName, IBase* object) = 0;
    virtual bool removeSubSystem(const String& typeName, const IBase* object) = 0;
    /// The earliest added sub-system of the type. Throws CNoSuchObjectError without one.
    virtual P<IBase> getSubSystem(const String& typeName) = 0;
    /// As getSubSystem, null without one.
    virtual P<IBase> findSubSystem(const String& typeName) = 0;
    /// In the order of adding; the null string enumerates every type.
    virtual P<IEnum> enumSubSystems(const String& typeName) = 0;
    /// The running program's file.
    virtual P<IURI> getProgramURI() = 0;

    /// Null when the folder has no location.
    virtual P<IURI> getLocalAppDataFolder() = 0;
    virtual P<IURI> getDesktopFolder() = 0;
    virtual String getUserName() = 0;
    /// Music, videos and pictures fall back to the documents folder; null when even that
    /// has no location.
    virtual P<IURI> getSpecialFolder(int kind) = 0;
    /// The operating system's own folder.
    virtual P<IURI> getWindowsFolder() = 0;
    virtual P<IURI> getTempFolder() = 0;
    /// A new empty file "<prefix><8 hex digits><suffix>" in the temporary folder.
    virtual P<IURI> createTempFile(const String& prefix, const String& suffix) = 0;
    /// A new empty file "<prefix><8 hex digits><suffix>" in `folder`, readable and writable
    /// by the user alone.
    virtual P<IURI> createUniqueFile(const IURI* folder, const String& prefix,
                                     const String& suffix) = 0;
    virtual P<IURI> createTempFolder(const String& prefix, const String& suffix) = 0;
    /// A new folder "<prefix><8 hex digits><suffix>/" in `folder`, open to the user alone.
    virtual P<IURI> createUniqueFolder(const IURI* folder, const String& prefix,
                                       const String& suffix) = 0;
    /// What ends a line in the system's text files.
    virtual String getLineSeparator() = 0;

    /// False for folders.
    virtual bool fileExists(const IURI* uri) = 0;
    virtual bool folderExists(const IURI* uri) = 0;
    /// Throws CFileNotFoundError for the URI when the file is not there.
    virtual uint64_t getFileSize(const IURI* uri) = 0;
    /// Without `overwrite` an existing destination is an error. A failed move leaves the
    /// destination as it was. Throws CInvalidArgError for a URI without a path and
    /// CFileError for a failure.
    virtual void moveFile(const IURI* source, const IURI* destination, bool overwrite) = 0;
    virtual void moveFolder(const IURI* source, const IURI* destination, bool overwrite) = 0;
    virtual void copyFile(const IURI* source, const IURI* destination, bool overwrite) = 0;
    /// The deletions answer true when the item was deleted and false when it was not there
    /// (or the URI names no local file); other failures throw CError.
    virtual bool deleteFile(const IURI* uri) = 0;
    /// Moves the file to the desktop's trash.
    virtual bool recycleFile(const IURI* uri) = 0;
    virtual bool deleteEmptyFolder(const IURI* uri) = 0;
    /// Links inside the tree are removed, never followed.
    virtual bool deleteFolderTree(const IURI* uri) = 0;
    virtual bool recycleFolder(const IURI* uri) = 0;
    /// Creates the missing ancestors too. Throws CError when the folder cannot be made, or
    /// when it existed before and `failIfExists` is set.
    virtual void createFolder(const IURI* uri, bool failIfExists) = 0;

    /// Runs the GUI thread's loop until a quit is requested; returns at once after one.
    virtual void runMessageLoop() = 0;
    /// Queues `object` (retained) to run in the next work cycle; an object that is not an
    /// IAction is dropped without running.
    virtual void postAction(IBase* object) = 0;
    /// Blocks the thread; no messages are handled meanwhile.
    virtual void sleep(int milliseconds) = 0;
    /// Ends the message loop after its current pass; may be called from any thread.
    virtual void requestQuit() = 0;
    virtual bool isQuitRequested() = 0;
    /// The program's exit code, 0 until set; the system object does not use it.
    virtual void setExitCode(int code) = 0;
    virtual int getExitCode() = 0;

    /// Milliseconds since 1900 UTC as of the start, advancing monotonically.
    virtual int64_t getTickCount() = 0;
    virtual int64_t getCurrentTime() = 0;
    virtual void getLocalDateTimeFromMs(DateTime& result, int64_t milliseconds) = 0;
    virtual void getLocalDateTime(DateTime& result, int64_t time) = 0;
    virtual void getUTCDateTimeFromMs(DateTime& result, int64_t milliseconds) = 0;
    virtual void getUTCDateTime(DateTime& result, int64_t time) = 0;
    /// The current zone's standard offset east of UTC, in microseconds, daylight saving
    /// excluded.
    virtual int64_t getTimeZoneOffset() = 0;
    /// The offset in force at the UTC time `time`, daylight saving included.
    virtual int64_t getTimeZoneOffsetAt(int64_t time) = 0;
    virtual int64_t utcToLocal(int64_t time) = 0;
    /// A local time that occurs twice (the clock was set back) is read with the offset in
    /// force after the change; one that was skipped with the offset in force before it.
    virtual int64_t localToUTC(int64_t time) = 0;

    /// The native path of a local file URI; other URIs give their text with
    /// `keepOtherURIs`, else the empty string.
    virtual String uriToPath(const IURI* uri, bool keepOtherURIs) = 0;
    virtual P<IURI> pathToURI(const String& path) = 0;
};

} // namespace tovu
