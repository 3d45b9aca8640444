/*
 * Binds CString to the UTF-8 encoding instance in each constructor, and provides one shared empty
 * string.
 */
#include "framework/core/CUTF8String.h"

#include "framework/core/CUTF8CharEncoding.h"
#include "framework/core/TSingletonHolder.h"

namespace tovu {

CUTF8String::CUTF8String(int byteLength, const void* data, int charCount, StorageMode mode)
    : CString(data, byteLength, charCount, byteLength == -1, CUTF8CharEncoding::instance(), mode)
{}

CUTF8String::CUTF8String(const IString* source) : CString(CUTF8CharEncoding::instance(), source) {}

CUTF8String::CUTF8String(EmptyTag tag) : CString(tag, CUTF8CharEncoding::instance()) {}

CUTF8String* CUTF8String::emptyInstance()
{
    static TSingletonHolder<CUTF8String> holder;
    // The literal has static storage, so a string that only refers to its bytes does not dangle.
    return holder.get([] { return adopt(new CUTF8String(-1, "", 0, StorageMode::reference)); });
}

} // namespace tovu
