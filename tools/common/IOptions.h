// assistix.dll: a set of named settings stored in the registry.
#pragma once

#include "tools/common/CQvString.h"
#include "tools/common/GuidText.h"

#include <windows.h>
#include <unknwn.h>

namespace qv {

/// A registered name answers its default until a value is loaded or set; Save writes every
/// value under the location. A name registered after Load takes its stored value.
struct IOptions : IUnknown
{
    static constexpr char kGuidString[] = "{6D84DC42-1982-4CEE-A37E-5DF3BD71C1AD}";
    static constexpr GUID kIid = guidFromText(kGuidString);
    static constexpr const wchar_t* kLibraryName = L"assistix.dll";
    static constexpr const wchar_t* kFailureName = L"assistix.dll::Options";

    virtual HRESULT STDMETHODCALLTYPE SetLocation(HKEY rootKey,
                                                  const wchar_t* keyPath) noexcept = 0;
    /// A missing key leaves every value as it is; a value of the wrong type is ignored.
    virtual HRESULT STDMETHODCALLTYPE Load() noexcept = 0;
    virtual HRESULT STDMETHODCALLTYPE Save() noexcept = 0;
    virtual HRESULT STDMETHODCALLTYPE RegisterBool(const wchar_t* name,
                                                   bool defaultValue) noexcept = 0;
    virtual HRESULT STDMETHODCALLTYPE RegisterString(const wchar_t* name,
                                                     const wchar_t* defaultValue) noexcept = 0;
    /// An unregistered name is registered with the value.
    virtual HRESULT STDMETHODCALLTYPE SetBool(const wchar_t* name, bool value) noexcept = 0;
    /// Empty for an unregistered name.
    virtual CQvString STDMETHODCALLTYPE GetString(const wchar_t* name) noexcept = 0;
    /// False for an unregistered name.
    virtual bool STDMETHODCALLTYPE GetBool(const wchar_t* name) noexcept = 0;
};

} // namespace qv
