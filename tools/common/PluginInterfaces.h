// The client side of the plug-in protocol: a library's export "GetInstance" answers an interface for
// a GUID string; each interface is asked once per module and cached, a failure included.
#pragma once

#include "tools/common/IAbout.h"
#include "tools/common/IAutoruns.h"
#include "tools/common/IDiskHelper.h"
#include "tools/common/IGlobals.h"
#include "tools/common/IHelper.h"
#include "tools/common/ILocalizer.h"
#include "tools/common/IOptions.h"
#include "tools/common/IShellDialogsHelper.h"
#include "tools/common/IShellHelper.h"
#include "tools/common/ISimpleProgress.h"

#include <windows.h>

#include <cstdint>
#include <string_view>

namespace qv {

/// The export of every plug-in library: the interface for `guidString` (NUL-terminated ASCII),
/// or null. The pointer carries no reference for the caller; the library keeps the object alive
/// until it is unloaded.
using GetInstanceFunction = void*(WINAPI*)(const char* guidString, int32_t flags);

/// The interface of `cache`, asking the library the first time only: a failure (library not
/// loadable, no "GetInstance", null answer) is cached too and gives null at once afterwards.
void* getPluginInterface(void*& cache, std::wstring_view libraryName, const char* guidString,
                         int32_t flags) noexcept;
/// When `pluginInterface` is null: shows the load-failure message naming `name` and ends the process.
void checkPluginInterface(void* pluginInterface, std::wstring_view name);

/// The module's cached interfaces; a missing one ends the process with the load-failure message.
IHelper* getHelper();
IDiskHelper* getDiskHelper();
IOptions* getOptions();
IGlobals* getGlobals();
IShellHelper* getShellHelper();
IShellDialogsHelper* getShellDialogsHelper();
ILocalizer* getLocalizer();
IAbout* getAbout();
ISimpleProgress* getSimpleProgress();
IAutoruns* getAutoruns();

/// The module's globals interface, or null when it cannot be had (no message, no end).
IGlobals* tryGetGlobals() noexcept;

/// For typed getters of further interfaces: `Interface` names its library, GUID string and
/// failure name as static members.
template <typename Interface>
Interface* requirePluginInterface(void*& cache)
{
    void* pluginInterface =
        getPluginInterface(cache, Interface::kLibraryName, Interface::kGuidString, 0);
    checkPluginInterface(pluginInterface, Interface::kFailureName);
    return static_cast<Interface*>(pluginInterface);
}

} // namespace qv
