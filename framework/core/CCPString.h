// A string in the C library's multibyte code page, always a copy.
#pragma once

#include "framework/core/CString.h"

namespace tovu {

class CCPString : public CString
{
public:
    CCPString(int byteLength, const char* data, int charCount = -1);
    /// Transcodes `source`; characters the code page lacks are dropped.
    explicit CCPString(const IString* source);

protected:
    explicit CCPString(EmptyTag);
};

} // namespace tovu
