// A string in UTF-8.
#pragma once

#include "framework/core/CString.h"

namespace tovu {

class CUTF8String : public CString
{
public:
    CUTF8String(int byteLength, const void* data, int charCount = -1,
                StorageMode mode = StorageMode::copy);
    /// Transcodes `source` to UTF-8.
    explicit CUTF8String(const IString* source);

    /// The shared empty UTF-8 string (not null); never null, no reference added.
    static CUTF8String* emptyInstance();

protected:
    explicit CUTF8String(EmptyTag);
};

} // namespace tovu
