// How a module reports errors (its run mode), the reports themselves and the list of live
// interface objects whose leftovers are reported when the module ends.
#pragma once

#include <string>
#include <string_view>

namespace qv {

enum class RunMode {
    NotComputed = 0,
    ShowMessage = 1,
    Silent = 2,
    DebugLog = 3,
};

class CDiagnostics
{
public:
    /// Computed once per module: "-debug" as the first parameter (any letter case) gives
    /// DebugLog, else an attached debugger gives MessageBox, else Silent.
    static RunMode runMode() noexcept;
    static bool isDebugLogMode() noexcept;
    static bool isSilentMode() noexcept;
    static bool isDebuggerAttached() noexcept;

    /// One report, "hh:nn:ss:zzz: message": nothing when silent, a line of "debug.log" in debug-log
    /// mode, else a topmost error box without owner.
    static void reportError(std::wstring_view message) noexcept;
    /// Appends `text` and CR LF to "debug.log" in the program's folder; a file that can be
    /// neither opened nor created is skipped silently.
    static void appendToDebugLog(std::wstring_view text) noexcept;
    /// The folder of the running program file with a trailing backslash, cached.
    static std::wstring logFolder();

    /// Adds a live interface object's class name; nothing when silent.
    static void registerInterfaceObject(std::wstring_view className) noexcept;
    /// Removes the first occurrence; false when silent, without a list or when absent.
    static bool unregisterInterfaceObject(std::wstring_view className) noexcept;
    /// The live names; empty when silent.
    static size_t liveInterfaceCount() noexcept;
    static bool hasLiveInterfaceList() noexcept;

    /// Part of the module's start and end (see CSharedMemory).
    static void initialize() noexcept;
    /// Reports unreleased interfaces and frees the list.
    static void finalize() noexcept;
    static void clearLogFolder() noexcept;
};

} // namespace qv
