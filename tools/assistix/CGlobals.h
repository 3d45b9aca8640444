// IGlobals of assistix.dll: the product's names and addresses, built in; the installer (or an
// administrator) may set the version, the addresses, the status text and the help file as values
// of the product key under HKEY_CURRENT_USER or HKEY_LOCAL_MACHINE.
#pragma once

#include "tools/common/IGlobals.h"
#include "tools/common/TQvInterfaced.h"

#include <string>

namespace assistix {

class CGlobals : public qv::TQvInterfaced<qv::IGlobals>
{
public:
    /// The product key below HKEY_CURRENT_USER and HKEY_LOCAL_MACHINE.
    static constexpr const wchar_t* kProductKey = L"Software\\Pendravel\\Quenthalix";
    static constexpr size_t kMaxValueLength = 2048;

    CGlobals();

    qv::CQvString STDMETHODCALLTYPE GetCompanyName() noexcept override;
    qv::CQvString STDMETHODCALLTYPE GetProgramName() noexcept override;
    qv::CQvString STDMETHODCALLTYPE GetProgramVersion() noexcept override;
    qv::CQvString STDMETHODCALLTYPE GetRegistryPath() noexcept override;
    qv::CQvString STDMETHODCALLTYPE GetNewVersionURL() noexcept override;
    qv::CQvString STDMETHODCALLTYPE GetProgramWebSite() noexcept override;
    qv::CQvString STDMETHODCALLTYPE GetCompanyWebSite() noexcept override;
    qv::CQvString STDMETHODCALLTYPE GetContactSupportURL() noexcept override;
    qv::CQvString STDMETHODCALLTYPE GetLiveUpdateURL() noexcept override;
    qv::CQvString STDMETHODCALLTYPE GetStatusBarText() noexcept override;
    qv::CQvString STDMETHODCALLTYPE GetHelpFile() noexcept override;

private:
    static qv::CQvString fixed(const wchar_t* text) noexcept;
    /// The product key's value `name` (current user first), else `builtIn`.
    static qv::CQvString setting(const wchar_t* name, const std::wstring& builtIn) noexcept;
};

} // namespace assistix
