// A string in Latin-1: one character per byte.
#pragma once

#include "framework/core/CString.h"

namespace tovu {

class CLatin1String : public CString
{
public:
    /// The character count equals the byte length.
    CLatin1String(int byteLength, const char* data, StorageMode mode = StorageMode::copy);
    /// Transcodes `source` to Latin-1 (characters above U+00FF become "?").
    explicit CLatin1String(const IString* source);

protected:
    explicit CLatin1String(EmptyTag);
};

} // namespace tovu
