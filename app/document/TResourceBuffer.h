// A cache of drawing resources built for one drawing owner each: a view, a print preview, a
// printout. Kept by elements whose resources are costly to make on every paint.
#pragma once

#include "framework/core/CObject.h"
#include "framework/core/P.h"

#include <cstdint>
#include <map>
#include <memory>
#include <utility>

namespace slx {

/// Entries are keyed by the owner (ordered as an unsigned number) and a flag; each holds an
/// owned resource or none.
template <class T, class F>
class TResourceBuffer : public tovu::CObject
{
public:
    static tovu::P<TResourceBuffer> Create() { return tovu::adopt(new TResourceBuffer()); }

    /// The entry of the key, made empty when absent; null when it holds no resource. The
    /// resource stays owned by the buffer.
    T* Lookup(const void* owner, F flag) { return m_entries[key(owner, flag)].get(); }
    /// Null when the key holds no resource; adds no entry.
    const T* Find(const void* owner, F flag) const
    {
        const auto it = m_entries.find(key(owner, flag));
        return it == m_entries.end() ? nullptr : it->second.get();
    }
    /// Replaces (and deletes) whatever the key held; returns the stored resource.
    T* Store(const void* owner, F flag, std::unique_ptr<T> resource)
    {
        std::unique_ptr<T>& entry = m_entries[key(owner, flag)];
        entry = std::move(resource);
        return entry.get();
    }
    /// Deletes every resource and every entry.
    void Clear() { m_entries.clear(); }
    /// Entries holding a resource.
    int GetCount() const
    {
        int count = 0;
        for (const auto& entry : m_entries)
            count += entry.second ? 1 : 0;
        return count;
    }

protected:
    TResourceBuffer() = default;
    ~TResourceBuffer() override { Clear(); }

private:
    using Key = std::pair<std::uintptr_t, F>;

    static Key key(const void* owner, F flag)
    {
        return Key(reinterpret_cast<std::uintptr_t>(owner), flag);
    }

    std::map<Key, std::unique_ptr<T>> m_entries;
};

} // namespace slx
