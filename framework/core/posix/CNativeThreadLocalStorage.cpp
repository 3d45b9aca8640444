/*
 * Keeps one pointer per thread under a key owned by the object.
 */
#include "framework/core/posix/CNativeThreadLocalStorage.h"

namespace tovu::posix {

P<ISimpleThreadLocalStorage> CNativeThreadLocalStorage::create()
{
    return adopt<ISimpleThreadLocalStorage>(new CNativeThreadLocalStorage());
}

CNativeThreadLocalStorage::CNativeThreadLocalStorage()
{
    // With no destructor function registered, a thread's end does not free its value; the
    // pointed-to memory stays the caller's concern.
    m_valid = pthread_key_create(&m_key, nullptr) == 0;
}

CNativeThreadLocalStorage::~CNativeThreadLocalStorage()
{
    if (m_valid)
        pthread_key_delete(m_key);
}

bool CNativeThreadLocalStorage::setValue(void* value)
{
    return m_valid && pthread_setspecific(m_key, value) == 0;
}

void* CNativeThreadLocalStorage::getValue()
{
    return m_valid ? pthread_getspecific(m_key) : nullptr;
}

} // namespace tovu::posix
