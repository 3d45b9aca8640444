/*
 * Forwards reads and writes of one slot to the shared manager, under an index taken at
 * construction and given back at destruction. Writes may create the calling thread's entry; reads
 * do not, so an unset slot reads as 0 or null.
 */
#include "framework/core/CThreadLocalStorage.h"

namespace tovu {

P<CThreadLocalStorage> CThreadLocalStorage::create()
{
    return adopt(new CThreadLocalStorage());
}

CThreadLocalStorage::CThreadLocalStorage()
    : m_manager(CThreadLocalStorageManager::getInstance()), m_index(m_manager->allocateIndex())
{}

CThreadLocalStorage::~CThreadLocalStorage()
{
    m_manager->releaseIndex(m_index);
}

void CThreadLocalStorage::setInt(int value)
{
    m_manager->getSlotForWriting(m_index).value = value;
}

int CThreadLocalStorage::getInt()
{
    const CThreadLocalStorageManager::Slot* slot = m_manager->findSlot(m_index);
    return slot ? slot->value : 0;
}

void CThreadLocalStorage::setObject(IBase* object)
{
    CThreadLocalStorageManager::Slot& slot = m_manager->getSlotForWriting(m_index);
    // Retaining first keeps the object alive when the new and the old one are the same.
    if (object)
        object->retain();
    IBase* old = slot.object;
    slot.object = object;
    if (old)
        old->release();
}

IBase* CThreadLocalStorage::getObject()
{
    const CThreadLocalStorageManager::Slot* slot = m_manager->findSlot(m_index);
    return slot ? slot->object : nullptr;
}

} // namespace tovu
