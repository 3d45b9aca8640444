// A zero-terminated array argument whose element count is measured on first use.
#pragma once

#include <cstdint>

namespace tovu {

/// Used for character sets (T = char16_t, char, CodePoint) and for lists of texts
/// (T = const char16_t*, const char*, const IString*, ended by a null pointer). The array is
/// read in place and must outlive every operation it is passed to.
template <class T>
struct TTerminatedArray
{
    const T* items = nullptr;
    /// Elements before the first zero element; -1 until first counted.
    mutable int32_t count = -1;

    constexpr TTerminatedArray() noexcept = default;
    constexpr TTerminatedArray(const T* zeroTerminated) noexcept : items(zeroTerminated) {}
    constexpr TTerminatedArray(const T* array, int32_t knownCount) noexcept
        : items(array), count(knownCount)
    {}

    /// Counts the elements once and stores the count. A null array has no elements.
    int32_t getCount() const noexcept
    {
        if (count < 0) {
            int32_t n = 0;
            if (items) {
                while (items[n] != T())
                    ++n;
            }
            count = n;
        }
        return count;
    }

    const T& operator[](int32_t index) const noexcept { return items[index]; }
};

} // namespace tovu
