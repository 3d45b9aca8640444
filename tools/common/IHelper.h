// assistix.dll: general services of the product (system kind and folders, icon locations, sizes,
// web addresses, the live updater).
#pragma once

#include "tools/common/CQvString.h"
#include "tools/common/GuidText.h"

#include <unknwn.h>

#include <cstdint>

namespace qv {

/// Answers of IHelper::GetWindowsKind.
enum WindowsKind : int {
    kWindowsUnknown = 0,
    kWindows9x = 1,
    kWindowsMe = 2,
    kWindows2000 = 3,
    kWindowsXP = 4,
    kWindowsServer2003 = 5,
    kWindowsVista = 6,
    kWindows7OrLater = 7,
};

struct IHelper : IUnknown
{
    static constexpr char kGuidString[] = "{5C9ABD04-59E8-4686-8E32-FF648BB7FDD5}";
    static constexpr GUID kIid = guidFromText(kGuidString);
    static constexpr const wchar_t* kLibraryName = L"assistix.dll";
    static constexpr const wchar_t* kFailureName = L"assistix.dll::Helper";

    virtual int STDMETHODCALLTYPE GetWindowsKind() noexcept = 0;
    /// Opens an http, https or mailto address in the browser; other addresses are refused (E_INVALIDARG).
    virtual HRESULT STDMETHODCALLTYPE OpenURL(const wchar_t* url) noexcept = 0;
    /// Ends with a backslash.
    virtual CQvString STDMETHODCALLTYPE GetWindowsFolder() noexcept = 0;
    /// Ends with a backslash.
    virtual CQvString STDMETHODCALLTYPE GetSystemFolder() noexcept = 0;
    /// The icon index of an icon location ("file,index"); 0 without one.
    virtual int STDMETHODCALLTYPE GetIconIndex(const wchar_t* iconLocation) noexcept = 0;
    /// The file of an icon location, unquoted and with environment variables expanded.
    virtual CQvString STDMETHODCALLTYPE GetIconFile(const wchar_t* iconLocation) noexcept = 0;
    /// "1.46 MB": at most `digits` significant digits and `decimals` decimals, unit after
    /// `separator`, units from bytes up to TB (1024-based) but not below `smallestUnit`
    /// (0 bytes, 1 KB, 2 MB, ...); `flags` must be 0.
    virtual CQvString STDMETHODCALLTYPE FormatSize(int digits, const wchar_t* separator,
                                                   int64_t bytes, int decimals, int smallestUnit,
                                                   int flags) noexcept = 0;
    /// Starts the live updater "renovo.exe" of the program's folder.
    virtual HRESULT STDMETHODCALLTYPE RunLiveUpdate() noexcept = 0;
    /// Called by the live updater right before it replaces files.
    virtual HRESULT STDMETHODCALLTYPE PrepareUpdateInstall() noexcept = 0;
};

} // namespace qv
