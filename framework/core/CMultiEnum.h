// Several enumerations presented one after the other as one.
#pragma once

#include "framework/core/IBase.h"
#include "framework/core/IEnum.h"
#include "framework/core/P.h"
#include "framework/core/String.h"
#include "framework/core/TMultiEnum.h"

namespace tovu {

/// Its sub-enumerations are IEnums; locking, skipping and reset as TMultiEnum describes.
class CMultiEnum : public TMultiEnum<IEnum>
{
public:
    static P<CMultiEnum> create();

    using TMultiEnum::nextElement;
    void nextElement(P<IBase>& element) override;

protected:
    String getLockedDescription() const override;

private:
    CMultiEnum() = default;
};

} // namespace tovu
