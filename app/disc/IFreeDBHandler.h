// What a disc-information lookup needs of the user interface.
#pragma once

#include "app/disc/CFreeDBDiscDesc.h"

#include "framework/core/CException.h"
#include "framework/core/CObject.h"
#include "framework/core/IEnum.h"
#include "framework/core/P.h"
#include "framework/core/String.h"

namespace freedb {

class IFreeDBHandler : public tovu::CObject
{
public:
    /// Shows a failure; `context` names where it happened ("CFreeDBCommand: work").
    virtual void reportError(const tovu::CException& error, const tovu::String& context) = 0;
    /// Lets the user choose one of `matches` (an enumeration of CFreeDBDiscDesc); null when
    /// none was chosen. `exact` tells whether the server reported exact matches.
    virtual tovu::P<CFreeDBDiscDesc> chooseDisc(const tovu::P<tovu::IEnum>& matches,
                                                bool exact) = 0;
    /// Ends a choice that is still open, as if none had been chosen.
    virtual void abortChoice() = 0;
};

} // namespace freedb
