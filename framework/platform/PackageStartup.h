// Start-up of the framework's packages.
#pragma once

namespace tovu {

/// Called once by the application at start-up: creates the package manager, stores it in
/// IPackageManager::global (releasing a previous one) and adds the core package "tovu". The
/// application then adds its own packages and calls loadAll; at shut-down it calls
/// unloadAll and clears IPackageManager::global.
void initPackageManager();

} // namespace tovu
