/*
 * Supplies the factory of the constant multi enumeration and the localized text saying that sub
 * enumerations can no longer be added.
 */
#include "framework/core/CConstMultiEnum.h"

#include "framework/core/Localize.h"

namespace tovu {

P<CConstMultiEnum> CConstMultiEnum::create()
{
    return adopt(new CConstMultiEnum());
}

String CConstMultiEnum::getLockedDescription() const
{
    return localize(latin1Literal("tovu.CConstMultiEnum.addLocked"),
                    latin1Literal("No more sub enums can be added to a multi enum after one of its "
                                  "IConstEnum methods has been called."));
}

} // namespace tovu
