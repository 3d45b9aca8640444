/*
 * Offers system queries and text helpers, and starts web addresses and the updater through the
 * shell. The interface methods take raw pointers, deal with null and bound the lengths they read,
 * then leave the decisions to static functions that work on plain values: windowsKind,
 * isWebAddress and sizeText ask the system nothing, so they give the same answer for the same
 * arguments. Methods that return text report a failure as an empty string, the ones that start
 * something as an HRESULT.
 */
#include "tools/assistix/CHelper.h"

#include "tools/assistix/COptions.h"
#include "tools/common/ExceptionResult.h"
#include "tools/common/ModulePaths.h"
#include "tools/common/TextConvert.h"

#include <shellapi.h>

#include <algorithm>
#include <cmath>
#include <cwchar>

namespace assistix {

namespace {

constexpr size_t kMaxUrlLength = 2048;
constexpr size_t kMaxIconLocation = 1024;

struct Version
{
    // The defaults describe an NT system of version 0.0, which windowsKind maps to
    // kWindowsUnknown; systemVersion returns them when it can't ask the system.
    DWORD platform = 2;
    DWORD major = 0;
    DWORD minor = 0;
};

/// The true version: GetVersionEx answers what the program's manifest declares.
Version systemVersion()
{
    using RtlGetVersionFunction = LONG(WINAPI*)(OSVERSIONINFOW*);
    OSVERSIONINFOW info{};
    // RtlGetVersion uses the size to tell which form of the structure it gets, so it must be set
    // before the call.
    info.dwOSVersionInfoSize = sizeof(info);
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    const auto rtlGetVersion = ntdll != nullptr
        ? reinterpret_cast<RtlGetVersionFunction>(
            reinterpret_cast<void (*)()>(GetProcAddress(ntdll, "RtlGetVersion")))
        : nullptr;
    if (rtlGetVersion == nullptr || rtlGetVersion(&info) != 0)
        return {};
    return {info.dwPlatformId, info.dwMajorVersion, info.dwMinorVersion};
}

std::wstring withBackslash(std::wstring folder)
{
    if (!folder.empty() && folder.back() != L'\\')
        folder += L'\\';
    return folder;
}

/// The file and index parts of "file,index"; a part after the last comma that is no number
/// belongs to the file.
std::pair<std::wstring, int> splitIconLocation(std::wstring_view location)
{
    location = qv::trim(location.substr(0, std::min(location.size(), kMaxIconLocation)));
    const size_t comma = location.find_last_of(L',');
    if (comma != std::wstring_view::npos) {
        // "app.dll,-5" gives "app.dll" and -5, while "a,b.ico" stays whole with index 0. When the
        // number is empty or longer than 12 characters, wcstoll isn't called and end stays null,
        // which also keeps the text whole. Twelve characters hold every int ("-2147483648" has 11)
        // and can't overflow a long long.
        const std::wstring number(qv::trim(location.substr(comma + 1)));
        wchar_t* end = nullptr;
        const long long index =
            number.empty() || number.size() > 12 ? 0 : std::wcstoll(number.c_str(), &end, 10);
        if (end != nullptr && *end == L'\0' && index >= INT_MIN && index <= INT_MAX)
            return {std::wstring(qv::trim(location.substr(0, comma))), static_cast<int>(index)};
    }
    return {std::wstring(location), 0};
}

std::wstring userDecimalSeparator()
{
    wchar_t separator[8] = {};
    if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, separator, 8) == 0)
        return L".";
    return separator;
}

} // namespace

CHelper::CHelper() : TQvInterfaced(L"assistix::CHelper") {}

