/*
 * Treats each four-byte unit as one character, so counting, finding offsets and stepping back are
 * plain arithmetic on lengths. The data is read just to decode a unit or to look for the zero
 * unit. Finding and decoding report failure as -1, whereas encodeChar returns the offset it was
 * given.
 */
#include "framework/core/CUTF32CharEncoding.h"

#include "framework/core/TSingletonHolder.h"

#include <cstring>

namespace tovu {

namespace {

// Units are read bytewise: the data need not be aligned.
inline CodePoint unitAt(const unsigned char* data, int offset)
{
    CodePoint unit;
    std::memcpy(&unit, data + offset, sizeof unit);
    return unit;
}

} // namespace

CUTF32CharEncoding* CUTF32CharEncoding::instance()
{
    static TSingletonHolder<CUTF32CharEncoding> holder;
    return holder.get([] { return adopt(new CUTF32CharEncoding()); });
}

uint32_t CUTF32CharEncoding::getID() const
{
    return kUTF32EncodingID;
}

const char* CUTF32CharEncoding::getName() const
{
    return "UTF-32";
}

int CUTF32CharEncoding::getMaxCharSize() const
{
    return 4;
}

int CUTF32CharEncoding::encodeChar(CodePoint c, unsigned char* buffer, int bufferSize,
                                   int offset) const
{
    // An unchanged offset tells the caller that nothing was written: with 8 bytes of buffer,
    // offset 5 exceeds 4 and comes back as 5.
    if (offset < 0 || offset > bufferSize - 4)
        return offset;
    std::memcpy(buffer + offset, &c, sizeof c);
    return offset + 4;
}

int CUTF32CharEncoding::getEncodedSize(CodePoint) const
{
    return 4;
}

int CUTF32CharEncoding::countChars(const unsigned char*, int byteLength, int offset) const
{
    // The division drops an incomplete last unit: 10 bytes from offset 0 count as 2.
    return offset >= 0 && offset < byteLength ? (byteLength - offset) / 4 : 0;
}

int CUTF32CharEncoding::getTerminatedLength(const unsigned char* data) const
{
    int length = 0;
    while (unitAt(data, length) != 0)
        length += 4;
    return length;
}

int CUTF32CharEncoding::getCharOffset(const unsigned char*, int byteLength, int n) const
{
    // The character count itself is accepted and gives the end: for 8 bytes, 2 gives 8 and 3 gives
    // -1. Checking n first also keeps the product from overflowing.
    return n >= 0 && n <= byteLength / 4 ? 4 * n : -1;
}

bool CUTF32CharEncoding::canDecodeBackwards() const
{
    return true;
}

int CUTF32CharEncoding::findPreviousChar(const unsigned char*, int byteLength, int offset) const
{
    return offset >= 4 && offset <= byteLength ? offset - 4 : -1;
}

int CUTF32CharEncoding::decodePreviousChar(CodePoint& c, const unsigned char* data, int byteLength,
                                           int offset) const
{
    if (offset < 4 || offset > byteLength)
        return -1;
    c = unitAt(data, offset - 4);
    return offset - 4;
}

int CUTF32CharEncoding::decodePreviousCharTolerant(CodePoint& c, const unsigned char* data,
                                                   int byteLength, int offset) const
{
    // Any unit decodes, so there is nothing to skip and the strict form serves.
    return decodePreviousChar(c, data, byteLength, offset);
}

int CUTF32CharEncoding::decodeAt(CodePoint& c, const unsigned char* data, int byteLength,
                                 int offset)
{
    if (offset < 0 || offset > byteLength - 4)
        return -1;
    c = unitAt(data, offset);
    return offset + 4;
}

} // namespace tovu
