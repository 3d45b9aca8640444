// Numbers the attachment entries of one archive: 0, 1, 2, ...
#pragma once

#include "framework/core/CObject.h"
#include "framework/core/P.h"

namespace slx {

class CIdGenerator : public tovu::CObject
{
public:
    static tovu::P<CIdGenerator> Create();

    /// The next number; the first call gives 0.
    int NextId() { return m_next++; }

private:
    CIdGenerator() = default;

    int m_next = 0;
};

} // namespace slx
