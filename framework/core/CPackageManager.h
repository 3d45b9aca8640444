// The package manager: the list of packages, their load order and the named-global counts.
#pragma once

#include "framework/core/CArray.h"
#include "framework/core/CObject.h"
#include "framework/core/IPackage.h"
#include "framework/core/IPackageListener.h"
#include "framework/core/IPackageManager.h"
#include "framework/core/P.h"
#include "framework/core/String.h"
#include "framework/core/TSimpleHashTable.h"

#include <vector>

namespace tovu {

/// Listens to every package it holds, so that loads and unloads made directly on a package
/// keep its lists current. Not locked: used on the thread that starts and stops the
/// framework.
class CPackageManager : public CObject, public IPackageManager, public IPackageListener
{
public:
    static P<CPackageManager> create();

    /// Raises CInvalidArgError for a null package.
    void addPackage(IPackage* package) override;
    bool removePackage(IPackage* package) override;
    P<IPackage> getPackage(const String& name) override;
    bool loadPackage(const String& name) override;
    bool unloadPackage(const String& name) override;
    bool acquireGlobal(const String& name) override;
    bool releaseGlobal(const String& name) override;
    void loadAll() override;
    /// Afterwards no named global is provided any more: globals still counted once every
    /// package is unloaded are released as well.
    void unloadAll() override;

    void packageLoaded(IPackage* package) override;
    void packageUnloaded(IPackage* package) override;

private:
    CPackageManager();
    ~CPackageManager() override;
    CPackageManager(const CPackageManager&) = delete;
    CPackageManager& operator=(const CPackageManager&) = delete;

    void load(IPackage* package);
    /// The packages from the last added to the first, each retained.
    std::vector<P<IPackage>> packagesNewestFirst() const;

    TSimpleHashTable<String, int> m_globalCounts;
    P<CArray> m_packages;
    P<CArray> m_loaded;
    P<CArray> m_loading;
};

} // namespace tovu
