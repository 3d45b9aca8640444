// Process-wide bookkeeping of thread-local slot indexes and each thread's slot values.
#pragma once

#include "framework/core/CObject.h"
#include "framework/core/IMutex.h"
#include "framework/core/IThreadLocalStorage.h"
#include "framework/core/P.h"

#include <cstdint>
#include <vector>

namespace tovu {

class CThreadLocalStorageManager : public CObject
{
public:
    /// One value pair of a slot on one thread.
    struct Slot
    {
        int value = 0;
        IBase* object = nullptr;
    };

    /// The shared manager, created on first use.
    static CThreadLocalStorageManager* getInstance();

    ~CThreadLocalStorageManager() override;

    /// Hands out the next slot index.
    int allocateIndex();
    /// Clears the index on every thread (releasing objects) and makes it reusable when it
    /// was the highest handed out.
    void releaseIndex(int index);

    /// The calling thread's pair for `index`, created on demand.
    Slot& getSlotForWriting(int index);
    /// The calling thread's pair for `index`, or null; never creates anything.
    const Slot* findSlot(int index);

    int getSlotCount() const { return m_slotCount; }

private:
    struct Node
    {
        int64_t threadId = 0;
        std::vector<Slot> slots;
        Node* next = nullptr;
    };

    CThreadLocalStorageManager();
    Node* getNodeForWriting();
    static void freeNode(Node* node);

    P<ISimpleThreadLocalStorage> m_nativeSlot;
    P<IMutex> m_mutex;
    Node* m_head = nullptr;
    int m_slotCount = 0;
    std::vector<unsigned char> m_releasedMarks;
};

} // namespace tovu
