/*
 * Stores elements in named arrays that are held in a value list. Adding needs a name and creates
 * the partition on demand. The other operations never create one: a missing partition counts as
 * empty, and the null name addresses all partitions together. Work on all of them mostly runs over
 * the snapshot from getPartitions, whose references keep the arrays alive if the list changes
 * meanwhile.
 */
#include "framework/core/CPartitionedBucket.h"

#include "framework/core/CArray.h"
#include "framework/core/CConstMultiEnum.h"
#include "framework/core/CEmptyEnum.h"
#include "framework/core/CErrors.h"
#include "framework/core/CMultiEnum.h"
#include "framework/core/CValueList.h"
#include "framework/core/IString.h"

namespace tovu {

P<CPartitionedBucket> CPartitionedBucket::create()
{
    return adopt(new CPartitionedBucket());
}

CPartitionedBucket::CPartitionedBucket() : m_partitions(CValueList::create(false)) {}

CPartitionedBucket::~CPartitionedBucket() = default;

// A missing value and a value that is not an IArray both come back as null, because dynamic_cast
// yields null in either case.
P<IArray> CPartitionedBucket::findPartition(const String& name) const
{
    P<IBase> value = m_partitions->getValue(name);
    return P<IArray>(dynamic_cast<IArray*>(value.get()));
}

// The method argument is the name of the calling operation, which the error reports. Only null is
// refused; an empty but non-null name passes this check.
P<IArray> CPartitionedBucket::getOrCreatePartition(const String& name, const char* method)
{
    // A partition under the null name could never be addressed on its own.
    if (name.isNull())
        throw CInvalidArgError(this, latin1Literal(method), latin1Literal("name"));
    if (P<IArray> partition = findPartition(name))
        return partition;
    P<IArray> partition = CArray::create();
    m_partitions->setValue(name, partition);
    return partition;
}

std::vector<P<IArray>> CPartitionedBucket::getPartitions() const
{
    std::vector<P<IArray>> partitions;
    P<IConstEnum> names = m_partitions->enumNames();
    while (names->hasMoreElements()) {
        PC<IString> name = nextElementAs<IString>(*names);
        // Each name is looked up again, and one that no longer leads to an array is left out.
        if (P<IArray> partition = findPartition(name ? String(name.get()) : String()))
            partitions.push_back(partition);
    }
    return partitions;
}

void CPartitionedBucket::add(const String& name, IBase* element)
{
    getOrCreatePartition(name, "add")->add(element);
}

void CPartitionedBucket::addAll(const String& name, IEnum& elements)
{
    // The partition is made before the elements are read, so an empty enumeration still leaves an
    // empty partition behind.
    getOrCreatePartition(name, "addAll")->addAll(elements);
}

bool CPartitionedBucket::remove(const String& name, const IBase* element)
{
    if (!name.isNull()) {
        P<IArray> partition = findPartition(name);
        return partition && partition->remove(element);
    }
    bool removed = false;
    // The call to remove stands left of the || so that it runs for every partition. The other way
    // round, the first hit would short-circuit the remaining removals.
    for (const P<IArray>& partition : getPartitions())
        removed = partition->remove(element) || removed;
    return removed;
}

void CPartitionedBucket::removeAll(const String& name, IEnum& elements)
{
    if (!name.isNull()) {
        if (P<IArray> partition = findPartition(name))
            partition->removeAll(elements);
        return;
    }
    // The enumeration is walked once; each element leaves every partition.
    std::vector<P<IArray>> partitions = getPartitions();
    while (elements.hasMoreElements()) {
        // This reference keeps the element alive until the last partition has been searched, even
        // if the partitions held the only other ones.
        P<IBase> element;
        elements.nextElement(element);
        for (const P<IArray>& partition : partitions)
            partition->remove(element.get());
    }
}

void CPartitionedBucket::clear(const String& name)
{
    // With a name, the partition itself leaves the list, not just its elements; a later add starts
    // a new array.
    if (name.isNull())
        m_partitions->clear();
    else
        m_partitions->removeValue(name);
}

int CPartitionedBucket::getCount(const String& name) const
{
    if (!name.isNull()) {
        P<IArray> partition = findPartition(name);
        return partition ? partition->getCount() : 0;
    }
    // An element held by several partitions counts once in each: partitions of 3 and 2 elements
    // give 5 even if they share one.
    int total = 0;
    for (const P<IArray>& partition : getPartitions())
        total += partition->getCount();
    return total;
}

bool CPartitionedBucket::contains(const String& name, const IBase* element) const
{
    if (!name.isNull()) {
        P<IArray> partition = findPartition(name);
        return partition && partition->contains(element);
    }
    for (const P<IArray>& partition : getPartitions()) {
        if (partition->contains(element))
            return true;
    }
    return false;
}

P<IEnum> CPartitionedBucket::getEnum(const String& name)
{
    if (!name.isNull()) {
        P<IArray> partition = findPartition(name);
        // A missing partition gives an empty enumeration, so callers need no null check for it.
        return partition ? partition->getEnum() : CEmptyEnum::create();
    }
    // The sub-enumerations are all added before the result is handed out, since a multi enum
    // refuses additions once it is in use. Partitions created later do not appear in it.
    P<CMultiEnum> all = CMultiEnum::create();
    for (const P<IArray>& partition : getPartitions())
        all->add(partition->getEnum());
    return all;
}

P<IConstEnum> CPartitionedBucket::getConstEnum(const String& name) const
{
    if (!name.isNull()) {
        P<IArray> partition = findPartition(name);
        return partition ? partition->getConstEnum() : P<IConstEnum>(CEmptyEnum::create());
    }
    P<CConstMultiEnum> all = CConstMultiEnum::create();
    for (const P<IArray>& partition : getPartitions())
        all->add(partition->getConstEnum());
    return all;
}

bool CPartitionedBucket::isEmpty(const String& name) const
{
    if (!name.isNull()) {
        P<IArray> partition = findPartition(name);
        // A partition that does not exist and one without elements give the same answer.
        return !partition || partition->isEmpty();
    }
    for (const P<IArray>& partition : getPartitions()) {
        if (!partition->isEmpty())
            return false;
    }
    return true;
}

void CPartitionedBucket::clearAll(const String& name)
{
    clear(name);
}

void CPartitionedBucket::compact(const String& name)
{
    if (!name.isNull()) {
        if (P<IArray> partition = findPartition(name))
            partition->compact();
        return;
    }
    // Partitions without elements are compacted too, but stay in the list.
    for (const P<IArray>& partition : getPartitions())
        partition->compact();
}

} // namespace tovu
