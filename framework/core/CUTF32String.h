// A string in UTF-32 (native byte order), always a copy.
#pragma once

#include "framework/core/CString.h"

namespace tovu {

class CUTF32String : public CString
{
public:
    /// Copies `charCount` code points (-1: up to the zero code point); byte length 4 x count.
    CUTF32String(int charCount, const CodePoint* data);
    /// Transcodes `source` to UTF-32.
    explicit CUTF32String(const IString* source);

protected:
    explicit CUTF32String(EmptyTag);
};

} // namespace tovu
