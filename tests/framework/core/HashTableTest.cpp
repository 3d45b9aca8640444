/*
 * Exercises a chained hash table through its bucket counts as well as its contents. A table starts
 * without buckets, gets ten at the first insertion, and then grows when an insertion would bring
 * the count to load factor times bucket count. A key's place is its hash modulo the bucket count,
 * so some tests pick integer keys that collide in a table of ten. The rest covers iteration,
 * string keys in different encodings, the release of reference-counted entries and a growth that
 * fails.
 */
#include "framework/core/CObject.h"
#include "framework/core/P.h"
#include "framework/core/String.h"
#include "framework/core/TSimpleHashTable.h"

#include <gtest/gtest.h>

#include <new>
#include <ostream>
#include <set>
#include <utility>
#include <vector>

namespace tovu {
namespace {

using IntTable = TSimpleHashTable<int, int>;
using StringTable = TSimpleHashTable<String, int>;

TEST(HashTableTest, NewTableHasNoBucketsAndFindsNothing)
{
    IntTable table(0.8, 2.0);
    EXPECT_EQ(table.getBucketCount(), 0);
    EXPECT_EQ(table.getCount(), 0);
    uint32_t hash = 0;
    // The hash is written out even when there are no buckets to search. An int hashes to its own
    // value as unsigned, here 42.
    EXPECT_EQ(table.find(42, &hash), nullptr);
    EXPECT_EQ(hash, 42u);
    EXPECT_FALSE(table.remove(42));
    EXPECT_EQ(table.begin(), table.end());
}

struct GrowthCase
{
    double loadFactor;
    double growthFactor;
    /// (insertion number, bucket count after it) for every insertion that grew the table.
    std::vector<std::pair<int, int>> growths;

