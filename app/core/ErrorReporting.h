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

/// Runs an event callback: a framework exception is logged under `operation` and shown,
/// never passed into the toolkit's event loop.
template <class Action>
void RunReported(const char* operation, Action&& action)
{
    try {
        action();
    } catch (const tovu::CException& error) {
        LogException(tovu::latin1String(operation), error);
        ShowErrorBox(error);
    }
}

} // namespace slx
