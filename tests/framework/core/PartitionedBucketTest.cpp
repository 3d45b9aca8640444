/*
 * Checks a bucket that keeps objects in named partitions. Names match without regard to case, and
 * the null string stands for all partitions in queries and removals but is refused when adding.
 * Contents are compared by draining an enumeration into a vector of plain pointers. Ownership is
 * read from reference counts: the fixture holds one reference to each item, and each stored
 * occurrence is expected to add one more.
 */
#include "framework/core/CArray.h"
#include "framework/core/CErrors.h"
#include "framework/core/CObject.h"
#include "framework/core/CPartitionedBucket.h"
#include "framework/core/IConstEnum.h"
#include "framework/core/IEnum.h"
#include "framework/core/P.h"
#include "framework/core/String.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

namespace tovu {
namespace {

class CBucketItem : public CObject
{};

String bucketText(const char* ascii)
{
    return latin1String(ascii);
}

// A null string, which is not the same as the empty string: the latter names an ordinary
// partition.
const String kAll;

/// An enumeration over the given objects.
P<IEnum> enumOf(std::initializer_list<IBase*> elements)
{
    P<CArray> array = CArray::create();
    for (IBase* element : elements)
        array->add(element);
    // Callers use the result after the local array reference is gone, so they rely on the
    // enumeration keeping its elements reachable.
    return array->getEnum();
}

// Uses up the enumeration and keeps the order. The result holds no references, so it does not
// disturb later count checks, and its pointers serve for comparison only.
std::vector<const IBase*> elementsOf(IConstEnum& elements)
{
    std::vector<const IBase*> result;
    while (elements.hasMoreElements()) {
        PC<IBase> element;
        elements.nextElement(element);
        result.push_back(element.get());
    }
    return result;
}

class PartitionedBucketTest : public ::testing::Test
{
protected:
    P<CPartitionedBucket> bucket = CPartitionedBucket::create();
    P<CBucketItem> x = adopt(new CBucketItem());
    P<CBucketItem> y = adopt(new CBucketItem());
    P<CBucketItem> z = adopt(new CBucketItem());
    // The items under the pointer type that elementsOf() returns, for building expected lists.
    const IBase* bx = x.get();
    const IBase* by = y.get();
    const IBase* bz = z.get();
};

// Two spellings share one partition, so "printer" counts 2 and the null name counts 2 + 1 = 3. An
// unknown name counts 0 and does not raise an error.
TEST_F(PartitionedBucketTest, NamesMatchWithoutCaseAndTheNullNameSumsAll)
{
    bucket->add(bucketText("Printer"), x.get());
    bucket->add(bucketText("PRINTER"), y.get());
    bucket->add(bucketText("Worker"), z.get());
    EXPECT_EQ(bucket->getCount(bucketText("printer")), 2);
    EXPECT_EQ(bucket->getCount(bucketText("worker")), 1);
    EXPECT_EQ(bucket->getCount(bucketText("absent")), 0);
    EXPECT_EQ(bucket->getCount(kAll), 3);
    EXPECT_TRUE(bucket->contains(bucketText("printer"), y.get()));
    EXPECT_FALSE(bucket->contains(bucketText("worker"), y.get()));
    EXPECT_FALSE(bucket->contains(bucketText("absent"), y.get()));
    EXPECT_TRUE(bucket->contains(kAll, z.get()));
    EXPECT_EQ(elementsOf(*bucket->getConstEnum(bucketText("pRiNtEr"))),
              (std::vector<const IBase*>{bx, by}));
}

// A holds x, y, x. Removing x once must leave y, x; taking the last occurrence instead would leave
// x, y.
TEST_F(PartitionedBucketTest, PartitionsKeepDuplicatesAndRemoveTheFirstOccurrence)
{
    bucket->add(bucketText("A"), x.get());
    bucket->add(bucketText("A"), y.get());
    bucket->add(bucketText("A"), x.get());
    EXPECT_EQ(bucket->getCount(bucketText("A")), 3);
    EXPECT_TRUE(bucket->remove(bucketText("a"), x.get()));
    EXPECT_EQ(elementsOf(*bucket->getEnum(bucketText("A"))), (std::vector<const IBase*>{by, bx}));
    EXPECT_FALSE(bucket->remove(bucketText("A"), z.get()));
    EXPECT_FALSE(bucket->remove(bucketText("absent"), x.get()));
}

TEST_F(PartitionedBucketTest, NullNameRemovesFromEveryPartition)
{
    bucket->add(bucketText("A"), x.get());
    bucket->add(bucketText("A"), y.get());
    bucket->add(bucketText("B"), x.get());
    bucket->add(bucketText("C"), z.get());
    // Takes x out of both A and B, so four elements become two: y in A and z in C.
    EXPECT_TRUE(bucket->remove(kAll, x.get()));
    EXPECT_FALSE(bucket->contains(kAll, x.get()));
    EXPECT_EQ(bucket->getCount(kAll), 2);
    EXPECT_FALSE(bucket->remove(kAll, x.get()));

    bucket->add(bucketText("B"), x.get());
    // At this point A holds y, B holds x and C holds z, so removing x and z everywhere leaves y.
    P<IEnum> gone = enumOf({x.get(), z.get()});
    bucket->removeAll(kAll, *gone);
    EXPECT_EQ(elementsOf(*bucket->getConstEnum(kAll)), (std::vector<const IBase*>{by}));

    P<IEnum> again = enumOf({y.get()});
    // Both calls share one enumeration. The call for the absent partition must leave it unread, or
    // the next one would find nothing to remove and y would remain.
    bucket->removeAll(bucketText("absent"), *again);
    bucket->removeAll(bucketText("a"), *again);
    EXPECT_TRUE(bucket->isEmpty(kAll));
}

TEST_F(PartitionedBucketTest, EnumerationsOfMissingPartitionsAreEmpty)
{
    // A missing partition and a bucket without any partitions both give a usable empty enumeration
    // instead of a null one. Reading from it throws.
    for (const String& name : {bucketText("absent"), kAll}) {
        SCOPED_TRACE(name.isNull() ? "all partitions" : "one partition");
        P<IEnum> elements = bucket->getEnum(name);
        ASSERT_TRUE(elements);
        EXPECT_FALSE(elements->hasMoreElements());
        P<IBase> element;
        EXPECT_THROW(elements->nextElement(element), CEndOfEnumError);
        P<IConstEnum> constElements = bucket->getConstEnum(name);
        ASSERT_TRUE(constElements);
        EXPECT_FALSE(constElements->hasMoreElements());
    }
}

TEST_F(PartitionedBucketTest, NullNameEnumeratesPartitionAfterPartition)
{
    bucket->add(bucketText("A"), x.get());
    bucket->add(bucketText("A"), y.get());
    bucket->add(bucketText("B"), z.get());
    // Adding an empty list must contribute nothing to the sequence and must not cut it short.
    bucket->addAll(bucketText("Empty"), *enumOf({}));

    std::vector<const IBase*> all = elementsOf(*bucket->getEnum(kAll));
    std::vector<const IBase*> allConst = elementsOf(*bucket->getConstEnum(kAll));
    EXPECT_EQ(all, allConst);
    // The order among partitions is left open, but a partition is not split: z may come before or
    // after x and y, not between them.
    const std::vector<std::vector<const IBase*>> orders = {{bx, by, bz}, {bz, bx, by}};
    EXPECT_TRUE(all == orders[0] || all == orders[1])
        << "the elements of A must stay together, x before y";

    // Only the partitions that exist when the enumeration is made are part of it.
    P<IEnum> elements = bucket->getEnum(kAll);
    bucket->add(bucketText("Late"), x.get());
    // Still 2 + 1; including the partition added since would make it 4.
    EXPECT_EQ(elements->getCount(), 3);
}

TEST_F(PartitionedBucketTest, ClearDropsPartitionsAndReleasesTheirElements)
{
    bucket->add(bucketText("A"), x.get());
    bucket->add(bucketText("B"), y.get());
    bucket->add(bucketText("C"), z.get());
    // One reference belongs to the fixture and one to the bucket.
    EXPECT_EQ(x->getReferenceCount(), 2);

    bucket->clear(bucketText("a"));
    EXPECT_EQ(x->getReferenceCount(), 1);
    EXPECT_TRUE(bucket->isEmpty(bucketText("A")));
    EXPECT_EQ(bucket->getCount(kAll), 2);
    // For a single partition, clearAll() releases the elements just as clear() does.
    bucket->clearAll(bucketText("B"));
    EXPECT_EQ(y->getReferenceCount(), 1);
    EXPECT_FALSE(bucket->isEmpty(kAll));

    bucket->clear(kAll);
    EXPECT_EQ(z->getReferenceCount(), 1);
    EXPECT_EQ(bucket->getCount(kAll), 0);
    EXPECT_TRUE(elementsOf(*bucket->getEnum(kAll)).empty());
}

TEST_F(PartitionedBucketTest, EmptinessOfAllPartitions)
{
    EXPECT_TRUE(bucket->isEmpty(kAll));
    // Emptiness is judged by elements, so adding two empty lists leaves the bucket empty under the
    // null name.
    bucket->addAll(bucketText("A"), *enumOf({}));
    bucket->addAll(bucketText("B"), *enumOf({}));
    EXPECT_TRUE(bucket->isEmpty(kAll));
    EXPECT_TRUE(bucket->isEmpty(bucketText("A")));
    bucket->addAll(bucketText("b"), *enumOf({x.get(), y.get()}));
    EXPECT_FALSE(bucket->isEmpty(kAll));
    EXPECT_FALSE(bucket->isEmpty(bucketText("B")));
    EXPECT_EQ(bucket->getCount(bucketText("B")), 2);
    // Compacting must keep the elements, and an absent name is accepted without effect.
    bucket->compact(kAll);
    bucket->compact(bucketText("absent"));
    EXPECT_EQ(bucket->getCount(kAll), 2);
}

TEST_F(PartitionedBucketTest, AddingUnderTheNullNameIsRefused)
{
    EXPECT_THROW(bucket->add(kAll, x.get()), CInvalidArgError);
    P<IEnum> elements = enumOf({x.get()});
    EXPECT_THROW(bucket->addAll(kAll, *elements), CInvalidArgError);
    // The refusal comes before the enumeration is read, so the caller can still use it.
    EXPECT_TRUE(elements->hasMoreElements());
    EXPECT_TRUE(bucket->isEmpty(kAll));
    // One reference is the fixture's and one comes from the array behind `elements`. A third would
    // mean that a refused call had kept the item.
    EXPECT_EQ(x->getReferenceCount(), 2);

    // The empty string is a name like any other.
    bucket->add(emptyString(), x.get());
    EXPECT_EQ(bucket->getCount(emptyString()), 1);
    EXPECT_EQ(bucket->getCount(kAll), 1);
}

TEST_F(PartitionedBucketTest, DestroyingTheBucketReleasesEveryElement)
{
    bucket->add(bucketText("A"), x.get());
    bucket->add(bucketText("B"), x.get());
    // The same object in two partitions is referenced once for each: 1 + 2 = 3.
    EXPECT_EQ(x->getReferenceCount(), 3);
    bucket = nullptr;
    EXPECT_EQ(x->getReferenceCount(), 1);
}

} // namespace
} // namespace tovu
