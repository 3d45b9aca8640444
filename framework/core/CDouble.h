// The framework's boxed 64-bit floating-point number.
#pragma once

#include "framework/core/CObject.h"
#include "framework/core/IDouble.h"
#include "framework/core/P.h"

namespace tovu {

// Mutable: code that shares one box sees a value set through another reference.
class CDouble : public CObject, public IDouble
{
public:
    // Hands the new box over already held by a P.
    static P<CDouble> create(double value);

    explicit CDouble(double value);

    void setValue(double value) override;
    double getValue() const override;

private:
    double m_value;
};

} // namespace tovu
