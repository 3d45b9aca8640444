// Objects kept in named partitions, each an ordered array.
#pragma once

#include "framework/core/IBase.h"
#include "framework/core/IConstEnum.h"
#include "framework/core/IEnum.h"
#include "framework/core/P.h"
#include "framework/core/String.h"

namespace tovu {

/// Every operation names a partition first; names match without regard to case. The null
/// string as the name addresses every partition. A partition is made by the first add or
/// addAll that names it and stays, possibly empty, until clear drops it. Within a partition
/// the array's rules hold: duplicates are kept, elements compare by identity.
class IPartitionedBucket : public virtual IBase
{
public:
    /// Appends to the partition. The null name raises CInvalidArgError.
    virtual void add(const String& name, IBase* element) = 0;
    /// Appends the enumeration's remaining elements. The null name raises CInvalidArgError.
    virtual void addAll(const String& name, IEnum& elements) = 0;
    /// Removes the first occurrence; with the null name from every partition. True when
    /// any occurrence was removed.
    virtual bool remove(const String& name, const IBase* element) = 0;
    /// remove for every remaining element of the enumeration.
    virtual void removeAll(const String& name, IEnum& elements) = 0;
    /// Drops the partition (every partition for the null name).
    virtual void clear(const String& name) = 0;
    /// 0 for a partition that does not exist; the total for the null name.
    virtual int getCount(const String& name) const = 0;
    virtual bool contains(const String& name, const IBase* element) const = 0;
    /// The partition's elements (an empty enumeration when it does not exist); for the null
    /// name every partition's elements, partition after partition, as they stand now.
    virtual P<IEnum> getEnum(const String& name) = 0;
    virtual P<IConstEnum> getConstEnum(const String& name) const = 0;
    /// True for a partition that does not exist.
    virtual bool isEmpty(const String& name) const = 0;
    /// The same as clear.
    virtual void clearAll(const String& name) = 0;
    /// Gives up the spare capacity of the partition (of every partition for the null name).
    virtual void compact(const String& name) = 0;
};

} // namespace tovu
