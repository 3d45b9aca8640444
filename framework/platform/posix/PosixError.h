// Turns a failed system call (errno) into a framework exception.
#pragma once

#include "framework/core/IBase.h"
#include "framework/core/String.h"

namespace tovu::posix {

/// Never returns. ENOENT and ENOTDIR raise CFileNotFoundError (for the URI the object
/// yields, when it yields one); every other code raises CError with the system's text, put
/// in place of "%ERRORDESC%" when a description is given.
[[noreturn]] void raisePosixError(int code, const String& description = String(), const IBase* object = nullptr);

/// The system's text for an errno value; empty when there is none.
String getSystemErrorText(int code);

} // namespace tovu::posix
