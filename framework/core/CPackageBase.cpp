/*
 * Runs a package through loading and unloading around the hooks onLoad and onUnload, then tells
 * the listeners. Three flags hold the state: the two for a running change block nested calls, and
 * m_loaded is set only after onLoad has returned. Globals follow a separate path, in which
 * createGlobal and destroyGlobal do the work and m_providedGlobals records which names are
 * currently provided.
 */
#include "framework/core/CPackageBase.h"

#include "framework/core/CException.h"
#include "framework/core/Cast.h"

#include <algorithm>
#include <cstdint>

namespace tovu {

CPackageBase::CPackageBase(const String& name)
    : m_name(name), m_listeners(TFrailArray<IPackageListener>::create())
{}

CPackageBase::~CPackageBase() = default;

String CPackageBase::getName() const
{
    return m_name;
}

void CPackageBase::load()
{
    if (m_loaded || m_loading || m_unloading)
        return;
    // Set before the hook runs, so a load or unload called from within onLoad returns at once.
    // isLoaded still answers false during the hook.
    m_loading = true;
    try {
        onLoad();
    } catch (const CException&) {
        m_loading = false;
        throw;
    }
    // The state is settled before the listeners run: they see isLoaded as true and may call unload
    // themselves.
    m_loaded = true;
    m_loading = false;
    notifyListeners(Change::kLoaded);
}

void CPackageBase::unload()
{
    if (m_unloading || m_loading)
        return;
    m_unloading = true;
    try {
        // Nothing has checked m_loaded, so an override must cope with having nothing to undo.
        onUnload();
    } catch (const CException&) {
        m_unloading = false;
        throw;
    }
    m_loaded = false;
    m_unloading = false;
    notifyListeners(Change::kUnloaded);
}

// Walks from the newest listener to the oldest. With three listeners, if the call at index 2
// removes two of them, one is left and the next index is min(1, 0) = 0.
void CPackageBase::notifyListeners(Change change)
{
    // Kept alive while the listeners run: one of them may drop the last other reference.
    P<IPackage> self(castOrThrow<IPackage>(static_cast<IBase*>(this)));
    // A listener may remove itself or others; the index never passes the current end.
    for (int32_t i = m_listeners->getCount() - 1; i >= 0;
         i = std::min(i - 1, m_listeners->getCount() - 1)) {
        PFrail<IPackageListener> listener = m_listeners->get(i);
        if (!listener)
            continue;
        if (change == Change::kLoaded)
            listener->packageLoaded(self.get());
        else
            listener->packageUnloaded(self.get());
    }
}

bool CPackageBase::isLoaded() const
{
    return m_loaded;
}

bool CPackageBase::provideGlobal(const String& name)
{
    if (!createGlobal(name))
        return false;
    // Recorded only after createGlobal succeeded, since releaseGlobal calls destroyGlobal just for
    // names on this list.
    m_providedGlobals.push_back(name);
    return true;
}

bool CPackageBase::releaseGlobal(const String& name)
{
    auto found = std::find_if(m_providedGlobals.begin(), m_providedGlobals.end(),
                              [&name](const String& provided) { return provided.equals(name); });
    if (found == m_providedGlobals.end())
        return false;
    // A refusal keeps the name listed, so a later call can try again.
    if (!destroyGlobal(name))
        return false;
    // Looked up again: destroyGlobal may have provided or released other globals.
    found = std::find_if(m_providedGlobals.begin(), m_providedGlobals.end(),
                         [&name](const String& provided) { return provided.equals(name); });
    if (found != m_providedGlobals.end())
        m_providedGlobals.erase(found);
    return true;
}

void CPackageBase::addListener(IPackageListener* listener)
{
    m_listeners->add(listener);
}

void CPackageBase::addOwnedListener(IPackageListener* listener)
{
    m_listeners->addOwned(listener);
}

bool CPackageBase::removeListener(IPackageListener* listener)
{
    return m_listeners->remove(listener);
}

void CPackageBase::onLoad() {}

void CPackageBase::onUnload() {}

bool CPackageBase::createGlobal(const String&)
{
    return false;
}

bool CPackageBase::destroyGlobal(const String&)
{
    return false;
}

} // namespace tovu
