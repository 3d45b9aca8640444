// A string in UTF-16 (native byte order) seen as bytes.
#pragma once

#include "framework/core/CString.h"

namespace tovu {

class CUTF16String : public CString
{
public:
    CUTF16String(int byteLength, const void* data, int charCount = -1,
                 StorageMode mode = StorageMode::copy);
    /// Transcodes `source` to UTF-16.
    explicit CUTF16String(const IString* source);

protected:
    explicit CUTF16String(EmptyTag);
};

} // namespace tovu
