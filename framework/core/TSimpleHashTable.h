// Separately chained hash table from String or integer keys to values.
#pragma once

#include "framework/core/CObject.h"
#include "framework/core/P.h"
#include "framework/core/String.h"

#include <cstdint>
#include <limits>
#include <new>
#include <type_traits>

namespace tovu {

class CSimpleHashTableTemplateBase : public CObject
{};

/// Hash and equality of a key type. Strings hash and compare by code point, so the same
/// text in two encodings is one key; integers hash to themselves.
template <class K, class = void>
struct THashKeyTraits;

template <>
struct THashKeyTraits<String>
{
    static uint32_t hash(const String& key) { return static_cast<uint32_t>(key.hashCode()); }
    static bool equal(const String& stored, const String& key) { return stored.equals(key); }
};

template <class K>
struct THashKeyTraits<K, std::enable_if_t<std::is_integral_v<K>>>
{
    static uint32_t hash(K key) { return static_cast<uint32_t>(key); }
    static bool equal(K stored, K key) { return stored == key; }
};

/// The table grows before an insertion that would bring the entry count to bucket count x
/// load factor or more; growing multiplies the bucket count by the growth factor (the first
/// insertion makes 10 buckets). Nodes keep their hash, so growing never hashes a key again.
/// Not locked: the owner serialises access. Allocation failures raise std::bad_alloc and
/// leave the table usable: a failed growth keeps the old buckets.
template <class K, class V>
class TSimpleHashTable : public CSimpleHashTableTemplateBase
{
public:
    struct Node
    {
        uint32_t hash;
        K key;
        V value;
        Node* next;
    };

    static constexpr int32_t kInitialBucketCount = 10;
    /// Bucket arrays of this size or larger are refused with std::bad_alloc.
    static constexpr int64_t kMaxBucketCount = int64_t(1) << 30;

    template <class NodeT>
    class Iterator
    {
    public:
        NodeT& operator*() const { return *m_node; }
        NodeT* operator->() const { return m_node; }
        Iterator& operator++()
        {
            m_node = m_table->nextNode(m_node);
            return *this;
        }
        friend bool operator==(const Iterator& a, const Iterator& b)
        {
            return a.m_node == b.m_node;
        }

    private:
        friend class TSimpleHashTable;
        Iterator(const TSimpleHashTable* table, NodeT* node) : m_table(table), m_node(node) {}

        const TSimpleHashTable* m_table;
        NodeT* m_node;
    };
    using iterator = Iterator<Node>;
    using const_iterator = Iterator<const Node>;

    /// `loadFactor` and `growthFactor` must be positive; every owner passes 0.8 and 2.0.
    TSimpleHashTable(double loadFactor, double growthFactor)
        : m_loadFactor(loadFactor), m_growthFactor(growthFactor)
    {}
    TSimpleHashTable(const TSimpleHashTable&) = delete;
    TSimpleHashTable& operator=(const TSimpleHashTable&) = delete;
    ~TSimpleHashTable() override { clear(); }

    static P<TSimpleHashTable> create(double loadFactor = 0.8, double growthFactor = 2.0)
    {
        return adopt(new TSimpleHashTable(loadFactor, growthFactor));
    }

    int32_t getCount() const { return m_entryCount; }
    bool isEmpty() const { return m_entryCount == 0; }
    int32_t getBucketCount() const { return m_bucketCount; }
    double getLoadFactor() const { return m_loadFactor; }
    double getGrowthFactor() const { return m_growthFactor; }

    /// The entry under `key`, or null. `outHash`, when given, receives the key's hash.
    Node* find(const K& key, uint32_t* outHash = nullptr)
    {
        uint32_t hash = Traits::hash(key);
        if (outHash)
            *outHash = hash;
        return findHashed(key, hash);
    }
    const Node* find(const K& key, uint32_t* outHash = nullptr) const
    {
        return const_cast<TSimpleHashTable*>(this)->find(key, outHash);
    }

    /// The value under `key`, or null; the pointer is valid until the entry is removed.
    V* get(const K& key)
    {
        Node* node = find(key);
        return node ? &node->value : nullptr;
    }
    const V* get(const K& key) const
    {
        const Node* node = find(key);
        return node ? &node->value : nullptr;
    }
    bool contains(const K& key) const { return find(key) != nullptr; }

