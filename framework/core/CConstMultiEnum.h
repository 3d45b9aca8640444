// Several constant enumerations presented one after the other as one.
#pragma once

#include "framework/core/IConstEnum.h"
#include "framework/core/P.h"
#include "framework/core/String.h"
#include "framework/core/TMultiEnum.h"

namespace tovu {

/// Its sub-enumerations are IConstEnums; locking, skipping and reset as TMultiEnum describes.
class CConstMultiEnum : public TMultiEnum<IConstEnum>
{
public:
    static P<CConstMultiEnum> create();

protected:
    String getLockedDescription() const override;

private:
    CConstMultiEnum() = default;
};

} // namespace tovu