// The tests run from old to new, and each relies on those before it: once major versions below 5
// and 5.0 are gone, a major of 5 leaves 5.1 for XP and the rest for Server 2003. NT 4 counts as
// kWindows2000, and 6.1 or higher as kWindows7OrLater.
int CHelper::windowsKind(DWORD platform, DWORD major, DWORD minor) noexcept
{
    if (platform == VER_PLATFORM_WIN32_WINDOWS)
        return major == 4 && minor >= 90 ? qv::kWindowsMe : qv::kWindows9x;
    if (platform != VER_PLATFORM_WIN32_NT || major == 0)
        return qv::kWindowsUnknown;
    if (major < 5 || (major == 5 && minor == 0))
        return qv::kWindows2000;
    if (major == 5)
        return minor == 1 ? qv::kWindowsXP : qv::kWindowsServer2003;
    if (major == 6 && minor == 0)
        return qv::kWindowsVista;
    return qv::kWindows7OrLater;
}

bool CHelper::isWebAddress(std::wstring_view url) noexcept
{
    if (url.empty() || url.size() > kMaxUrlLength)
        return false;
    for (const wchar_t c : url) {
        if (c < 0x20 || c == 0x7F)
            return false;
    }
    const auto startsWith = [url](std::wstring_view scheme) {
        return url.size() > scheme.size()
            && qv::equalsIgnoreAsciiCase(url.substr(0, scheme.size()), scheme);
    };
    return startsWith(L"http://") || startsWith(L"https://") || startsWith(L"mailto:");
}

// Picks the largest unit that leaves at least 1 before the point, but none below smallestUnit,
// then spends what digits leaves after the integer part on decimals. Arguments out of range are
// clamped and a negative size counts as 0.
std::wstring CHelper::sizeText(int digits, std::wstring_view separator, int64_t bytes, int decimals,
                               int smallestUnit, std::wstring_view decimalSeparator)
{
    static constexpr const wchar_t* kUnits[] = {L"bytes", L"KB", L"MB", L"GB", L"TB"};
    constexpr int kLastUnit = 4;
    const uint64_t count = bytes > 0 ? static_cast<uint64_t>(bytes) : 0;
    digits = std::clamp(digits, 1, 20);
    decimals = std::clamp(decimals, 0, 9);
    int unit = std::clamp(smallestUnit, 0, kLastUnit);
    // Each unit is 10 bits. For 1536 bytes, 1536 >> 10 is 1, so the unit becomes KB; 1536 >> 20 is
    // 0, so it stays there.
    while (unit < kLastUnit && count >> (10 * (unit + 1)) != 0)
        ++unit;

    // Whole bytes are written exactly, without decimals and whatever digits says.
    if (unit == 0)
        return std::to_wstring(count) + std::wstring(separator) + kUnits[0];
    std::wstring result;
    for (;;) {
        const double value = static_cast<double>(count) / std::pow(1024.0, unit);
        // A value below 1 occurs when smallestUnit is larger than the size needs. Its leading 0
        // counts as one digit, and log10 is never asked for 0.
        const int integerDigits =
            value < 1 ? 1 : static_cast<int>(std::floor(std::log10(value))) + 1;
        // With digits 3 and decimals 2, 1536 bytes are 1.5 KB: one integer digit leaves two
        // decimals, "1.50". For 1048500 bytes, 1023.93 KB has four integer digits, so no decimals
        // are shown and the text is "1024"; the loop goes on to MB and gives "1.00".
        const int shown = std::clamp(digits - integerDigits, 0, decimals);
        wchar_t text[64];
        std::swprintf(text, 64, L"%.*f", shown, value);
        result = text;
        // 1023.9 KB rounds to 1024: that is 1 MB.
        if (unit == kLastUnit || std::wcstod(text, nullptr) < 1024.0)
            break;
        ++unit;
    }
    // The user's separator goes in only after the loop, because wcstod has to read the text with
    // the point that swprintf wrote.
    if (const size_t dot = result.find(L'.'); dot != std::wstring::npos)
        result.replace(dot, 1, decimalSeparator);
    return result + std::wstring(separator) + kUnits[unit];
}

int CHelper::GetWindowsKind() noexcept
{
    const Version version = systemVersion();
    return windowsKind(version.platform, version.major, version.minor);
}

