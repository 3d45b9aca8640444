/*
 * Fills in the array's interface operations on top of its template base, which supplies the store,
 * the counting and the insertion. Adding and removing in bulk first collect the other array's
 * elements in a local list and only then change this array. Enumerators are created over the store
 * itself, with a flag that selects the direction.
 */
#include "framework/core/CArray.h"

namespace tovu {

P<CArray> CArray::create()
{
    return adopt(new CArray());
}

void createArray(P<IArray>& result)
{
    result = CArray::create();
}

void CArray::addAll(IArray& other)
{
    Elements items = collectArray(other);
    insertItems(getCount(), items);
}

void CArray::removeAll(IArray& other)
{
    // Collected first, so that `other` is not being walked while elements are removed.
    Elements items = collectArray(other);
    for (auto it = items.rbegin(); it != items.rend(); ++it)
        remove(it->get());
}

P<IEnum> CArray::getEnum()
{
    return CEnum::create(getStore(), false);
}

P<IConstEnum> CArray::getConstEnum() const
{
    return CConstEnum::create(getStore(), false);
}

void CArray::insert(int index, IArray& other)
{
    insertArray(index, other);
}

void CArray::insertBefore(const IBase* before, IArray& other)
{
    insert(indexOf(before), other);
}

IBase* CArray::get(int index)
{
    // Must come before the access below, which uses the index as it is.
    checkIndex(index, getCount(), "get", "index");
    return (*getStore())[index].get();
}

P<IEnum> CArray::getReverseEnum()
{
    return CEnum::create(getStore(), true);
}

P<IConstEnum> CArray::getReverseConstEnum() const
{
    return CConstEnum::create(getStore(), true);
}

P<CArray::CEnum> CArray::CEnum::create(const P<Store>& store, bool reverse)
{
    return adopt(new CEnum(store, reverse));
}

CArray::CEnum::CEnum(const P<Store>& store, bool reverse) : TArrayEnum(store, reverse) {}

void CArray::CEnum::nextElement(P<IBase>& element)
{
    step(element);
}

P<CArray::CConstEnum> CArray::CConstEnum::create(const P<Store>& store, bool reverse)
{
    return adopt(new CConstEnum(store, reverse));
}

CArray::CConstEnum::CConstEnum(const P<Store>& store, bool reverse) : TArrayEnum(store, reverse) {}

} // namespace tovu
