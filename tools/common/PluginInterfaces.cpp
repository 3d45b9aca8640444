/*
 * Fetches interfaces from the plug-in libraries and remembers each answer in a cache variable of
 * its own. A getter passes its cache to requirePluginInterface, which asks getPluginInterface and
 * hands the result to checkPluginInterface, so callers of these getters get a usable pointer or
 * the process ends. tryGetGlobals skips that last check and may return null.
 */
#include "tools/common/PluginInterfaces.h"

#include "tools/common/CLibraryList.h"
#include "tools/common/MainFunctions.h"
#include "tools/common/TextFormat.h"

#include <cstdlib>

namespace qv {

namespace {

/// The failure mark: a fixed address that is neither null nor any interface.
char failureMarkObject;
// A cache has three states: null means not asked yet, this mark means asked and failed, and
// anything else is the interface.
void* const FailureMark = &failureMarkObject;

void* helperCache = nullptr;
void* diskHelperCache = nullptr;
void* optionsCache = nullptr;
void* globalsCache = nullptr;
void* shellHelperCache = nullptr;
void* shellDialogsHelperCache = nullptr;
void* localizerCache = nullptr;
void* aboutCache = nullptr;
void* simpleProgressCache = nullptr;
void* autorunsCache = nullptr;

/// The exit code of a program ended for a missing library or interface.
constexpr int kMissingPluginExitCode = 3;

} // namespace

void* getPluginInterface(void*& cache, std::wstring_view libraryName, const char* guidString,
                         int32_t flags) noexcept
{
    if (cache == FailureMark)
        return nullptr;
    if (cache != nullptr)
        return cache;

    // The failure is recorded before the library is asked, so each early return below leaves it in
    // place. A nested request for the same interface during loading gets null instead of asking
    // again.
    cache = FailureMark;
    const HMODULE module = CLibraryList::global().getModule(libraryName);
    if (module == nullptr)
        return nullptr;
    const auto getInstance = reinterpret_cast<GetInstanceFunction>(
        reinterpret_cast<void (*)()>(GetProcAddress(module, "GetInstance")));
    if (getInstance == nullptr)
        return nullptr;
    void* result = getInstance(guidString, flags);
    // A null answer leaves the mark standing, so the library is not asked a second time.
    if (result != nullptr)
        cache = result;
    return result;
}

void checkPluginInterface(void* pluginInterface, std::wstring_view name)
{
    if (pluginInterface != nullptr)
        return;
    // The box takes its caption from tryGetGlobals, which accepts a missing interface; this also
    // works when the globals are what failed to load.
    showAppMessage(
        formatText(L"An error occurred while loading library %s. \r\n\r\nIt may have been removed. "
                   L"Please reinstall the application. If the problem persists, contact technical "
                   L"support.",
                   {name}),
        MB_ICONERROR);
    // This call does not return, which is why requirePluginInterface can hand out its pointer
    // without another test.
    std::exit(kMissingPluginExitCode);
}

IHelper* getHelper()
{
    return requirePluginInterface<IHelper>(helperCache);
}

IDiskHelper* getDiskHelper()
{
    return requirePluginInterface<IDiskHelper>(diskHelperCache);
}

IOptions* getOptions()
{
    return requirePluginInterface<IOptions>(optionsCache);
}

IGlobals* getGlobals()
{
    return requirePluginInterface<IGlobals>(globalsCache);
}

IShellHelper* getShellHelper()
{
    return requirePluginInterface<IShellHelper>(shellHelperCache);
}

IShellDialogsHelper* getShellDialogsHelper()
{
    return requirePluginInterface<IShellDialogsHelper>(shellDialogsHelperCache);
}

ILocalizer* getLocalizer()
{
    return requirePluginInterface<ILocalizer>(localizerCache);
}

IAbout* getAbout()
{
    return requirePluginInterface<IAbout>(aboutCache);
}

ISimpleProgress* getSimpleProgress()
{
    return requirePluginInterface<ISimpleProgress>(simpleProgressCache);
}

IAutoruns* getAutoruns()
{
    return requirePluginInterface<IAutoruns>(autorunsCache);
}

IGlobals* tryGetGlobals() noexcept
{
    // Shares its cache with getGlobals, so a failure met here is final for both: a later
    // getGlobals ends the process at once.
    return static_cast<IGlobals*>(
        getPluginInterface(globalsCache, IGlobals::kLibraryName, IGlobals::kGuidString, 0));
}

} // namespace qv
