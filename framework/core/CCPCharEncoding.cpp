/*
 * Converts single characters between code points and the C library's multibyte form. encodeChar
 * and getEncodedSize share convertChar, so the size reported and the size written agree as long as
 * the locale stays the same. Decoding goes through the static decodeAt, which returns the offset
 * after the character, or -1 when there is none to decode.
 */
#include "framework/core/CCPCharEncoding.h"

#include "framework/core/CException.h"
#include "framework/core/TSingletonHolder.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <cwchar>

namespace tovu {

namespace {

constexpr CodePoint kMaxCodePoint = 0x10FFFF;

/// Bytes written to `out` (MB_LEN_MAX bytes of room), 0 when `c` cannot be converted.
int convertChar(CodePoint c, char* out)
{
    if (c > kMaxCodePoint)
        return 0;
    std::mbstate_t state{};
    const std::size_t size = std::wcrtomb(out, static_cast<wchar_t>(c), &state);
    // 0 can stand for failure because even the zero character takes at least one byte.
    return size == static_cast<std::size_t>(-1) ? 0 : static_cast<int>(size);
}

[[noreturn]] void raiseNotImplemented()
{
    throw CMethodNotImplementedError(String());
}

} // namespace

CCPCharEncoding* CCPCharEncoding::instance()
{
    static TSingletonHolder<CCPCharEncoding> holder;
    return holder.get([] { return adopt(new CCPCharEncoding()); });
}

uint32_t CCPCharEncoding::getID() const
{
    return kCodePageEncodingID;
}

const char* CCPCharEncoding::getName() const
{
    return "CodePage";
}

int CCPCharEncoding::getMaxCharSize() const
{
    // Evaluated on each call, since MB_CUR_MAX follows the current locale.
    return static_cast<int>(MB_CUR_MAX);
}

int CCPCharEncoding::encodeChar(CodePoint c, unsigned char* buffer, int bufferSize,
                                int offset) const
{
    char converted[MB_LEN_MAX];
    const int size = convertChar(c, converted);
    // Converting into a local array first means a character is written whole or not at all; an
    // unchanged offset reports that nothing was written. With a size of 2 and a bufferSize of 10,
    // offset 8 still fits and offset 9 is returned as it came.
    if (size == 0 || offset < 0 || offset > bufferSize - size)
        return offset;
    std::memcpy(buffer + offset, converted, static_cast<std::size_t>(size));
    return offset + size;
}

int CCPCharEncoding::getEncodedSize(CodePoint c) const
{
    char converted[MB_LEN_MAX];
    return convertChar(c, converted);
}

int CCPCharEncoding::getTerminatedLength(const unsigned char* data) const
{
    return static_cast<int>(std::strlen(reinterpret_cast<const char*>(data)));
}

bool CCPCharEncoding::canDecodeBackwards() const
{
    return false;
}

int CCPCharEncoding::findPreviousChar(const unsigned char*, int, int) const
{
    raiseNotImplemented();
}

int CCPCharEncoding::decodePreviousChar(CodePoint&, const unsigned char*, int, int) const
{
    raiseNotImplemented();
}

int CCPCharEncoding::decodePreviousCharTolerant(CodePoint&, const unsigned char*, int, int) const
{
    raiseNotImplemented();
}

int CCPCharEncoding::decodeCharsBackwards(CodePoint*, int, int&, const unsigned char*, int, int,
                                          int*) const
{
    raiseNotImplemented();
}

int CCPCharEncoding::decodeAt(CodePoint& c, const unsigned char* data, int byteLength, int offset)
{
    if (offset < 0 || offset >= byteLength)
        return -1;
    std::mbstate_t state{};
    wchar_t wide = 0;
    const std::size_t size = std::mbrtowc(&wide, reinterpret_cast<const char*>(data + offset),
                                          static_cast<std::size_t>(byteLength - offset), &state);
    // mbrtowc gives -1 for an invalid sequence and -2 for a character cut off by the end of the
    // data; both count as undecodable.
    if (size == static_cast<std::size_t>(-1) || size == static_cast<std::size_t>(-2))
        return -1;
    if (wide < 0 || static_cast<CodePoint>(wide) > kMaxCodePoint)
        return -1;
    if (size == 0) {
        // The zero character: mbrtowc does not say how many bytes it took.
        char converted[MB_LEN_MAX];
        // At least 1, so that a caller stepping through the data always moves forward.
        const int zeroSize = std::max(1, convertChar(0, converted));
        if (byteLength - offset < zeroSize)
            return -1;
        c = 0;
        return offset + zeroSize;
    }
    c = static_cast<CodePoint>(wide);
    return offset + static_cast<int>(size);
}

} // namespace tovu
