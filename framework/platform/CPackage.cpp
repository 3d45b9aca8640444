/*
 * Brings the framework's shared services up and takes them down again. onLoad fills the global
 * variables in dependency order, and onUnload empties them in exactly the reverse order. Globals
 * that other packages provide go by name through the package manager, while the localizer and the
 * managers are created directly. A new service needs a matching step in both methods.
 */
#include "framework/platform/CPackage.h"

#include "framework/platform/CFileSystemManager.h"
#include "framework/platform/CLogManager.h"
#include "framework/platform/CProcessManager.h"
#include "framework/platform/CStreamManager.h"
#include "framework/platform/CValueStoreManager.h"
#include "framework/platform/Clock.h"
#include "framework/platform/IFileSystemManager.h"
#include "framework/platform/ILogManager.h"
#include "framework/platform/IProcessManager.h"
#include "framework/platform/IStreamManager.h"
#include "framework/platform/ISystem.h"
#include "framework/platform/ITimerManager.h"
#include "framework/platform/IValueStoreManager.h"

#include "framework/core/CMersenneTwisterRandomNumberGenerator.h"
#include "framework/core/CStringLocalizer.h"
#include "framework/core/IPackageManager.h"
#include "framework/core/IStringLocalizer.h"
#include "framework/core/String.h"

#include <cstdint>

namespace tovu {

namespace {

const char* const kMutexFactoryGlobal = "tovu::IMutexFactory::global";
const char* const kSystemGlobal = "tovu::ISystem::global";
const char* const kTimerManagerGlobal = "tovu::ITimerManager::global";

/// Whether a package provides it shows in the global's variable, which the callers read.
void acquireNamedGlobal(const char* name)
{
    // The local copy keeps the manager alive during the call. With no manager the request does
    // nothing and the variable stays as it was.
    if (const P<IPackageManager> manager = IPackageManager::global)
        manager->acquireGlobal(latin1Literal(name));
}

void releaseNamedGlobal(const char* name)
{
    if (const P<IPackageManager> manager = IPackageManager::global)
        manager->releaseGlobal(latin1Literal(name));
}

} // namespace

P<CPackage> CPackage::create()
{
    return adopt(new CPackage());
}

CPackage::CPackage() : CPackageBase(latin1Literal("tovu")) {}

void CPackage::onLoad()
{
    IStringLocalizer::global = CStringLocalizer::create();
    // Comes before the managers because their constructors, such as CLogManager's, create a mutex.
    acquireNamedGlobal(kMutexFactoryGlobal);
    ILogManager::global = CLogManager::create();
    IStreamManager::global = CStreamManager::create();
    IFileSystemManager::global = CFileSystemManager::create();
    IProcessManager::global = CProcessManager::create();
    IValueStoreManager::global = CValueStoreManager::create();
    acquireNamedGlobal(kSystemGlobal);
    // Without a platform package there is no system object; the framework's clock gives the
    // same tick count.
    const P<ISystem> system = ISystem::global;
    const int64_t ticks = system ? system->getTickCount() : getTickCount();
    // Needs the system object requested above. The cast keeps the low 32 bits, so a tick count of
    // 4294967301 seeds with 5.
    CMersenneTwisterRandomNumberGenerator::getInstance()->seed(static_cast<uint32_t>(ticks));
    acquireNamedGlobal(kTimerManagerGlobal);
}

void CPackage::onUnload()
{
    // Going backwards means each service is let go while those set up before it are still in
    // place.
    releaseNamedGlobal(kTimerManagerGlobal);
    releaseNamedGlobal(kSystemGlobal);
    // This drops only the variable's reference; an object that someone else still holds lives on.
    IValueStoreManager::global = nullptr;
    IProcessManager::global = nullptr;
    IFileSystemManager::global = nullptr;
    IStreamManager::global = nullptr;
    ILogManager::global = nullptr;
    releaseNamedGlobal(kMutexFactoryGlobal);
    IStringLocalizer::global = nullptr;
}

} // namespace tovu
