// IHelper of assistix.dll: the system's kind and folders, icon locations, sizes as text, web
// addresses and the live updater.
#pragma once

#include "tools/common/IHelper.h"
#include "tools/common/TQvInterfaced.h"

#include <string>
#include <string_view>

namespace assistix {

class CHelper : public qv::TQvInterfaced<qv::IHelper>
{
public:
    CHelper();

    int STDMETHODCALLTYPE GetWindowsKind() noexcept override;
    HRESULT STDMETHODCALLTYPE OpenURL(const wchar_t* url) noexcept override;
    qv::CQvString STDMETHODCALLTYPE GetWindowsFolder() noexcept override;
    qv::CQvString STDMETHODCALLTYPE GetSystemFolder() noexcept override;
    int STDMETHODCALLTYPE GetIconIndex(const wchar_t* iconLocation) noexcept override;
    qv::CQvString STDMETHODCALLTYPE GetIconFile(const wchar_t* iconLocation) noexcept override;
    qv::CQvString STDMETHODCALLTYPE FormatSize(int digits, const wchar_t* separator, int64_t bytes,
                                               int decimals, int smallestUnit,
                                               int flags) noexcept override;
    HRESULT STDMETHODCALLTYPE RunLiveUpdate() noexcept override;
    HRESULT STDMETHODCALLTYPE PrepareUpdateInstall() noexcept override;

    /// The kind for a system version (platform 1: Windows 9x/Me, 2: NT).
    static int windowsKind(DWORD platform, DWORD major, DWORD minor) noexcept;
    /// Whether `url` is an http, https or mailto address without control characters.
    static bool isWebAddress(std::wstring_view url) noexcept;
    /// The text of a size (see IHelper::FormatSize); `decimalSeparator` from the user's locale.
    static std::wstring sizeText(int digits, std::wstring_view separator, int64_t bytes,
                                 int decimals, int smallestUnit,
                                 std::wstring_view decimalSeparator);
};

} // namespace assistix
