// The process-wide value-store factory: asks the registered factories in registration order.
#pragma once

#include "framework/platform/IValueStore.h"
#include "framework/platform/IValueStoreFactory.h"
#include "framework/platform/IValueStoreManager.h"

#include "framework/core/CObject.h"
#include "framework/core/IArray.h"
#include "framework/core/IMutex.h"
#include "framework/core/P.h"

namespace tovu {

/// Every operation holds the manager's lock, also while a factory opens a store.
class CValueStoreManager : public CObject, public IValueStoreManager
{
public:
    static P<CValueStoreManager> create();

    P<IValueStore> openValueStore(const P<IURI>& uri, int mode) override;
    void addFactory(const P<IValueStoreFactory>& factory) override;
    void removeFactory(IValueStoreFactory* factory) override;

private:
    CValueStoreManager();
    ~CValueStoreManager() override;

    P<IArray> m_factories;
    P<IMutex> m_lock;
};

} // namespace tovu
