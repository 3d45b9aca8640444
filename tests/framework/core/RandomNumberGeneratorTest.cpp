/*
 * Compares the generator with std::mt19937 output by output, checks fixed values for the unseeded
 * state, and confirms that the shared instance is a single object.
 */
#include "framework/core/CMersenneTwisterRandomNumberGenerator.h"
#include "framework/core/P.h"

#include <gtest/gtest.h>

#include <random>

namespace tovu {
namespace {

TEST(RandomNumberGeneratorTest, MatchesStandardMt19937ForSeveralSeeds)
{
    for (uint32_t seed : {5489u, 1u, 0xDEADBEEFu}) {
        SCOPED_TRACE(seed);
        auto ours = adopt(new CMersenneTwisterRandomNumberGenerator());
        ours->seed(seed);
        std::mt19937 reference(seed);
        // The generator's state has 624 words, so 10000 outputs also cover many refills of it.
        // ASSERT stops at the first difference.
        for (int i = 0; i < 10000; ++i)
            ASSERT_EQ(ours->nextUInt32(), reference()) << "output " << i;
    }
}

TEST(RandomNumberGeneratorTest, UnseededGeneratorUsesTheDefaultSeed)
{
    auto generator = adopt(new CMersenneTwisterRandomNumberGenerator());
    EXPECT_EQ(generator->nextUInt32(), 3499211612u);
    uint32_t last = 0;
    // Output 1 was taken above, so counting from 2 makes `last` output 10000.
    for (int i = 2; i <= 10000; ++i)
        last = generator->nextUInt32();
    EXPECT_EQ(last, 4123659995u);

    // Seeding restarts the sequence, whatever was drawn before.
    generator->seed(1);
    EXPECT_EQ(generator->nextUInt32(), 1791095845u);
}

TEST(RandomNumberGeneratorTest, SharedInstanceExists)
{
    EXPECT_NE(CMersenneTwisterRandomNumberGenerator::getInstance(), nullptr);
    EXPECT_EQ(CMersenneTwisterRandomNumberGenerator::getInstance(),
              CMersenneTwisterRandomNumberGenerator::getInstance());
}

} // namespace
} // namespace tovu
