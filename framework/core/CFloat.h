// The framework's boxed 32-bit floating-point number.
#pragma once

#include "framework/core/CObject.h"
#include "framework/core/IFloat.h"
#include "framework/core/P.h"

namespace tovu {

class CFloat : public CObject, public IFloat
{
public:
    static P<CFloat> create(float value);

    explicit CFloat(float value);

    void setValue(float value) override;
    float getValue() const override;

private:
    float m_value;
};

} // namespace tovu
