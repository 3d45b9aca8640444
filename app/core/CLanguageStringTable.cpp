/*
 * Keeps key and text pairs in hash chains owned through unique_ptr links. Add stores each entry's
 * hash, so Grow can relink entries without reading their keys again. Keys are not compared, so
 * ForEach visits duplicates one by one.
 */
#include "app/core/CLanguageStringTable.h"

namespace wxutil {

CLanguageStringTable::CLanguageStringTable() : m_buckets(kInitialBuckets) {}

CLanguageStringTable::~CLanguageStringTable()
{
    Clear();
}

int32_t CLanguageStringTable::Hash(const std::u16string& key)
{
    // Computed on unsigned values: the same bits as the signed wrap-around, with an
    // arithmetic right shift.
    uint32_t h = 0;
    // For "ab", h is 97 after the first unit, then 97 ^ (3104 + 24 + 98) = 3323.
    for (const char16_t c : key) {
        const uint32_t shiftedRight = static_cast<uint32_t>(static_cast<int32_t>(h) >> 2);
        h ^= (h << 5) + shiftedRight + c;
    }
    return static_cast<int32_t>(h);
}

void CLanguageStringTable::Add(std::u16string key, std::u16string text)
{
    auto entry = std::make_unique<Entry>();
    entry->hash = Hash(key);
    entry->key = std::move(key);
    entry->text = std::move(text);
    // The unsigned cast keeps the index in range when the hash is negative.
    auto& head = m_buckets[static_cast<uint32_t>(entry->hash) % m_buckets.size()];
    entry->next = std::move(head);
    head = std::move(entry);
    ++m_count;
    // With 1000 buckets, the 801st entry triggers the growth.
    if (static_cast<double>(m_count) > 0.8 * static_cast<double>(m_buckets.size()))
        Grow();
}

void CLanguageStringTable::Grow()
{
    std::vector<std::unique_ptr<Entry>> grown(m_buckets.size() * 2);
    for (auto& bucket : m_buckets) {
        std::unique_ptr<Entry> entry = std::move(bucket);
        while (entry) {
            // Detached before `next` is overwritten, which would otherwise free the remaining
            // chain. Moving from head to head also reverses the order of entries that land in the
            // same new bucket.
            std::unique_ptr<Entry> rest = std::move(entry->next);
            auto& head = grown[static_cast<uint32_t>(entry->hash) % grown.size()];
            entry->next = std::move(head);
            head = std::move(entry);
            entry = std::move(rest);
        }
    }
    m_buckets = std::move(grown);
}

void CLanguageStringTable::Clear()
{
    // Unlinked one by one, so that a long chain does not recurse in the destructors.
    for (auto& bucket : m_buckets) {
        std::unique_ptr<Entry> entry = std::move(bucket);
        // The successor is released from the old entry before that entry is deleted, so each
        // deletion frees one node.
        while (entry)
            entry = std::move(entry->next);
    }
    m_count = 0;
}

void CLanguageStringTable::ForEach(
    const std::function<void(const std::u16string& key, const std::u16string& text)>& visit) const
{
    for (const auto& bucket : m_buckets)
        for (const Entry* entry = bucket.get(); entry; entry = entry->next.get())
            visit(entry->key, entry->text);
}

} // namespace wxutil
