/*
 * Produces reproducible 32-bit pseudo-random numbers with the Mersenne Twister. seed fills the
 * state, regenerate renews it in one pass, and nextUInt32 hands out its words one by one; m_index
 * tells which of these steps is due.
 */
#include "framework/core/CMersenneTwisterRandomNumberGenerator.h"

#include "framework/core/TSingletonHolder.h"

namespace tovu {

CMersenneTwisterRandomNumberGenerator* CMersenneTwisterRandomNumberGenerator::getInstance()
{
    static TSingletonHolder<CMersenneTwisterRandomNumberGenerator> holder;
    return holder.get([] { return adopt(new CMersenneTwisterRandomNumberGenerator()); });
}

void CMersenneTwisterRandomNumberGenerator::seed(uint32_t value)
{
    m_state[0] = value;
    for (uint32_t i = 1; i < kStateSize; ++i)
        m_state[i] = 1812433253u * (m_state[i - 1] ^ (m_state[i - 1] >> 30)) + i;
    // Makes nextUInt32 regenerate first, so raw seed words are not handed out.
    m_index = kNeedsRegeneration;
}

void CMersenneTwisterRandomNumberGenerator::regenerate()
{
    for (int k = 0; k < kStateSize; ++k) {
        uint32_t y = (m_state[k] & 0x80000000u) | (m_state[(k + 1) % kStateSize] & 0x7FFFFFFFu);
        // Wrapped indices read words already renewed in this pass, so k must ascend.
        m_state[k] = m_state[(k + 397) % kStateSize] ^ (y >> 1) ^ ((y & 1u) ? 0x9908B0DFu : 0u);
    }
    m_index = 0;
}

uint32_t CMersenneTwisterRandomNumberGenerator::nextUInt32()
{
    if (m_index == kNeverSeeded)
        seed(5489);
    if (m_index >= kNeedsRegeneration)
        regenerate();
    uint32_t y = m_state[m_index++];
    // Mixes only the local copy; the state word stays as regenerate needs it.
    y ^= y >> 11;
    y ^= (y << 7) & 0x9D2C5680u;
    y ^= (y << 15) & 0xEFC60000u;
    y ^= y >> 18;
    return y;
}

} // namespace tovu
