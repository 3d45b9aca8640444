// The common body of packages: load and unload states, listeners and provided globals.
#pragma once

#include "framework/core/CObject.h"
#include "framework/core/IPackage.h"
#include "framework/core/IPackageListener.h"
#include "framework/core/P.h"
#include "framework/core/String.h"
#include "framework/core/TFrailArray.h"

#include <vector>

namespace tovu {

/// A package moves from not loaded through loading to loaded and through unloading back;
/// load and unload called while a change is running do nothing. A CException from a hook
/// leaves the package as it was and tells no listener; any other exception leaves it
/// loading (or unloading) for good, so that it is never entered again.
class CPackageBase : public CObject, public IPackage
{
public:
    String getName() const override;
    void load() override;
    /// Runs onUnload and tells the listeners even when the package is not loaded.
    void unload() override;
    bool isLoaded() const override;
    bool provideGlobal(const String& name) override;
    bool releaseGlobal(const String& name) override;
    void addListener(IPackageListener* listener) override;
    void addOwnedListener(IPackageListener* listener) override;
    bool removeListener(IPackageListener* listener) override;

protected:
    explicit CPackageBase(const String& name);
    ~CPackageBase() override;
    CPackageBase(const CPackageBase&) = delete;
    CPackageBase& operator=(const CPackageBase&) = delete;

    virtual void onLoad();
    virtual void onUnload();
    /// Creates the named global and stores it in its process-wide variable; false for a
    /// name this package does not provide. Called for every first request, whether the
    /// package is loaded or not.
    virtual bool createGlobal(const String& name);
    /// Releases the named global and clears its variable; false for a name this package
    /// does not provide.
    virtual bool destroyGlobal(const String& name);

private:
    enum class Change { kLoaded, kUnloaded };

    void notifyListeners(Change change);

    String m_name;
    bool m_loading = false;
    bool m_unloading = false;
    bool m_loaded = false;
    P<TFrailArray<IPackageListener>> m_listeners;
    std::vector<String> m_providedGlobals;
};

} // namespace tovu
