// Reporting of caught framework exceptions: one line in the log, and the standard error box.
#pragma once

#include "framework/core/CException.h"
#include "framework/core/String.h"

namespace slx {

/// "Exception during '<operation>' (<title>): <description>" at error level on the channel
/// "slx"; a null operation gives "Exception during (<title>): ...". Raises nothing.
void LogException(const tovu::String& operation, const tovu::CException& exception);

/// A modal box without parent, titled "Error", reading "An error occurred:" and the
/// exception's description (both translated). Raises nothing.
void ShowErrorBox(const tovu::CException& exception);

} // namespace slx
