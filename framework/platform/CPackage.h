// The core package "tovu": creates the localizer and the managers and takes the named
// globals of the platform.
#pragma once

#include "framework/core/CPackageBase.h"
#include "framework/core/P.h"

namespace tovu {

/// Loads before every other package (the manager sees to that) and unloads after them.
/// Loading fills IStringLocalizer::global and the five manager globals (log, stream, file
/// system, process, value store), each replacing the previous object, and acquires the named
/// globals "tovu::IMutexFactory::global", "tovu::ISystem::global" and
/// "tovu::ITimerManager::global" from whatever package provides them; it also seeds the
/// shared random-number generator from the tick count. Unloading gives all of it back and
/// leaves those variables null.
class CPackage : public CPackageBase
{
public:
    static P<CPackage> create();

protected:
    void onLoad() override;
    void onUnload() override;

private:
    CPackage();
};

} // namespace tovu
