// The localiser of formkit.dll's own windows, set up on first use with the language of the
// product's settings.
#pragma once

#include <windows.h>

namespace formkit {

/// Replaces the texts of one of the library's windows; failures leave the design texts.
void translateForm(HWND form) noexcept;

} // namespace formkit
