// The framework's boxed signed 64-bit integer.
#pragma once

#include "framework/core/CObject.h"
#include "framework/core/IInt64.h"
#include "framework/core/P.h"

#include <cstdint>

namespace tovu {

// Mutable: code that shares one box sees a value set through another reference.
class CInt64 : public CObject, public IInt64
{
public:
    static P<CInt64> create(int64_t value);

    explicit CInt64(int64_t value);

    void setValue(int64_t value) override;
    int64_t getValue() const override;

private:
    // int64_t has the same width on each platform, unlike long.
    int64_t m_value;
};

} // namespace tovu
