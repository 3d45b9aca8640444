/*
 * Binds CString to the UTF-16 encoding instance in each constructor; a byte length of -1 also
 * tells CString that the data is zero-terminated.
 */
#include "framework/core/CWCharString.h"

#include "framework/core/CUTF16CharEncoding.h"

namespace tovu {

CWCharString::CWCharString(int byteLength, const char16_t* data, int charCount, StorageMode mode)
    : CString(data, byteLength, charCount, byteLength == -1, CUTF16CharEncoding::instance(), mode)
{}

CWCharString::CWCharString(const IString* source) : CString(CUTF16CharEncoding::instance(), source)
{}

CWCharString::CWCharString(EmptyTag tag) : CString(tag, CUTF16CharEncoding::instance()) {}

} // namespace tovu
