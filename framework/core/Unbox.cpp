/*
 * Each function probes for one boxed interface after another with cast and stops at the first that
 * answers, so the order of the tests decides the result for an object that offers several.
 * Floating values bound for an integer go through truncateToInteger, which keeps the conversion
 * within range.
 */
#include "framework/core/Unbox.h"

#include "framework/core/Cast.h"
#include "framework/core/IBool.h"
#include "framework/core/IDouble.h"
#include "framework/core/IFloat.h"
#include "framework/core/IInt.h"
#include "framework/core/IInt64.h"

#include <limits>

namespace tovu {

namespace {

/// `number` truncated toward zero when that fits `Integer`, else its most negative value.
template <class Integer>
Integer truncateToInteger(double number)
{
    // Both bounds are powers of two, so they are exact doubles; NaN fails both tests.
    constexpr double lowest = static_cast<double>(std::numeric_limits<Integer>::min());
    // The highest value plus one, since the int64_t maximum itself has no exact double.
    constexpr double pastHighest = -lowest;
    // For int32_t, -2147483648.5 passes and truncates to -2147483648. For int64_t, subtracting 1.0
    // rounds back to -2^63, so -2^63 itself fails the test but the fallback returns that same
    // value.
    if (number > lowest - 1.0 && number < pastHighest)
        return static_cast<Integer>(number);
    return std::numeric_limits<Integer>::min();
}

} // namespace

bool unboxBool(const IBase* object, bool& value)
{
    if (const IBool* boxed = cast<IBool>(object)) {
        value = boxed->getValue();
        return true;
    }
    return false;
}

// A wide IInt64 wraps instead of saturating: 4294967301 (2^32 + 5) is stored as 5, whereas an
// IDouble of that size gives -2147483648.
bool unboxInt(const IBase* object, int32_t& value)
{
    if (const IInt* boxed = cast<IInt>(object))
        value = boxed->getValue();
    else if (const IInt64* boxed64 = cast<IInt64>(object))
        value = static_cast<int32_t>(static_cast<uint32_t>(boxed64->getValue()));
    else if (const IDouble* boxedDouble = cast<IDouble>(object))
        value = truncateToInteger<int32_t>(boxedDouble->getValue());
    else if (const IFloat* boxedFloat = cast<IFloat>(object))
        value = truncateToInteger<int32_t>(boxedFloat->getValue());
    else
        return false;
    return true;
}

// IDouble is tried before IInt here, unlike in unboxInt.
bool unboxInt64(const IBase* object, int64_t& value)
{
    if (const IInt64* boxed64 = cast<IInt64>(object))
        value = boxed64->getValue();
    else if (const IDouble* boxedDouble = cast<IDouble>(object))
        value = truncateToInteger<int64_t>(boxedDouble->getValue());
    else if (const IInt* boxed = cast<IInt>(object))
        value = boxed->getValue();
    else if (const IFloat* boxedFloat = cast<IFloat>(object))
        value = truncateToInteger<int64_t>(boxedFloat->getValue());
    else
        return false;
    return true;
}

// Integers above 2^24 may lose their low bits: 16777217 is stored as 16777216.
bool unboxFloat(const IBase* object, float& value)
{
    if (const IFloat* boxedFloat = cast<IFloat>(object))
        value = boxedFloat->getValue();
    else if (const IDouble* boxedDouble = cast<IDouble>(object))
        value = static_cast<float>(boxedDouble->getValue());
    else if (const IInt64* boxed64 = cast<IInt64>(object))
        value = static_cast<float>(boxed64->getValue());
    else if (const IInt* boxed = cast<IInt>(object))
        value = static_cast<float>(boxed->getValue());
    else
        return false;
    return true;
}

// IFloat and IInt widen exactly; an IInt64 beyond 2^53 may round, as 9007199254740993 does to
// 9007199254740992.
bool unboxDouble(const IBase* object, double& value)
{
    if (const IDouble* boxedDouble = cast<IDouble>(object))
        value = boxedDouble->getValue();
    else if (const IFloat* boxedFloat = cast<IFloat>(object))
        value = boxedFloat->getValue();
    else if (const IInt64* boxed64 = cast<IInt64>(object))
        value = static_cast<double>(boxed64->getValue());
    else if (const IInt* boxed = cast<IInt>(object))
        value = boxed->getValue();
    else
        return false;
    return true;
}

} // namespace tovu
