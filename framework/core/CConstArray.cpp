/*
 * Supplies the factory, the bulk inserts and the enumerator of the constant object array. Both
 * insertBefore overloads first turn the object into an index and then go through the matching
 * insert.
 */
#include "framework/core/CConstArray.h"

namespace tovu {

P<CConstArray> CConstArray::create()
{
    return adopt(new CConstArray());
}

P<IConstEnum> CConstArray::getConstEnum() const
{
    // Passes the store rather than the array, so the enumerator does not depend on the array's
    // lifetime.
    return CConstEnum::create(getStore());
}

void CConstArray::insert(int index, const IArray& other)
{
    insertArray(index, other);
}

void CConstArray::insert(int index, const IConstArray& other)
{
    insertArray(index, other);
}

void CConstArray::insertBefore(const IBase* before, const IArray& other)
{
    insert(indexOf(before), other);
}

void CConstArray::insertBefore(const IBase* before, const IConstArray& other)
{
    insert(indexOf(before), other);
}

P<CConstArray::CConstEnum> CConstArray::CConstEnum::create(const P<Store>& store)
{
    return adopt(new CConstEnum(store));
}

CConstArray::CConstEnum::CConstEnum(const P<Store>& store) : TArrayEnum(store, false) {}

} // namespace tovu
