// Turns a failed system call (errno) into a framework exception.
#pragma once

#include "framework/core/CException.h"
#include "framework/core/IBase.h"
#include "framework/core/P.h"
#include "framework/core/String.h"

namespace tovu::posix {

/// A failed system call other than a missing file: the description carries the system's text,
/// and the errno value stays on the error for callers that decide by it.
class CPosixError : public CError
{
public:
    /// `description` is taken as complete: it is not searched for placeholders.
    CPosixError(int code, const String& description);
    P<CException> clone() const override;

    /// The errno value of the failed call.
    int getErrorCode() const { return m_code; }

private:
    int m_code;
};

/// Never returns. ENOENT and ENOTDIR raise CFileNotFoundError (for the URI the object
/// yields, when it yields one); every other code raises CPosixError with the system's text.
/// A given description is filled in one pass: "%ERRORDESC%" becomes the system's text and
/// "%FILE%" the display path of the object's URI, so that neither value is searched again.
[[noreturn]] void raisePosixError(int code, const String& description = String(),
                                  const IBase* object = nullptr);

/// As raisePosixError for an item known by its path alone: "%FILE%" becomes `path`, and
/// CFileNotFoundError holds no URI.
[[noreturn]] void raisePosixPathError(int code, const String& description, const String& path);

/// The system's text for an errno value; empty when there is none.
String getSystemErrorText(int code);

} // namespace tovu::posix
