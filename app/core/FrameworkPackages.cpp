/*
 * Registers three packages with the global package manager and loads them in one go; the stop
 * unloads them and clears that global, so a second stop ends at its null check.
 */
#include "app/core/FrameworkPackages.h"

#include "framework/net/CPackage.h"
#include "framework/net/posix/CPackage.h"
#include "framework/platform/PackageStartup.h"
#include "framework/platform/posix/CPackage.h"

#include "framework/core/IPackageManager.h"

namespace slx {

void StartFrameworkPackages()
{
    tovu::initPackageManager();
    const tovu::P<tovu::IPackageManager> manager = tovu::IPackageManager::global;
    manager->addPackage(tovu::posix::CPackage::create().get());
    manager->addPackage(tovu::net::CPackage::create().get());
    manager->addPackage(tovu::net::posix::CPackage::create().get());
    manager->loadAll();
}

void StopFrameworkPackages()
{
    if (!tovu::IPackageManager::global)
        return;
    // Unloading comes first because it needs the manager that the next line lets go of.
    tovu::IPackageManager::global->unloadAll();
    tovu::IPackageManager::global = nullptr;
}

} // namespace slx