HRESULT CHelper::OpenURL(const wchar_t* url) noexcept
{
    // Reading one character past the limit makes an overlong address fail the length check instead
    // of being cut and accepted. The check must come before ShellExecuteW, which would open files
    // and programs just as well.
    if (url == nullptr || !isWebAddress(std::wstring_view(url, wcsnlen(url, kMaxUrlLength + 1))))
        return E_INVALIDARG;
    const auto result = reinterpret_cast<INT_PTR>(
        ShellExecuteW(nullptr, L"open", url, nullptr, nullptr, SW_SHOWNORMAL));
    // ShellExecuteW returns a value above 32 on success; smaller ones are error codes.
    return result > 32 ? S_OK : E_FAIL;
}

qv::CQvString CHelper::GetWindowsFolder() noexcept
{
    try {
        wchar_t folder[MAX_PATH + 1];
        const UINT length = GetWindowsDirectoryW(folder, MAX_PATH);
        // On success the length leaves out the closing null. If the buffer is too small, the call
        // returns the size it needs, so a length of MAX_PATH or more means that the buffer holds
        // no usable path.
        return length > 0 && length < MAX_PATH ? withBackslash(std::wstring(folder, length))
                                               : std::wstring();
    } catch (...) {
        return {};
    }
}

qv::CQvString CHelper::GetSystemFolder() noexcept
{
    try {
        wchar_t folder[MAX_PATH + 1];
        const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
        return length > 0 && length < MAX_PATH ? withBackslash(std::wstring(folder, length))
                                               : std::wstring();
    } catch (...) {
        return {};
    }
}

int CHelper::GetIconIndex(const wchar_t* iconLocation) noexcept
{
    try {
        return iconLocation != nullptr ? splitIconLocation(iconLocation).second : 0;
    } catch (...) {
        return 0;
    }
}

qv::CQvString CHelper::GetIconFile(const wchar_t* iconLocation) noexcept
{
    try {
        if (iconLocation == nullptr)
            return {};
        std::wstring file = splitIconLocation(iconLocation).first;
        // The quotes go after the index was split off, as in "C:\a b.dll",3, and before the
        // variables are expanded.
        if (file.size() >= 2 && file.front() == L'"' && file.back() == L'"')
            file = file.substr(1, file.size() - 2);
        std::wstring expanded(32768, L'\0');
        const DWORD length = ExpandEnvironmentStringsW(file.c_str(), expanded.data(),
                                                       static_cast<DWORD>(expanded.size()));
        // This length includes the closing null, hence the - 1. On failure, or when the result
        // doesn't fit, the file keeps its unexpanded text.
        if (length > 0 && length <= expanded.size())
            file.assign(expanded.c_str(), length - 1);
        return file;
    } catch (...) {
        return {};
    }
}

qv::CQvString CHelper::FormatSize(int digits, const wchar_t* separator, int64_t bytes, int decimals,
                                  int smallestUnit, int flags) noexcept
{
    try {
        // No flags are defined here: any value but 0 gives an empty text.
        if (flags != 0)
            return {};
        const std::wstring_view between = separator != nullptr
            ? std::wstring_view(separator, wcsnlen(separator, 16))
            : std::wstring_view();
        return sizeText(digits, between, bytes, decimals, smallestUnit, userDecimalSeparator());
    } catch (...) {
        return {};
    }
}

HRESULT CHelper::RunLiveUpdate() noexcept
{
    return qv::guardedResult(L"CHelper::RunLiveUpdate", [&]() -> HRESULT {
        const std::wstring folder = qv::programFolder();
        const std::wstring updater = folder + L"renovo.exe";
        // A missing updater gets its own error code here; the shell's failures below all become
        // E_FAIL.
        if (!qv::fileExists(updater))
            return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
        const auto result = reinterpret_cast<INT_PTR>(ShellExecuteW(
            nullptr, nullptr, updater.c_str(), nullptr, folder.c_str(), SW_SHOWNORMAL));
        return result > 32 ? S_OK : E_FAIL;
    });
}

HRESULT CHelper::PrepareUpdateInstall() noexcept
{
    // Programs started after the update read what was set before it.
    return COptions::saveShared();
}

} // namespace assistix
