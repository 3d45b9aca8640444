// The framework's ordered array of objects and its enumerators.
#pragma once

#include "framework/core/IArray.h"
#include "framework/core/IBase.h"
#include "framework/core/IConstEnum.h"
#include "framework/core/IEnum.h"
#include "framework/core/P.h"
#include "framework/core/TArrayEnum.h"
#include "framework/core/TObjectArray.h"

namespace tovu {

/// Grows linearly by 10 slots; bulk operations grow once. Enumerators share the storage,
/// not the array: they keep the elements alive and see every later change.
class CArray : public TObjectArray<IArray, IBase, IEnum>
{
public:
    class CEnum;
    class CConstEnum;

    /// A new empty array: count 0, capacity 0.
    static P<CArray> create();

    /// The natural order of elements: null before everything else, otherwise the first
    /// element's IComparable::compareTo. Raises CCastError for an element that is not
    /// IComparable. The result is -1, 0 or 1.
    using TObjectArray::compareNatural;

    using TObjectArray::addAll;
    using TObjectArray::get;
    using TObjectArray::insert;
    using TObjectArray::insertBefore;
    using TObjectArray::removeAll;

    void addAll(IArray& other) override;
    void removeAll(IArray& other) override;
    P<IEnum> getEnum() override;
    P<IConstEnum> getConstEnum() const override;

    void insert(int index, IArray& other) override;
    void insertBefore(const IBase* before, IArray& other) override;
    IBase* get(int index) override;
    P<IEnum> getReverseEnum() override;
    P<IConstEnum> getReverseConstEnum() const override;

private:
    CArray() = default;
};

/// Walks an array's storage forwards or backwards.
class CArray::CEnum : public TArrayEnum<IEnum, IBase>
{
public:
    static P<CEnum> create(const P<Store>& store, bool reverse);

    using TArrayEnum::nextElement;
    void nextElement(P<IBase>& element) override;

private:
    CEnum(const P<Store>& store, bool reverse);
};

/// The constant twin of CEnum.
class CArray::CConstEnum : public TArrayEnum<IConstEnum, IBase>
{
public:
    static P<CConstEnum> create(const P<Store>& store, bool reverse);

private:
    CConstEnum(const P<Store>& store, bool reverse);
};

/// Stores a new empty CArray in `result`, releasing what it held.
void createArray(P<IArray>& result);

} // namespace tovu
