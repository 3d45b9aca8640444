/*
 * Implements an enumeration that stands at its end from the start: asking for an element throws,
 * and reset has nothing to rewind.
 */
#include "framework/core/CEmptyEnum.h"

#include "framework/core/CErrors.h"

namespace tovu {

P<IEnum> CEmptyEnum::create()
{
    return adopt(new CEmptyEnum());
}

bool CEmptyEnum::hasMoreElements()
{
    return false;
}

int CEmptyEnum::getCount()
{
    return 0;
}

void CEmptyEnum::nextElement(PC<IBase>&)
{
    throw CEndOfEnumError(this);
}

void CEmptyEnum::nextElement(P<IBase>&)
{
    throw CEndOfEnumError(this);
}

void CEmptyEnum::reset() {}

} // namespace tovu
