// A substring that shares the bytes of its source string.
#pragma once

#include "framework/core/CString.h"
#include "framework/core/P.h"

namespace tovu {

/// Never terminated, also when it reaches the end of its source; keeps the source alive.
class CStringSlice : public CString
{
public:
    /// `data` points into `source`'s bytes; `encoding` is the source's.
    CStringSlice(const IString* source, const unsigned char* data, int byteLength, int charCount,
                 ICharEncoding* encoding);

private:
    P<const IString> m_source;
};

} // namespace tovu
