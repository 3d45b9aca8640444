// The framework's boxed boolean.
#pragma once

#include "framework/core/CObject.h"
#include "framework/core/IBool.h"
#include "framework/core/P.h"

namespace tovu {

// Holders of the same box share one value, so a setValue through one is seen by the others.
class CBool : public CObject, public IBool
{
public:
    static P<CBool> create(bool value);

    explicit CBool(bool value);

    void setValue(bool value) override;
    bool getValue() const override;

private:
    bool m_value;
};

} // namespace tovu
