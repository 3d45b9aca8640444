// The framework's partitioned bucket: arrays kept in a case-insensitive value list.
#pragma once

#include "framework/core/CObject.h"
#include "framework/core/IArray.h"
#include "framework/core/IPartitionedBucket.h"
#include "framework/core/P.h"
#include "framework/core/String.h"

#include <vector>

namespace tovu {

class CValueList;

/// Not locked: the owner serialises access.
class CPartitionedBucket : public CObject, public IPartitionedBucket
{
public:
    static P<CPartitionedBucket> create();

    CPartitionedBucket();
    ~CPartitionedBucket() override;
    CPartitionedBucket(const CPartitionedBucket&) = delete;
    CPartitionedBucket& operator=(const CPartitionedBucket&) = delete;

    void add(const String& name, IBase* element) override;
    void addAll(const String& name, IEnum& elements) override;
    bool remove(const String& name, const IBase* element) override;
    void removeAll(const String& name, IEnum& elements) override;
    void clear(const String& name) override;
    int getCount(const String& name) const override;
    bool contains(const String& name, const IBase* element) const override;
    P<IEnum> getEnum(const String& name) override;
    P<IConstEnum> getConstEnum(const String& name) const override;
    bool isEmpty(const String& name) const override;
    void clearAll(const String& name) override;
    void compact(const String& name) override;

private:
    /// Null when the partition does not exist.
    P<IArray> findPartition(const String& name) const;
    /// Makes an empty partition when it does not exist yet.
    P<IArray> getOrCreatePartition(const String& name, const char* method);
    /// Every partition, in the order of the list's names. A snapshot: the work done on the
    /// partitions may change the list (an element's destructor may add or drop partitions).
    std::vector<P<IArray>> getPartitions() const;

    P<CValueList> m_partitions;
};

} // namespace tovu
