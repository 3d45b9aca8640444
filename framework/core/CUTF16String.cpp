/*
 * Supplies CString with the shared UTF-16 encoding. A byte length of exactly -1 also turns its
 * fourth argument true; other lengths leave it false.
 */
#include "framework/core/CUTF16String.h"

#include "framework/core/CUTF16CharEncoding.h"

namespace tovu {

CUTF16String::CUTF16String(int byteLength, const void* data, int charCount, StorageMode mode)
    : CString(data, byteLength, charCount, byteLength == -1, CUTF16CharEncoding::instance(), mode)
{}

CUTF16String::CUTF16String(const IString* source) : CString(CUTF16CharEncoding::instance(), source)
{}

CUTF16String::CUTF16String(EmptyTag tag) : CString(tag, CUTF16CharEncoding::instance()) {}

} // namespace tovu
