// Registers the framework's packages, loads and unloads them, and counts the requests for
// each named global.
#pragma once

#include "framework/core/IBase.h"
#include "framework/core/IPackage.h"
#include "framework/core/P.h"
#include "framework/core/String.h"

namespace tovu {

/// Used on the thread that starts and stops the framework; not locked.
class IPackageManager : public virtual IBase
{
public:
    /// The manager of this process; null until tovu::initPackageManager sets it.
    static P<IPackageManager> global;

    /// Keeps a reference to the package.
    virtual void addPackage(IPackage* package) = 0;
    /// False when the package was never added.
    virtual bool removePackage(IPackage* package) = 0;
    /// The first package with exactly this name (case included), or null.
    virtual P<IPackage> getPackage(const String& name) = 0;
    /// False when no package has the name. A package already loaded, or whose load is
    /// running (a cycle), is not loaded again. Exceptions of the load pass out.
    virtual bool loadPackage(const String& name) = 0;
    /// False when no package has the name.
    virtual bool unloadPackage(const String& name) = 0;
    /// Counts one more request for the named global; the first one asks the packages, the
    /// last added first, to provide it. False when no package provides it.
    virtual bool acquireGlobal(const String& name) = 0;
    /// Counts one request less; the last one asks the packages, the last added first, to
    /// release the global. False when no package released it.
    virtual bool releaseGlobal(const String& name) = 0;
    /// Loads the core package "tovu" first, then every package in the order of adding.
    virtual void loadAll() = 0;
    /// Unloads in the reverse order of finished loads, so the core package goes last.
    virtual void unloadAll() = 0;
};

} // namespace tovu
