// A list of shell item ids: the path of one item of the shell namespace, from the root down.
#pragma once

#include "framework/core/CObject.h"
#include "framework/core/P.h"

#include <cstddef>
#include <string>
#include <vector>

namespace tovu::posix {

/// Each item is a byte string of at most kMaximumItemSize bytes, opaque to the list (see
/// ShellNamespace.h for what they hold), so that its size and a 16-bit count of its own fit
/// in 16 bits as in the shell's item lists. The null list (no list at all) differs from the
/// empty list, which names the root.
class CItemIDList : public CObject
{
public:
    /// Largest item whose count fits in 16 bits.
    static constexpr size_t kMaximumItemSize = 0xFFFF - 2;

    /// The null list.
    static P<CItemIDList> create();
    static P<CItemIDList> createEmpty();
    /// A copy of `other`'s items (null for a null list or a null pointer).
    static P<CItemIDList> createCopy(const CItemIDList* other);

    bool isNull() const { return m_null; }
    /// True for the empty and the null list.
    bool isEmpty() const { return m_items.empty(); }
    int getItemCount() const { return static_cast<int>(m_items.size()); }
    const std::string& getItem(int index) const { return m_items[static_cast<size_t>(index)]; }
    const std::vector<std::string>& getItems() const { return m_items; }
    bool equals(const CItemIDList& other) const
    {
        return m_null == other.m_null && m_items == other.m_items;
    }

    /// Replaces the items by a copy of `other`'s.
    void assign(const CItemIDList* other);
    /// Adds `other`'s items at the end; a null list (either) counts as empty.
    void append(const CItemIDList* other);
    /// Throws CInvalidArgError for an item longer than kMaximumItemSize.
    void appendItem(const std::string& item);
    /// False for a null or empty list.
    bool removeLast();

private:
    CItemIDList() = default;

    bool m_null = true;
    std::vector<std::string> m_items;
};

} // namespace tovu::posix
