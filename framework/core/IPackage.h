// A named part of the framework that is loaded and unloaded as a whole and may provide
// process-wide named globals.
#pragma once

#include "framework/core/IBase.h"
#include "framework/core/IPackageListener.h"
#include "framework/core/String.h"

namespace tovu {

/// Listeners are told from the last added to the first.
class IPackage : public virtual IBase
{
public:
    virtual String getName() const = 0;
    /// Does nothing while the package is loaded, loading or unloading.
    virtual void load() = 0;
    /// Does nothing while the package is loading or unloading.
    virtual void unload() = 0;
    virtual bool isLoaded() const = 0;
    /// Creates the global of that name and stores it in its process-wide variable; false
    /// when this package does not provide it.
    virtual bool provideGlobal(const String& name) = 0;
    /// Releases a global this package provided and clears its variable; false when this
    /// package did not provide it.
    virtual bool releaseGlobal(const String& name) = 0;
    /// The package does not keep the listener alive.
    virtual void addListener(IPackageListener* listener) = 0;
    /// The package keeps a reference to the listener until it is removed.
    virtual void addOwnedListener(IPackageListener* listener) = 0;
    /// Removes the first registration of the listener; false when there is none.
    virtual bool removeListener(IPackageListener* listener) = 0;
};

} // namespace tovu
