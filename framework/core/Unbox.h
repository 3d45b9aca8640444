// Reading a stored object back as a bool or a number.
#pragma once

#include "framework/core/IBase.h"

#include <cstdint>

namespace tovu {

// Each function tries the boxed interfaces in its own order (through tovu::cast, so an
// object that redirects or aggregates converts too) and stores the first one found in
// `value`; it returns false and leaves `value` alone for a null object or one of no
// convertible type. A bool is never read as a number, nor a number as a bool. Floating
// values are truncated toward zero; one outside the integer type's range, or NaN, gives
// the type's most negative value.

/// IBool.
bool unboxBool(const IBase* object, bool& value);
/// IInt, IInt64 (its low 32 bits), IDouble, IFloat.
bool unboxInt(const IBase* object, int32_t& value);
/// IInt64, IDouble, IInt, IFloat.
bool unboxInt64(const IBase* object, int64_t& value);
/// IFloat, IDouble, IInt64, IInt, each rounded to the nearest float.
bool unboxFloat(const IBase* object, float& value);
/// IDouble, IFloat, IInt64 (to the nearest double), IInt.
bool unboxDouble(const IBase* object, double& value);

} // namespace tovu
