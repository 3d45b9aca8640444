/*
 * Joins several IEnum enumerations into one sequence; nextElement leaves the choice of the current
 * one to TMultiEnum's nextOfCurrent, and getLockedDescription supplies the text for a late add.
 */
#include "framework/core/CMultiEnum.h"

#include "framework/core/Localize.h"

namespace tovu {

P<CMultiEnum> CMultiEnum::create()
{
    return adopt(new CMultiEnum());
}

void CMultiEnum::nextElement(P<IBase>& element)
{
    nextOfCurrent(element);
}

String CMultiEnum::getLockedDescription() const
{
    return localize(latin1Literal("tovu.CMultiEnum.addLocked"),
                    latin1Literal("No more sub enums can be added to a multi enum after one of its "
                                  "IEnum methods has been called."));
}

} // namespace tovu
