// Start and stop of the framework's packages for the program.
#pragma once

namespace slx {

/// Creates the package manager with the core package, adds the platform package and the
/// two network packages and loads them all together.
void StartFrameworkPackages();
/// Unloads every package and drops the package manager; nothing when none was started.
void StopFrameworkPackages();

} // namespace slx