    // GoogleTest finds this by argument-dependent lookup and uses it to print the parameter in
    // place of raw bytes.
    friend void PrintTo(const GrowthCase& c, std::ostream* out)
    {
        *out << "load " << c.loadFactor << ", growth " << c.growthFactor;
    }
};

class HashTableGrowthTest : public testing::TestWithParam<GrowthCase>
{};

TEST_P(HashTableGrowthTest, GrowsBeforeTheLoadIsReached)
{
    const GrowthCase& param = GetParam();
    IntTable table(param.loadFactor, param.growthFactor);
    std::vector<std::pair<int, int>> growths;
    // The last expected growth decides how many keys go in, so the run ends on the insertion that
    // causes it.
    const int inserted = param.growths.back().first;
    for (int i = 1; i <= inserted; ++i) {
        int before = table.getBucketCount();
        table.set(i * 7, i);
        if (table.getBucketCount() != before)
            growths.emplace_back(i, table.getBucketCount());
    }
    EXPECT_EQ(growths, param.growths);
    EXPECT_EQ(table.getCount(), inserted);
    // Every node was relinked by its stored hash.
    for (int i = 1; i <= inserted; ++i) {
        const IntTable::Node* node = table.find(i * 7);
        ASSERT_NE(node, nullptr) << i;
        EXPECT_EQ(node->value, i);
    }
}

// The new size is the old one times the growth factor, cut to an integer: with factor 1.5, 15
// buckets become 22, from 22.5. In the first row the limits are 10 * 0.8 = 8, 20 * 0.8 = 16 and 40
// * 0.8 = 32, which are the insertions that grow the table.
INSTANTIATE_TEST_SUITE_P(
    Factors, HashTableGrowthTest,
    testing::Values(GrowthCase{0.8, 2.0, {{1, 10}, {8, 20}, {16, 40}, {32, 80}}},
                    GrowthCase{1.0, 1.5, {{1, 10}, {10, 15}, {15, 22}, {22, 33}}},
                    // A growth factor of 1 still adds one bucket at a time.
                    GrowthCase{0.5, 1.0, {{1, 10}, {5, 11}, {6, 12}, {7, 13}}}));

TEST(HashTableTest, ReplacingAValueNeitherCountsNorGrows)
{
    IntTable table(0.8, 2.0);
    for (int i = 0; i < 7; ++i)
        table.set(i, i);
    // Seven entries sit just under the limit of 8. If a replacement counted as an insertion, this
    // call would grow the table; the new key 7 below is the real eighth entry and takes it to 20
    // buckets.
    table.set(6, 60);
    EXPECT_EQ(table.getCount(), 7);
    EXPECT_EQ(table.getBucketCount(), 10);
    EXPECT_EQ(*table.get(6), 60);
    table.set(7, 7);
    EXPECT_EQ(table.getBucketCount(), 20);
}

TEST(HashTableTest, KeysSharingABucketAreAllFound)
{
    IntTable table(0.8, 2.0);
    for (int key : {3, 13, -1, 23})
        table.set(key, key * 10);
    // The collisions wanted here exist with ten buckets; four entries stay under the limit of 8.
    ASSERT_EQ(table.getBucketCount(), 10);
    for (int key : {3, 13, -1, 23})
        EXPECT_EQ(*table.get(key), key * 10) << key;
    // Negative keys hash as unsigned: 4294967295 % 10 is 5, not bucket 3 or a negative one.
    EXPECT_EQ(table.get(33), nullptr);
    // Key 5 falls into the bucket that holds -1, so the lookup has to compare keys and not settle
    // for a filled bucket.
    EXPECT_EQ(table.get(5), nullptr);
}

TEST(HashTableTest, RemoveUnlinksFromAnyPlaceInTheChain)
{
    // 3, 13 and 23 share bucket 3; the chain holds them newest first.
    for (int removed : {23, 13, 3}) {
        // The three rounds remove the head, the middle and the tail of the chain in turn. Key 4
        // sits in the next bucket and must be left alone.
        SCOPED_TRACE(removed);
        IntTable table(0.8, 2.0);
        for (int key : {3, 13, 23, 4})
            table.set(key, key);
        EXPECT_TRUE(table.remove(removed));
        // A second removal finds nothing and must not lower the count again.
        EXPECT_FALSE(table.remove(removed));
        EXPECT_EQ(table.find(removed), nullptr);
        EXPECT_EQ(table.getCount(), 3);
        EXPECT_EQ(table.getBucketCount(), 10);
        for (int key : {3, 13, 23, 4}) {
            if (key != removed) {
                EXPECT_EQ(*table.get(key), key) << key;
            }
        }
        // The freed slot is reused without trouble.
        table.set(removed, -removed);
        EXPECT_EQ(*table.get(removed), -removed);
    }
}

TEST(HashTableTest, IterationVisitsEveryEntryOnce)
{
    IntTable table(0.8, 2.0);
    // A multiset keeps repeats, so a node visited twice shows up as a difference that a plain set
    // would hide.
    std::multiset<int> expected;
    for (int i = 0; i < 50; ++i) {
        table.set(i * 3, i);
        expected.insert(i * 3);
    }
    // Thirteen of the fifty keys go: 0, 12, 24 and so on up to 144. This makes the iterator pass
    // over places that were filled before.
    for (int i = 0; i < 50; i += 4) {
        table.remove(i * 3);
        expected.erase(i * 3);
    }
    std::multiset<int> seen;
    for (IntTable::Node& node : table) {
        seen.insert(node.key);
        EXPECT_EQ(node.value * 3, node.key);
    }
    EXPECT_EQ(seen, expected);

    // Iterating through a const reference exercises the const begin() and end().
    const IntTable& constTable = table;
    std::multiset<int> seenConst;
    for (const IntTable::Node& node : constTable)
        seenConst.insert(node.key);
    EXPECT_EQ(seenConst, expected);
}

TEST(HashTableTest, ClearStartsAgainWithoutBuckets)
{
    IntTable table(0.8, 2.0);
    for (int i = 0; i < 20; ++i)
        table.set(i, i);
    // Twenty entries have grown the table to 40 buckets by now. The next insertion after clear()
    // starts from ten again, not from the size reached before.
    table.clear();
    EXPECT_EQ(table.getCount(), 0);
    EXPECT_EQ(table.getBucketCount(), 0);
    EXPECT_EQ(table.find(3), nullptr);
    table.set(3, 3);
    EXPECT_EQ(table.getBucketCount(), 10);
    EXPECT_EQ(table.getCount(), 1);
}

TEST(HashTableTest, StringKeysAreEqualAcrossEncodings)
{
    // The same four letters in Latin-1, UTF-16 and UTF-8. The two loops try all nine pairs of
    // stored and asked form, so hash and equality must both depend on the characters and not on
    // the bytes.
    const String forms[] = {latin1Literal("abc\xE9"), wideLiteral(u"abc\u00E9"),
                            utf8String("abc\xC3\xA9")};
    for (const String& stored : forms) {
        for (const String& asked : forms) {
            StringTable table(0.8, 2.0);
            table.set(stored, 1);
            // A second entry shows that the removal below takes out the matching key alone.
            table.set(latin1Literal("other"), 2);
            const StringTable::Node* node = table.find(asked);
            ASSERT_NE(node, nullptr);
            EXPECT_EQ(node->value, 1);

            // Setting through another encoding replaces the value; the stored key stays.
            table.set(asked, 3);
            EXPECT_EQ(table.getCount(), 2);
            EXPECT_EQ(table.find(stored)->key.get(), stored.get());
            EXPECT_EQ(*table.get(stored), 3);

            EXPECT_TRUE(table.remove(asked));
            EXPECT_EQ(table.find(stored), nullptr);
            EXPECT_NE(table.find(latin1Literal("other")), nullptr);
        }
    }
}

TEST(HashTableTest, StringKeysThatDifferAreDistinct)
{
    StringTable table(0.8, 2.0);
    // The keys include the empty string, a difference in case, the same letters in another order
    // and shared prefixes.
    const char* keys[] = {"", "a", "A", "ab", "ba", "abc", "abd", "a b"};
    int n = 0;
    for (const char* key : keys)
        table.set(latin1Literal(key), n++);
    EXPECT_EQ(table.getCount(), n);
    n = 0;
    for (const char* key : keys)
        EXPECT_EQ(*table.get(latin1String(key)), n++) << key;
    EXPECT_EQ(table.find(latin1Literal("abcd")), nullptr);
}

class CCounted : public CObject
{
public:
    // The counter belongs to the test and must outlive the objects, since the destructor writes to
    // it.
    explicit CCounted(int* alive) : m_alive(alive) { ++*m_alive; }
    ~CCounted() override { --*m_alive; }

private:
    int* m_alive;
};

TEST(HashTableTest, EntriesReleaseTheirKeysAndValues)
{
    int alive = 0;
    {
        auto table = TSimpleHashTable<int, P<CCounted>>::create();
        for (int i = 0; i < 12; ++i)
            table->set(i, adopt(new CCounted(&alive)));
        ASSERT_EQ(alive, 12);
        // Old and new object are both alive until the table drops the value it replaces, so the
        // count comes back to 12.
        table->set(0, adopt(new CCounted(&alive)));
        EXPECT_EQ(alive, 12);
        table->remove(1);
        EXPECT_EQ(alive, 11);
        table->clear();
        EXPECT_EQ(alive, 0);
        // Left in place on purpose: the closing brace then shows that destroying the table
        // releases its entries as clear() does.
        table->set(5, adopt(new CCounted(&alive)));
    }
    EXPECT_EQ(alive, 0);

    String key = wideString(u"key");
    // The cast reaches the reference count of the string object behind the key.
    const auto* counted = dynamic_cast<const CReferencable*>(key.get());
    ASSERT_NE(counted, nullptr);
    {
        StringTable table(0.8, 2.0);
        table.set(key, 1);
        // One reference belongs to the local key and one to the stored node.
        EXPECT_EQ(counted->getReferenceCount(), 2);
    }
    EXPECT_EQ(counted->getReferenceCount(), 1);
}

TEST(HashTableTest, GrowthBeyondTheBucketCapIsRefusedAndKeepsTheTable)
{
    // A growth factor this large would overflow the bucket count.
    IntTable table(0.8, 1e12);
    for (int i = 0; i < 7; ++i)
        table.set(i, i);
    // The first insertion set up ten buckets without using the growth factor. The eighth asks for
    // 10 * 1e12 = 1e13 buckets, and the refusal must come before the new entry is linked or
    // counted.
    EXPECT_THROW(table.set(7, 7), std::bad_alloc);
    EXPECT_EQ(table.getBucketCount(), 10);
    EXPECT_EQ(table.getCount(), 7);
    EXPECT_EQ(table.find(7), nullptr);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(*table.get(i), i);
}

} // namespace
} // namespace tovu
