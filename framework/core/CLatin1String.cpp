/*
 * Builds Latin-1 strings by passing the shared Latin-1 encoding to CString, along with either raw
 * bytes or a string to transcode.
 */
#include "framework/core/CLatin1String.h"

#include "framework/core/CLatin1CharEncoding.h"

namespace tovu {

CLatin1String::CLatin1String(int byteLength, const char* data, StorageMode mode)
    : CString(data, byteLength, -1, byteLength == -1, CLatin1CharEncoding::instance(), mode)
{}

CLatin1String::CLatin1String(const IString* source)
    : CString(CLatin1CharEncoding::instance(), source)
{}

CLatin1String::CLatin1String(EmptyTag tag) : CString(tag, CLatin1CharEncoding::instance()) {}

} // namespace tovu
