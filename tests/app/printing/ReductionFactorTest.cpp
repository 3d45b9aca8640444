// The resolution of an item rendered through a bitmap: the first whole reduction that keeps
// the side, byte and memory limits, and no bitmap for sizes that cannot be printed.
#include "app/printing/CPrintout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace slx {
namespace {

constexpr std::uint64_t kMiB = 1024 * 1024;
// Leaves the fixed side and byte limits as the only ones in force.
constexpr std::uint64_t kUnlimited = std::numeric_limits<std::uint64_t>::max();

/// Device pixels of `millimetres` at `dpi`.
double pixels(double millimetres, int dpi)
{
    return millimetres * dpi / 25.4;
}

// The sizes are divided without rounding, and only the casts below drop the fraction. For 8000 x
// 8000 in 1000 bytes, factor 539 gives sides of 14.84 and 4 * 15.84 * 15.84, about 1003 bytes;
// factor 540 gives 14.81 and about 1000.4, which truncates to 1000 and fits. A side of 8000.5 is
// over the limit of 8000, so it is halved to 4000.25.
TEST(ReduceItemBitmap, FirstFactorWithinAllLimits)
{
    struct Case
    {
        const char* name;
        double width;
        double height;
        std::uint64_t budget;
        int factor;
        int bitmapWidth;
        int bitmapHeight;
    };
    // A DVD case wrap of 273 x 183 mm, without overlap.
    const double dvd600Width = pixels(273, 600);
    const double dvd600Height = pixels(183, 600);
    const std::vector<Case> cases = {
        {"DvdAt600DpiWithHalfAGigabyte", dvd600Width, dvd600Height, 512 * kMiB, 1, 6448, 4322},
        {"DvdAt600DpiWith64MegabytesHalves", dvd600Width, dvd600Height, 64 * kMiB, 2, 3224, 2161},
        {"DvdAt1200DpiExceedsTheSideLimit", pixels(273, 1200), pixels(183, 1200), kUnlimited, 2,
         6448, 4322},
        {"ExactlyTheSideLimit", 8000, 10, kUnlimited, 1, 8000, 10},
        {"JustOverTheSideLimit", 8000.5, 10, kUnlimited, 2, 4000, 5},
        {"SmallBudgetNeedsALargeFactor", 8000, 8000, 1000, 540, 14, 14},
        {"TinyButPrintable", 1.5, 1, kUnlimited, 1, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto reduction = CPrintout::ReduceItemBitmap(c.width, c.height, c.budget);
        // Stops the test on an empty result, which the lines below would dereference.
        ASSERT_TRUE(reduction);
        EXPECT_EQ(reduction->factor, c.factor);
        EXPECT_EQ(static_cast<int>(reduction->width), c.bitmapWidth);
        EXPECT_EQ(static_cast<int>(reduction->height), c.bitmapHeight);
        const auto bytes =
            static_cast<std::uint64_t>(4 * (reduction->width + 1) * (reduction->height + 1));
        EXPECT_LE(bytes, c.budget);
        // This is 500 MiB, a ceiling that holds even when the budget is unlimited.
        EXPECT_LE(bytes, 524'288'000u);
    }
}

// NaN compares false with every number, so a plain upper limit would let it pass. The smallest
// bitmap, one pixel by one, counts 4 * 2 * 2 = 16 bytes by the formula of the test above, which is
// why a budget of 15 fits none. 1e300 is finite, but the product of two such sides overflows a
// double.
TEST(ReduceItemBitmap, NoBitmapForSizesThatCannotBePrinted)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    struct Case
    {
        const char* name;
        double width;
        double height;
        std::uint64_t budget;
    };
    const std::vector<Case> cases = {
        {"NotANumber", nan, 100, kUnlimited},
        {"Infinite", 100, infinity, kUnlimited},
        {"Zero", 0, 100, kUnlimited},
        {"Negative", 100, -5, kUnlimited},
        {"BelowOnePixel", 0.5, 100, kUnlimited},
        {"NoMemory", 100, 100, 0},
        {"LessMemoryThanOnePixel", 100, 100, 15},
        {"HugeButFinite", 1e300, 1e300, kUnlimited},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(CPrintout::ReduceItemBitmap(c.width, c.height, c.budget));
    }
}

} // namespace
} // namespace slx
