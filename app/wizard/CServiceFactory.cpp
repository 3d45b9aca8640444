#include "app/wizard/CServiceFactory.h"

#include "app/core/CSleevixApp.h"
#include "app/wizard/CStandAloneWizard.h"
#include "app/wizard/CTmlInetManager.h"

namespace slx {

void CServiceFactory::Install()
{
    static CServiceFactory factory;
    CSleevixApp::SetServiceFactory(&factory);
}

std::unique_ptr<IWizard> CServiceFactory::CreateWizard()
{
    return std::make_unique<CStandAloneWizard>();
}

tovu::P<IInetManager> CServiceFactory::CreateInetManager(
    wxWindow* parent, const tovu::String& product, const tovu::String& version,
    const tovu::String& edition, const tovu::String& language, const tovu::String& registryKey,
    const tovu::String& baseFolder)
{
    return CTmlInetManager::Create(parent, product, version, edition, language, registryKey,
                                   baseFolder);
}

} // namespace slx
