/*
 * Holds the disk and shell helpers for the whole process and registers the tool's settings. The
 * shared settings must exist before startup(), which otherwise throws with the helpers already
 * taken; shutdown() releases them.
 */
#include "tools/autostel/CAutostelGlobals.h"

#include "tools/common/CSharedGlobals.h"
#include "tools/common/CToolError.h"
#include "tools/common/PluginInterfaces.h"
#include "tools/common/TQvRef.h"

namespace autostel {

namespace {

qv::TQvRef<qv::IDiskHelper> globalDiskHelper;
qv::TQvRef<qv::IShellHelper> globalShellHelper;

void registerBool(qv::IOptions& options, const wchar_t* name, bool defaultValue)
{
    if (FAILED(options.RegisterBool(name, defaultValue)))
        throw qv::CToolError(std::wstring(L"The setting ") + name + L" cannot be registered.");
}

} // namespace

void CAutostelGlobals::startup()
{
    globalDiskHelper = qv::getDiskHelper();
    globalShellHelper = qv::getShellHelper();
    qv::IOptions* options = qv::CSharedGlobals::options();
    if (options == nullptr)
        throw qv::CToolError(L"The settings were not started.");
    registerBool(*options, kSkipBadSetting, true);
    registerBool(*options, kOnGuardSetting, false);
    for (const wchar_t* section : kSectionSettings)
        registerBool(*options, section, false);
    // Loading follows the last registration, so all of the tool's names and defaults are known by
    // then.
    options->Load();
}

void CAutostelGlobals::shutdown() noexcept
{
    globalDiskHelper.reset();
    globalShellHelper.reset();
}

qv::IDiskHelper* CAutostelGlobals::diskHelper() noexcept
{
    // The pointer is borrowed: the global keeps the reference, so callers must not use it after
    // shutdown().
    return globalDiskHelper.get();
}

qv::IShellHelper* CAutostelGlobals::shellHelper() noexcept
{
    return globalShellHelper.get();
}

} // namespace autostel
