// The locked list of providers (factories, resolvers) behind each network manager.
#pragma once

#include "framework/core/GlobalInit.h"
#include "framework/core/IMutex.h"
#include "framework/core/LockGuard.h"
#include "framework/core/P.h"
#include "framework/core/TSimpleArray.h"

#include <cstdint>

namespace tovu::net {

/// Providers are kept alive by the list and asked from the last registered to the first.
/// The lock is re-entrant and held while a provider runs, so a provider may call back into
/// its manager or change the list.
template <class Provider>
class TProviderList
{
public:
    TProviderList() : m_items(TCleaningSimpleArray<P<Provider>>::create()) { createMutex(m_lock); }
    TProviderList(const TProviderList&) = delete;
    TProviderList& operator=(const TProviderList&) = delete;

    /// A null provider is ignored; no duplicate check.
    void add(const P<Provider>& provider)
    {
        if (!provider)
            return;
        LockGuard guard(m_lock);
        m_items->append(provider);
    }

    /// Removes the first registration; false when the provider was not registered.
    bool remove(const Provider* provider)
    {
        LockGuard guard(m_lock);
        for (int32_t i = 0; i < m_items->getCount(); ++i) {
            if ((*m_items)[i].get() == provider) {
                m_items->removeAt(i);
                return true;
            }
        }
        return false;
    }

    /// The first non-null answer of `ask` (provider) -> Result, or null.
    template <class Result, class Ask>
    Result askLastFirst(Ask&& ask)
    {
        LockGuard guard(m_lock);
        for (int32_t i = m_items->getCount() - 1; i >= 0; --i) {
            if (i >= m_items->getCount())
                continue;
            // A copy: the provider may unregister itself while it runs.
            P<Provider> provider = (*m_items)[i];
            if (Result result = ask(*provider))
                return result;
        }
        return nullptr;
    }

private:
    P<IMutex> m_lock;
    P<TCleaningSimpleArray<P<Provider>>> m_items;
};

} // namespace tovu::net
