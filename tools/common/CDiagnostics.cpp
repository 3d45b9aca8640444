/*
 * Chooses once how errors are shown and sends reports that way: to nobody, to a log file or to a
 * message box. The mode also decides whether the list of live interface names exists: initialize
 * creates it unless the mode is silent, objects add and remove their names, and finalize reports
 * what is left. The noexcept methods swallow exceptions, so a failing report doesn't disturb its
 * caller.
 */
#include "tools/common/CDiagnostics.h"

#include "tools/common/CommandLine.h"
#include "tools/common/ModulePaths.h"
#include "tools/common/TextConvert.h"
#include "tools/common/TextFormat.h"

#include <windows.h>

#include <cwchar>
#include <vector>

namespace qv {

namespace {

// Plain pointers: the unit starts before and ends after every other static object of the module,
// so its own state must need no construction or destruction of its own.
RunMode cachedRunMode = RunMode::NotComputed;
// Null until logFolder is first called, and again after clearLogFolder.
std::wstring* cachedLogFolder = nullptr;
std::vector<std::wstring>* liveInterfaces = nullptr;

std::wstring timeStamp()
{
    SYSTEMTIME now{};
    GetLocalTime(&now);
    wchar_t text[16];
    // Twelve characters and the null fit the 16, for example "09:05:07:042".
    std::swprintf(text, 16, L"%02u:%02u:%02u:%03u", now.wHour, now.wMinute, now.wSecond,
                  now.wMilliseconds);
    return text;
}

} // namespace

RunMode CDiagnostics::runMode() noexcept
{
    if (cachedRunMode == RunMode::NotComputed) {
        bool debugParameter = false;
        try {
            const std::vector<std::wstring> parameters = commandLineParameters();
            debugParameter =
                parameters.size() > 1 && equalsIgnoreAsciiCase(parameters[1], L"-debug");
        } catch (...) {
        }
        // The parameter wins over an attached debugger. Parameters that can't be read count as no
        // "-debug".
        if (debugParameter)
            cachedRunMode = RunMode::DebugLog;
        else if (isDebuggerAttached())
            cachedRunMode = RunMode::ShowMessage;
        else
            cachedRunMode = RunMode::Silent;
    }
    return cachedRunMode;
}

bool CDiagnostics::isDebugLogMode() noexcept
{
    return runMode() == RunMode::DebugLog;
}

bool CDiagnostics::isSilentMode() noexcept
{
    return runMode() == RunMode::Silent;
}

bool CDiagnostics::isDebuggerAttached() noexcept
{
    using IsDebuggerPresentFunction = BOOL(WINAPI*)();
    // GetModuleHandleW adds no reference, so there is nothing to free.
    const HMODULE kernel = GetModuleHandleW(L"kernel32");
    if (kernel == nullptr)
        return false;
    const auto isDebuggerPresent = reinterpret_cast<IsDebuggerPresentFunction>(
        reinterpret_cast<void (*)()>(GetProcAddress(kernel, "IsDebuggerPresent")));
    return isDebuggerPresent != nullptr && isDebuggerPresent();
}

void CDiagnostics::reportError(std::wstring_view message) noexcept
{
    // Tested first, so a silent module doesn't even format the text.
    if (isSilentMode())
        return;
    try {
        const std::wstring text = formatText(L"%s: %s", {timeStamp(), message});
        if (isDebugLogMode())
            appendToDebugLog(text);
        else
            MessageBoxW(nullptr, text.c_str(), L"Error", MB_TOPMOST | MB_ICONERROR);
    } catch (...) {
    }
}

void CDiagnostics::appendToDebugLog(std::wstring_view text) noexcept
{
    try {
        const std::wstring path = logFolder() + L"debug.log";
        // Readers may open the log while a line is written, but a second writer may not: its open
        // fails and its line is dropped.
        HANDLE file = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            file = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                               CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            return;
        const std::string line = toUtf8(text) + "\r\n";
        DWORD written = 0;
        // INVALID_SET_FILE_POINTER can also be the low half of a real position in a huge file; the
        // last error tells the two apart.
        if (SetFilePointer(file, 0, nullptr, FILE_END) != INVALID_SET_FILE_POINTER
            || GetLastError() == NO_ERROR)
            WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
        CloseHandle(file);
    } catch (...) {
    }
}

std::wstring CDiagnostics::logFolder()
{
    if (cachedLogFolder == nullptr)
        cachedLogFolder = new std::wstring(programFolder());
    return *cachedLogFolder;
}

void CDiagnostics::registerInterfaceObject(std::wstring_view className) noexcept
{
    if (liveInterfaces == nullptr || isSilentMode())
        return;
    try {
        // When memory runs out the name is just missing from the list, and the object itself is
        // not affected.
        liveInterfaces->emplace_back(className);
    } catch (...) {
    }
}

bool CDiagnostics::unregisterInterfaceObject(std::wstring_view className) noexcept
{
    if (isSilentMode() || liveInterfaces == nullptr)
        return false;
    for (auto name = liveInterfaces->begin(); name != liveInterfaces->end(); ++name) {
        if (*name == className) {
            // A name is listed once per live object, so one removal takes out one entry and leaves
            // the duplicates.
            liveInterfaces->erase(name);
            return true;
        }
    }
    return false;
}

size_t CDiagnostics::liveInterfaceCount() noexcept
{
    return liveInterfaces == nullptr ? 0 : liveInterfaces->size();
}

bool CDiagnostics::hasLiveInterfaceList() noexcept
{
    return liveInterfaces != nullptr;
}

void CDiagnostics::initialize() noexcept
{
    if (!isSilentMode()) {
        try {
            if (liveInterfaces == nullptr)
                liveInterfaces = new std::vector<std::wstring>();
        } catch (...) {
        }
    }
}

void CDiagnostics::finalize() noexcept
{
    // Must run before clearLogFolder: in debug-log mode the report asks for logFolder, which would
    // allocate the cached string anew.
    if (!isSilentMode() && liveInterfaces != nullptr && !liveInterfaces->empty()) {
        try {
            std::wstring names;
            for (const std::wstring& name : *liveInterfaces)
                names += (names.empty() ? L"" : L"\r\n") + name;
            reportError(formatText(
                L"Problem detected: at least %d interface(s) were not properly released: %s%s",
                {static_cast<long long>(liveInterfaces->size()), L"\r\n\r\n", names}));
        } catch (...) {
        }
    }
    delete liveInterfaces;
    // With null here, later registrations are ignored and initialize can build a new list.
    liveInterfaces = nullptr;
}

void CDiagnostics::clearLogFolder() noexcept
{
    // The folder is computed again if logFolder is called after this.
    delete cachedLogFolder;
    cachedLogFolder = nullptr;
}

} // namespace qv
