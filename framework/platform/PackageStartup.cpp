#include "framework/platform/PackageStartup.h"

#include "framework/platform/CPackage.h"

#include "framework/core/CPackageManager.h"
#include "framework/core/GlobalInit.h"
#include "framework/core/IPackageManager.h"

namespace tovu {

void initPackageManager()
{
    // Made before any package can create a singleton from another thread.
    getGlobalInitMutex();
    P<CPackageManager> manager = CPackageManager::create();
    IPackageManager::global = manager;
    manager->addPackage(CPackage::create().get());
}

} // namespace tovu
