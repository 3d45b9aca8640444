/*
 * Converts between code points and bytes where one byte is one character, so offsets and character
 * counts coincide and several answers need only the length. Decoding returns the offset beside the
 * character read, or -1 outside the text, so a caller can feed the result back in to walk on.
 * Encoding reports a full buffer by returning the offset unchanged.
 */
#include "framework/core/CLatin1CharEncoding.h"

#include "framework/core/TSingletonHolder.h"

#include <cstring>

namespace tovu {

CLatin1CharEncoding* CLatin1CharEncoding::instance()
{
    static TSingletonHolder<CLatin1CharEncoding> holder;
    return holder.get([] { return adopt(new CLatin1CharEncoding()); });
}

uint32_t CLatin1CharEncoding::getID() const
{
    return kLatin1EncodingID;
}

const char* CLatin1CharEncoding::getName() const
{
    return "Latin-1";
}

int CLatin1CharEncoding::getMaxCharSize() const
{
    return 1;
}

int CLatin1CharEncoding::encodeChar(CodePoint c, unsigned char* buffer, int bufferSize,
                                    int offset) const
{
    if (offset < 0 || offset >= bufferSize)
        return offset;
    // Example: U+00E9 is stored as byte 0xE9, while U+20AC becomes '?'.
    buffer[offset] = c < 0x100 ? static_cast<unsigned char>(c) : '?';
    return offset + 1;
}

int CLatin1CharEncoding::getEncodedSize(CodePoint) const
{
    return 1;
}

int CLatin1CharEncoding::countChars(const unsigned char*, int byteLength, int offset) const
{
    // Example: 10 bytes from offset 4 give 6; offset 10 or a negative offset gives 0.
    return offset >= 0 && offset < byteLength ? byteLength - offset : 0;
}

int CLatin1CharEncoding::getTerminatedLength(const unsigned char* data) const
{
    // Needs a zero byte in the data; the length excludes it and stops at the first one.
    return static_cast<int>(std::strlen(reinterpret_cast<const char*>(data)));
}

int CLatin1CharEncoding::getCharOffset(const unsigned char*, int byteLength, int n) const
{
    // The end position is valid: with 3 bytes, n = 3 gives 3 and n = 4 gives -1.
    return n >= 0 && n <= byteLength ? n : -1;
}

bool CLatin1CharEncoding::canDecodeBackwards() const
{
    return true;
}

int CLatin1CharEncoding::findPreviousChar(const unsigned char*, int byteLength, int offset) const
{
    // `offset` lies just behind the character sought, so byteLength is allowed and 0 has no
    // predecessor.
    return offset >= 1 && offset <= byteLength ? offset - 1 : -1;
}

int CLatin1CharEncoding::decodePreviousChar(CodePoint& c, const unsigned char* data, int byteLength,
                                            int offset) const
{
    // On -1, `c` keeps its old value.
    if (offset < 1 || offset > byteLength)
        return -1;
    c = data[offset - 1];
    return offset - 1;
}

int CLatin1CharEncoding::decodePreviousCharTolerant(CodePoint& c, const unsigned char* data,
                                                    int byteLength, int offset) const
{
    // Each byte value is a Latin-1 character, so there is no malformed input to treat differently.
    return decodePreviousChar(c, data, byteLength, offset);
}

int CLatin1CharEncoding::decodeAt(CodePoint& c, const unsigned char* data, int byteLength,
                                  int offset)
{
    // Unlike in the backward functions, byteLength is out of range here, because the byte at
    // `offset` itself is read.
    if (offset < 0 || offset >= byteLength)
        return -1;
    c = data[offset];
    return offset + 1;
}

} // namespace tovu
