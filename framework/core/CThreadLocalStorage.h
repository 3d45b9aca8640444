// One thread-local slot: an int and an object per thread.
#pragma once

#include "framework/core/CObject.h"
#include "framework/core/CThreadLocalStorageManager.h"
#include "framework/core/IThreadLocalStorage.h"
#include "framework/core/P.h"

namespace tovu {

// Holds only the manager and an index; the values live in the manager's per-thread nodes. Copying
// is deleted because two owners would release the same index twice.
class CThreadLocalStorage : public CObject, public IThreadLocalStorage
{
public:
    static P<CThreadLocalStorage> create();

    CThreadLocalStorage();
    ~CThreadLocalStorage() override;
    CThreadLocalStorage(const CThreadLocalStorage&) = delete;
    CThreadLocalStorage& operator=(const CThreadLocalStorage&) = delete;

    void setInt(int value) override;
    int getInt() override;
    void setObject(IBase* object) override;
    IBase* getObject() override;

    int getIndex() const { return m_index; }

private:
    // Must stay declared before m_index, whose initializer calls allocateIndex through it.
    P<CThreadLocalStorageManager> m_manager;
    int m_index;
};

} // namespace tovu