    /// Replaces the value of an existing entry (its stored key stays) or adds an entry.
    /// Returns the entry's node.
    Node* set(const K& key, const V& value)
    {
        uint32_t hash = 0;
        if (Node* found = find(key, &hash)) {
            found->value = value;
            return found;
        }
        if (m_entryCount == std::numeric_limits<int32_t>::max())
            throw std::bad_alloc();
        if (m_bucketCount == 0
            || !(double(m_bucketCount) * m_loadFactor > double(m_entryCount) + 1.0))
            rehash();
        Node* node = new Node{hash, key, value, nullptr};
        Node*& head = m_buckets[bucketOf(hash, m_bucketCount)];
        node->next = head;
        head = node;
        ++m_entryCount;
        return node;
    }

    /// Unlinks and frees the entry under `key`; false when there is none. The bucket array
    /// never shrinks.
    bool remove(const K& key)
    {
        if (m_bucketCount == 0)
            return false;
        uint32_t hash = Traits::hash(key);
        for (Node** link = &m_buckets[bucketOf(hash, m_bucketCount)]; *link;
             link = &(*link)->next) {
            Node* node = *link;
            if (node->hash == hash && Traits::equal(node->key, key)) {
                *link = node->next;
                --m_entryCount;
                delete node;
                return true;
            }
        }
        return false;
    }

    /// Frees every entry and the bucket array; the next insertion starts at 10 buckets.
    void clear()
    {
        for (int32_t i = 0; i < m_bucketCount; ++i) {
            Node* node = m_buckets[i];
            while (node) {
                Node* next = node->next;
                delete node;
                node = next;
            }
        }
        delete[] m_buckets;
        m_buckets = nullptr;
        m_bucketCount = 0;
        m_entryCount = 0;
    }

    /// Grows the bucket array by the growth factor (to 10 buckets from none), relinking
    /// every node by its stored hash.
    void rehash()
    {
        int64_t grown = kInitialBucketCount;
        if (m_bucketCount > 0) {
            // Compared in floating point first: the product may not fit an integer.
            double wanted = double(m_bucketCount) * m_growthFactor;
            if (!(wanted < double(kMaxBucketCount)))
                grown = kMaxBucketCount;
            else if (wanted < double(m_bucketCount) + 1.0)
                grown = int64_t(m_bucketCount) + 1;
            else
                grown = int64_t(wanted);
        }
        if (grown >= kMaxBucketCount)
            throw std::bad_alloc();
        int32_t count = static_cast<int32_t>(grown);
        Node** buckets = new Node*[count]();
        for (int32_t i = 0; i < m_bucketCount; ++i) {
            Node* node = m_buckets[i];
            while (node) {
                Node* next = node->next;
                Node*& head = buckets[bucketOf(node->hash, count)];
                node->next = head;
                head = node;
                node = next;
            }
        }
        delete[] m_buckets;
        m_buckets = buckets;
        m_bucketCount = count;
    }

    /// Visits entries bucket by bucket; the order is not meaningful. Adding or removing
    /// entries invalidates the iterators.
    iterator begin() { return iterator(this, firstNodeFrom(0)); }
    iterator end() { return iterator(this, nullptr); }
    const_iterator begin() const { return const_iterator(this, firstNodeFrom(0)); }
    const_iterator end() const { return const_iterator(this, nullptr); }

private:
    using Traits = THashKeyTraits<K>;

    static int32_t bucketOf(uint32_t hash, int32_t bucketCount)
    {
        return static_cast<int32_t>(hash % static_cast<uint32_t>(bucketCount));
    }

    Node* findHashed(const K& key, uint32_t hash) const
    {
        if (m_bucketCount == 0)
            return nullptr;
        for (Node* node = m_buckets[bucketOf(hash, m_bucketCount)]; node; node = node->next) {
            if (node->hash == hash && Traits::equal(node->key, key))
                return node;
        }
        return nullptr;
    }

    Node* firstNodeFrom(int32_t bucket) const
    {
        for (; bucket < m_bucketCount; ++bucket) {
            if (m_buckets[bucket])
                return m_buckets[bucket];
        }
        return nullptr;
    }

    /// The node after `node` in bucket order.
    Node* nextNode(const Node* node) const
    {
        return node->next ? node->next : firstNodeFrom(bucketOf(node->hash, m_bucketCount) + 1);
    }

    double m_loadFactor;
    double m_growthFactor;
    Node** m_buckets = nullptr;
    int32_t m_bucketCount = 0;
    int32_t m_entryCount = 0;
};

} // namespace tovu
