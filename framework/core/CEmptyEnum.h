// An enumeration without elements.
#pragma once

#include "framework/core/CObject.h"
#include "framework/core/IEnum.h"
#include "framework/core/P.h"

namespace tovu {

class CEmptyEnum : public CObject, public IEnum
{
public:
    static P<IEnum> create();

    bool hasMoreElements() override;
    int getCount() override;
    /// Always throws CEndOfEnumError.
    void nextElement(PC<IBase>& element) override;
    /// Always throws CEndOfEnumError.
    void nextElement(P<IBase>& element) override;
    void reset() override;

private:
    CEmptyEnum() = default;
};

} // namespace tovu
