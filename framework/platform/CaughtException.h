// Logging of exceptions caught where control goes back to the event loop.
#pragma once

#include "framework/core/String.h"

namespace tovu {

/// The log channel of the framework's own lines.
inline constexpr const char* kFrameworkLogChannel = "tovu";

/// Call inside a catch block. Logs "Exception during '<operation>': <description>" as an
/// error on the framework's channel, or writes it to stderr while no log manager exists
/// (or when logging fails). Never throws.
void logCaughtException(const String& operation) noexcept;

} // namespace tovu
