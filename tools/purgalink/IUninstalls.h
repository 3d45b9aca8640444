// purgalink.dll: the list of programs registered for uninstallation, and the getter through which
// a tool obtains it.
#pragma once

#include "tools/purgalink/IUninstallItem.h"
#include "tools/common/GuidText.h"
#include "tools/common/PluginInterfaces.h"

#include <unknwn.h>

namespace purgalink {

struct IUninstalls : IUnknown
{
    static constexpr char kGuidString[] = "{D1465CA9-77C6-49DF-929C-4E4D64736F84}";
    static constexpr GUID kIid = qv::guidFromText(kGuidString);
    static constexpr const wchar_t* kLibraryName = L"purgalink.dll";
    static constexpr const wchar_t* kFailureName = L"purgalink.dll::Uninstalls";

    virtual int STDMETHODCALLTYPE GetCount() noexcept = 0;
    /// `*item` becomes null, or for 0 <= index < count the entry with a reference for the caller.
    virtual HRESULT STDMETHODCALLTYPE GetItem(int index, IUninstallItem** item) noexcept = 0;
    virtual HRESULT STDMETHODCALLTYPE Clear() noexcept = 0;
    /// Reads the entries of HKEY_CURRENT_USER, then of HKEY_LOCAL_MACHINE; entries without a display
    /// name and system components are left out.
    virtual HRESULT STDMETHODCALLTYPE Reload() noexcept = 0;
    /// Out of range does nothing.
    virtual HRESULT STDMETHODCALLTYPE Delete(int index) noexcept = 0;
    virtual HRESULT STDMETHODCALLTYPE OpenMarketPlace() noexcept = 0;
    virtual HRESULT STDMETHODCALLTYPE OpenAddRemovePrograms() noexcept = 0;
    virtual HRESULT STDMETHODCALLTYPE OpenWindowsFeatures() noexcept = 0;
};

/// The module's list, asked once from "purgalink.dll"; a missing library or interface ends the
/// process with the load-failure message.
inline IUninstalls* getUninstalls()
{
    static void* cache = nullptr;
    return qv::requirePluginInterface<IUninstalls>(cache);
}

} // namespace purgalink
