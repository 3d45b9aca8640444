#include "framework/core/CUTF32String.h"

#include "framework/core/CUTF32CharEncoding.h"

#include <climits>
#include <new>

namespace tovu {

namespace {

/// Bytes of `charCount` code points; -1 (up to the zero code point) stays -1.
int byteLengthOf(int charCount)
{
    if (charCount < 0)
        return charCount == -1 ? -1 : 0;
    if (charCount > INT_MAX / 4)
        throw std::bad_alloc();
    return 4 * charCount;
}

} // namespace

CUTF32String::CUTF32String(int charCount, const CodePoint* data)
    : CString(data, byteLengthOf(charCount), -1, false, CUTF32CharEncoding::instance(),
              StorageMode::copy)
{}

CUTF32String::CUTF32String(const IString* source) : CString(CUTF32CharEncoding::instance(), source)
{}

CUTF32String::CUTF32String(EmptyTag tag) : CString(tag, CUTF32CharEncoding::instance()) {}

} // namespace tovu
