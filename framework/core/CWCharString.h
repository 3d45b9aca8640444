// A string in UTF-16 code units, the form handed to 16-bit wide text interfaces.
#pragma once

#include "framework/core/CString.h"

namespace tovu {

class CWCharString : public CString
{
public:
    /// `byteLength` counts bytes (2 per unit); -1 measures up to the zero unit.
    CWCharString(int byteLength, const char16_t* data, int charCount = -1,
                 StorageMode mode = StorageMode::copy);
    /// Transcodes `source` to UTF-16.
    explicit CWCharString(const IString* source);

protected:
    explicit CWCharString(EmptyTag);
};

} // namespace tovu
