/*
 * Opens a value store by asking the registered factories one after another. The first one to
 * return a store ends the search, so of two factories that serve the same URI the earlier
 * registered one wins. Null means that no factory returned a store.
 */
#include "framework/platform/CValueStoreManager.h"

#include "framework/core/CArray.h"
#include "framework/core/GlobalInit.h"
#include "framework/core/LockGuard.h"

namespace tovu {

constinit P<IValueStoreManager> IValueStoreManager::global;

P<CValueStoreManager> CValueStoreManager::create()
{
    return adopt(new CValueStoreManager());
}

CValueStoreManager::CValueStoreManager()
{
    createArray(m_factories);
    createMutex(m_lock);
}

CValueStoreManager::~CValueStoreManager() = default;

P<IValueStore> CValueStoreManager::openValueStore(const P<IURI>& uri, int mode)
{
    LockGuard guard(m_lock);
    // The count is read anew each round, so the index stays in range when a factory unregisters
    // itself during its call.
    for (int i = 0; i < m_factories->getCount(); ++i) {
        // Held for the call: a factory may unregister itself while it runs.
        P<IValueStoreFactory> factory(dynamic_cast<IValueStoreFactory*>(m_factories->get(i)));
        if (!factory)
            continue;
        if (P<IValueStore> store = factory->openValueStore(uri, mode))
            return store;
    }
    return nullptr;
}

void CValueStoreManager::addFactory(const P<IValueStoreFactory>& factory)
{
    if (!factory)
        return;
    LockGuard guard(m_lock);
    m_factories->add(factory.get());
}

void CValueStoreManager::removeFactory(IValueStoreFactory* factory)
{
    LockGuard guard(m_lock);
    m_factories->remove(factory);
}

} // namespace tovu
