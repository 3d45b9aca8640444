// The framework's boxed signed 32-bit integer.
#pragma once

#include "framework/core/CObject.h"
#include "framework/core/IInt.h"
#include "framework/core/P.h"

namespace tovu {

class CInt : public CObject, public IInt
{
public:
    static P<CInt> create(int value);

    explicit CInt(int value);

    void setValue(int value) override;
    int getValue() const override;

private:
    int m_value;
};

} // namespace tovu
