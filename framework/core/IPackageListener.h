// Told when a package has finished loading or unloading.
#pragma once

#include "framework/core/IBase.h"

namespace tovu {

class IPackage;

class IPackageListener : public virtual IBase
{
public:
    virtual void packageLoaded(IPackage* package) = 0;
    virtual void packageUnloaded(IPackage* package) = 0;
};

} // namespace tovu
