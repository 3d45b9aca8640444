// The translations of a language file: a chained hash table from keys to texts.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace wxutil {

/// Starts with 1000 buckets and doubles them when the entries exceed 0.8 per bucket. A new
/// entry goes to the head of its bucket's chain.
class CLanguageStringTable
{
public:
    static constexpr size_t kInitialBuckets = 1000;

    CLanguageStringTable();
    ~CLanguageStringTable();
    CLanguageStringTable(const CLanguageStringTable&) = delete;
    CLanguageStringTable& operator=(const CLanguageStringTable&) = delete;

    static int32_t Hash(const std::u16string& key);

    /// Adds an entry; a key already present is added once more.
    void Add(std::u16string key, std::u16string text);
    /// Frees every entry; the buckets keep their number.
    void Clear();

    size_t GetCount() const { return m_count; }
    size_t GetBucketCount() const { return m_buckets.size(); }
    /// Bucket by bucket, each chain from its head.
    void ForEach(const std::function<void(const std::u16string& key, const std::u16string& text)>&
                     visit) const;

private:
    struct Entry
    {
        std::u16string key;
        std::u16string text;
        int32_t hash;
        std::unique_ptr<Entry> next;
    };

    void Grow();

    std::vector<std::unique_ptr<Entry>> m_buckets;
    size_t m_count = 0;
};

} // namespace wxutil
