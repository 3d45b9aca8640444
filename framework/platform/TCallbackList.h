// An ordered list of callbacks, each a function with its target and an optional owned object.
#pragma once

#include "framework/core/IBase.h"

namespace tovu {

/// A pass calls the entries present when it starts, from the first added to the last, each
/// function with its target and the pass's arguments. Callbacks may add and remove entries
/// and clear the list: a removed entry is not called any more, an added one waits for the
/// next pass. The list itself must outlive a pass. Not locked.
template <class... Args>
class TCallbackList
{
public:
    using Function = void (*)(void* target, Args... args);

    TCallbackList() = default;
    ~TCallbackList() { clear(); }
    TCallbackList(const TCallbackList&) = delete;
    TCallbackList& operator=(const TCallbackList&) = delete;

    /// `object` (may be null) is what the callback belongs to; with `ownsObject` the entry
    /// holds one reference to it until the entry is removed.
    void add(Function function, void* target, IBase* object = nullptr, bool ownsObject = false)
    {
        auto* entry = new Entry{object, ownsObject && object, function, target, nullptr};
        if (entry->ownsObject)
            object->retain();
        if (m_tail)
            m_tail->next = entry;
        else
            m_head = entry;
        m_tail = entry;
    }

    /// Removes the first entry with this function and target; false when there is none.
    bool remove(Function function, void* target)
    {
        for (Entry* entry = m_head; entry; entry = entry->next) {
            if (entry->function == function && entry->target == target) {
                IBase* owned = kill(*entry);
                if (m_passDepth == 0)
                    purge();
                if (owned)
                    owned->release();
                return true;
            }
        }
        return false;
    }

    bool isEmpty() const
    {
        for (const Entry* entry = m_head; entry; entry = entry->next) {
            if (entry->function)
                return false;
        }
        return true;
    }

    /// An exception from a callback passes to the caller; the entries after it are not
    /// called in that pass.
    void call(Args... args)
    {
        PassGuard guard(*this);
        Entry* last = m_tail;
        for (Entry* entry = m_head; entry; entry = entry->next) {
            if (entry->function)
                entry->function(entry->target, args...);
            if (entry == last)
                break;
        }
    }

    /// Removes every entry, releasing the objects the entries own.
    void clear()
    {
        PassGuard guard(*this);
        for (Entry* entry = m_head; entry; entry = entry->next) {
            if (IBase* owned = kill(*entry))
                owned->release();
        }
    }

private:
    struct Entry
    {
        IBase* object;
        bool ownsObject;
        Function function; // null once removed
        void* target;
        Entry* next;
    };

    /// Entries are unlinked only when no pass is running, so a pass can walk on safely.
    class PassGuard
    {
    public:
        explicit PassGuard(TCallbackList& list) : m_list(list) { ++m_list.m_passDepth; }
        ~PassGuard()
        {
            if (--m_list.m_passDepth == 0)
                m_list.purge();
        }
        PassGuard(const PassGuard&) = delete;
        PassGuard& operator=(const PassGuard&) = delete;

    private:
        TCallbackList& m_list;
    };

    /// Marks the entry removed; returns the reference it owned, for the caller to release.
    static IBase* kill(Entry& entry)
    {
        IBase* owned = entry.ownsObject ? entry.object : nullptr;
        entry.function = nullptr;
        entry.object = nullptr;
        entry.ownsObject = false;
        return owned;
    }

    void purge()
    {
        Entry** link = &m_head;
        m_tail = nullptr;
        while (Entry* entry = *link) {
            if (entry->function) {
                m_tail = entry;
                link = &entry->next;
            } else {
                *link = entry->next;
                delete entry;
            }
        }
    }

    Entry* m_head = nullptr;
    Entry* m_tail = nullptr;
    int m_passDepth = 0;
};

} // namespace tovu
