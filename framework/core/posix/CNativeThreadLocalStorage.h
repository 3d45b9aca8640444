// Native per-thread pointer slot over a pthread key.
#pragma once

#include "framework/core/CObject.h"
#include "framework/core/IThreadLocalStorage.h"
#include "framework/core/P.h"

#include <pthread.h>

namespace tovu::posix {

class CNativeThreadLocalStorage : public CObject, public ISimpleThreadLocalStorage
{
public:
    static P<ISimpleThreadLocalStorage> create();

    ~CNativeThreadLocalStorage() override;

    /// False when no key could be allocated or the value could not be stored.
    bool setValue(void* value) override;
    void* getValue() override;

private:
    CNativeThreadLocalStorage();

    pthread_key_t m_key{};
    bool m_valid = false;
};

} // namespace tovu::posix
