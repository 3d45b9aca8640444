// assistix.dll: the product's names, version and addresses.
#pragma once

#include "tools/common/CQvString.h"
#include "tools/common/GuidText.h"

#include <unknwn.h>

namespace qv {

struct IGlobals : IUnknown
{
    static constexpr char kGuidString[] = "{E3B78765-F359-4D65-86A3-5FE2CA92922E}";
    static constexpr GUID kIid = guidFromText(kGuidString);
    static constexpr const wchar_t* kLibraryName = L"assistix.dll";
    static constexpr const wchar_t* kFailureName = L"assistix.dll::Globals";

    virtual CQvString STDMETHODCALLTYPE GetCompanyName() noexcept = 0;
    virtual CQvString STDMETHODCALLTYPE GetProgramName() noexcept = 0;
    virtual CQvString STDMETHODCALLTYPE GetProgramVersion() noexcept = 0;
    /// A key path below HKEY_CURRENT_USER ending with a backslash.
    virtual CQvString STDMETHODCALLTYPE GetRegistryPath() noexcept = 0;
    virtual CQvString STDMETHODCALLTYPE GetNewVersionURL() noexcept = 0;
    virtual CQvString STDMETHODCALLTYPE GetProgramWebSite() noexcept = 0;
    virtual CQvString STDMETHODCALLTYPE GetCompanyWebSite() noexcept = 0;
    virtual CQvString STDMETHODCALLTYPE GetContactSupportURL() noexcept = 0;
    /// The address of the update index.
    virtual CQvString STDMETHODCALLTYPE GetLiveUpdateURL() noexcept = 0;
    virtual CQvString STDMETHODCALLTYPE GetStatusBarText() noexcept = 0;
    /// The full file name of the product's HTML Help file.
    virtual CQvString STDMETHODCALLTYPE GetHelpFile() noexcept = 0;
};

} // namespace qv
