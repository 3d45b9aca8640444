// The framework's pseudo-random source: MT19937.
#pragma once

#include "framework/core/CObject.h"

#include <array>
#include <cstdint>

namespace tovu {

/// Not locked: used on one thread. The shared instance is seeded from the tick count when
/// the core package loads; unseeded, it behaves as seeded with 5489.
class CMersenneTwisterRandomNumberGenerator : public CObject
{
public:
    static CMersenneTwisterRandomNumberGenerator* getInstance();

    CMersenneTwisterRandomNumberGenerator() = default;

    void seed(uint32_t value);
    uint32_t nextUInt32();

private:
    static constexpr int kStateSize = 624;
    static constexpr int kNeedsRegeneration = 624;
    static constexpr int kNeverSeeded = 625;

    void regenerate();

    std::array<uint32_t, kStateSize> m_state{};
    int m_index = kNeverSeeded;
};

} // namespace tovu
