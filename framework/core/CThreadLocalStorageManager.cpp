/*
 * Keeps one node per writing thread, linked in a list, and hands out the indexes into each node's
 * slot vector. A thread finds its own node through a native thread-local pointer; the list lets
 * releaseIndex and the destructor reach the nodes of other threads. The node of an ended thread
 * stays listed until a writer with the same thread id or the destructor frees it.
 */
#include "framework/core/CThreadLocalStorageManager.h"

#include "framework/core/LockGuard.h"
#include "framework/core/TSingletonHolder.h"
#include "framework/core/posix/CMutexImpl.h"
#include "framework/core/posix/CNativeThreadLocalStorage.h"
#include "framework/core/posix/ThreadId.h"

namespace tovu {

CThreadLocalStorageManager* CThreadLocalStorageManager::getInstance()
{
    static TSingletonHolder<CThreadLocalStorageManager> holder;
    return holder.get([] { return adopt(new CThreadLocalStorageManager()); });
}

CThreadLocalStorageManager::CThreadLocalStorageManager()
    : m_nativeSlot(posix::CNativeThreadLocalStorage::create()), m_mutex(posix::CMutexImpl::create())
{}

CThreadLocalStorageManager::~CThreadLocalStorageManager()
{
    while (m_head) {
        Node* next = m_head->next;
        freeNode(m_head);
        m_head = next;
    }
}

void CThreadLocalStorageManager::freeNode(Node* node)
{
    for (Slot& slot : node->slots) {
        if (slot.object)
            slot.object->release();
    }
    delete node;
}

int CThreadLocalStorageManager::allocateIndex()
{
    LockGuard guard(m_mutex);
    return m_slotCount++;
}

void CThreadLocalStorageManager::releaseIndex(int index)
{
    LockGuard guard(m_mutex);
    for (Node* node = m_head; node; node = node->next) {
        if (index < static_cast<int>(node->slots.size())) {
            Slot& slot = node->slots[index];
            IBase* object = slot.object;
            // Resetting the pair lets a reused index start at 0 and null on this thread.
            slot = Slot();
            if (object)
                object->release();
        }
    }
    // Only the top of the range can shrink; a lower index is marked and waits. With three indexes,
    // releasing 1 sets its mark; releasing 2 then lowers the count to 2, finds mark 1, clears it
    // and lowers the count to 1, so the next index handed out is 1.
    if (index == m_slotCount - 1) {
        m_slotCount = index;
        while (m_slotCount > 0 && m_slotCount - 1 < static_cast<int>(m_releasedMarks.size())
               && m_releasedMarks[m_slotCount - 1]) {
            m_releasedMarks[m_slotCount - 1] = 0;
            --m_slotCount;
        }
    } else if (index >= 0 && index < m_slotCount) {
        if (static_cast<int>(m_releasedMarks.size()) < m_slotCount)
            m_releasedMarks.resize(m_slotCount, 0);
        m_releasedMarks[index] = 1;
    }
}

CThreadLocalStorageManager::Node* CThreadLocalStorageManager::getNodeForWriting()
{
    auto* node = static_cast<Node*>(m_nativeSlot->getValue());
    if (node)
        return node;
    node = new Node();
    node->threadId = posix::getCurrentThreadId();
    LockGuard guard(m_mutex);
    // Thread ids are reused: a node left by an ended thread with this id goes now.
    for (Node** link = &m_head; *link;) {
        if ((*link)->threadId == node->threadId) {
            Node* stale = *link;
            *link = stale->next;
            freeNode(stale);
        } else {
            link = &(*link)->next;
        }
    }
    node->next = m_head;
    m_head = node;
    m_nativeSlot->setValue(node);
    return node;
}

CThreadLocalStorageManager::Slot& CThreadLocalStorageManager::getSlotForWriting(int index)
{
    Node* node = getNodeForWriting();
    if (index >= static_cast<int>(node->slots.size())) {
        LockGuard guard(m_mutex);
        // Growing to the full count spares a resize for each index already handed out. The lock
        // keeps releaseIndex from walking this vector meanwhile. Growth can move the slots, so a
        // reference returned earlier to this thread may no longer be used.
        node->slots.resize(m_slotCount > index ? m_slotCount : index + 1);
    }
    return node->slots[index];
}

const CThreadLocalStorageManager::Slot* CThreadLocalStorageManager::findSlot(int index)
{
    auto* node = static_cast<Node*>(m_nativeSlot->getValue());
    if (!node || index < 0 || index >= static_cast<int>(node->slots.size()))
        return nullptr;
    return &node->slots[index];
}

} // namespace tovu
