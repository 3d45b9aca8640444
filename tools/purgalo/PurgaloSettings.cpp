/*
 * Holds the tool's disk and shell helpers between startSettings and stopSettings, which WinMain
 * hands over as start and stop hooks, and registers the section and hide-updates options, all with
 * the default false.
 */
#include "tools/purgalo/PurgaloSettings.h"

#include "tools/common/CSharedGlobals.h"
#include "tools/common/PluginInterfaces.h"
#include "tools/common/TQvRef.h"

namespace purgalo {

namespace {

qv::TQvRef<qv::IDiskHelper> diskHelper;
qv::TQvRef<qv::IShellHelper> shellHelper;

} // namespace

void startSettings()
{
    diskHelper = qv::getDiskHelper();
    shellHelper = qv::getShellHelper();
    qv::IOptions* options = qv::CSharedGlobals::options();
    for (const wchar_t* section : kSectionSettings)
        options->RegisterBool(section, false);
    options->RegisterBool(kHideUpdatesSetting, false);
}

void stopSettings() noexcept
{
    diskHelper.reset();
    shellHelper.reset();
}

} // namespace purgalo
