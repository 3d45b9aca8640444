#include "tools/formkit/KitLocalizer.h"

#include "tools/common/AppLocalizer.h"
#include "tools/common/ModulePaths.h"
#include "tools/common/PluginInterfaces.h"

namespace formkit {

namespace {

bool localizerReady = false;

} // namespace

void translateForm(HWND form) noexcept
{
    try {
        if (!localizerReady) {
            // The host registered and loaded "Language" in the shared settings.
            qv::setupLocalizer(qv::getOptions()->GetString(L"Language").view(),
                               qv::programFolder() + L"Lang", L"");
            localizerReady = true;
        }
        qv::getLocalizer()->TranslateForm(form);
    } catch (...) {
    }
}

} // namespace formkit
