// The framework's ordered array of objects held as constant, and its enumerator.
#pragma once

#include "framework/core/IArray.h"
#include "framework/core/IBase.h"
#include "framework/core/IConstArray.h"
#include "framework/core/IConstEnum.h"
#include "framework/core/P.h"
#include "framework/core/TArrayEnum.h"
#include "framework/core/TObjectArray.h"

namespace tovu {

/// Grows linearly by 10 slots; bulk operations grow once. Enumerators share the storage,
/// not the array: they keep the elements alive and see every later change.
class CConstArray : public TObjectArray<IConstArray, const IBase, IConstEnum>
{
public:
    class CConstEnum;

    /// A new empty array: count 0, capacity 0.
    static P<CConstArray> create();

    using TObjectArray::insert;
    using TObjectArray::insertBefore;

    P<IConstEnum> getConstEnum() const override;

    void insert(int index, const IArray& other) override;
    void insert(int index, const IConstArray& other) override;
    void insertBefore(const IBase* before, const IArray& other) override;
    void insertBefore(const IBase* before, const IConstArray& other) override;

private:
    CConstArray() = default;
};

/// Walks a constant array's storage forwards.
class CConstArray::CConstEnum : public TArrayEnum<IConstEnum, const IBase>
{
public:
    static P<CConstEnum> create(const P<Store>& store);

private:
    explicit CConstEnum(const P<Store>& store);
};

} // namespace tovu
