#include "framework/core/CUTF8CharEncoding.h"

#include "framework/core/TSingletonHolder.h"

#include <cstring>

namespace tovu {

namespace {

inline bool isContinuation(unsigned char b)
{
    return (b & 0xC0) == 0x80;
}

// Each byte is read only after the length check that covers it. C0 and C1 can only start
// overlong two-byte forms; E0 80-9F and F0 80-8F start overlong three- and four-byte forms.
inline int decodeUtf8At(CodePoint& c, const unsigned char* data, int byteLength, int offset)
{
    if (offset < 0 || offset >= byteLength)
        return -1;
    const unsigned char* p = data + offset;
    const int remaining = byteLength - offset;
    const unsigned char lead = p[0];
    if (lead < 0x80) {
        c = lead;
        return offset + 1;
    }
    if (lead < 0xC2)
        return -1;
    if (lead < 0xE0) {
        if (remaining < 2 || !isContinuation(p[1]))
            return -1;
        c = CodePoint(lead & 0x1F) << 6 | CodePoint(p[1] & 0x3F);
        return offset + 2;
    }
    if (lead < 0xF0) {
        if (remaining < 3 || !isContinuation(p[1]) || !isContinuation(p[2]))
            return -1;
        if (lead == 0xE0 && p[1] < 0xA0)
            return -1;
        c = CodePoint(lead & 0x0F) << 12 | CodePoint(p[1] & 0x3F) << 6 | CodePoint(p[2] & 0x3F);
        return offset + 3;
    }
    if (lead < 0xF5) {
        if (remaining < 4 || !isContinuation(p[1]) || !isContinuation(p[2]) || !isContinuation(p[3]))
            return -1;
        if ((lead == 0xF0 && p[1] < 0x90) || (lead == 0xF4 && p[1] >= 0x90))
            return -1;
        c = CodePoint(lead & 0x07) << 18 | CodePoint(p[1] & 0x3F) << 12 | CodePoint(p[2] & 0x3F) << 6
            | CodePoint(p[3] & 0x3F);
        return offset + 4;
    }
    return -1;
}

// The nearest byte before `offset` that starts a character which decodes within the bytes
// before `offset`; continuation bytes and failing lead bytes are passed over.
inline int findPreviousAt(CodePoint& c, const unsigned char* data, int byteLength, int offset)
{
    if (offset <= 0 || offset > byteLength)
        return -1;
    for (int i = offset - 1; i >= 0; --i) {
        const unsigned char b = data[i];
        if (b < 0x80) {
            c = b;
            return i;
        }
        if (b >= 0xC0 && decodeUtf8At(c, data, offset, i) >= 0)
            return i;
    }
    return -1;
}

// decodeUtf8At for a position with at least four readable bytes: no length checks. Returns
// the sequence length, 0 when no well-formed character starts there.
inline int decodeUtf8Within(CodePoint& c, const unsigned char* p)
{
    const unsigned lead = p[0];
    if (lead < 0x80) {
        c = lead;
        return 1;
    }
    const unsigned b1 = p[1];
    if (lead < 0xE0) {
        if (lead < 0xC2 || (b1 & 0xC0) != 0x80)
            return 0;
        c = (lead & 0x1F) << 6 | (b1 & 0x3F);
        return 2;
    }
    const unsigned b2 = p[2];
    if (lead < 0xF0) {
        if ((b1 & 0xC0) != 0x80 || (b2 & 0xC0) != 0x80 || (lead == 0xE0 && b1 < 0xA0))
            return 0;
        c = (lead & 0x0F) << 12 | (b1 & 0x3F) << 6 | (b2 & 0x3F);
        return 3;
    }
    const unsigned b3 = p[3];
    if (lead >= 0xF5 || (b1 & 0xC0) != 0x80 || (b2 & 0xC0) != 0x80 || (b3 & 0xC0) != 0x80
        || (lead == 0xF0 && b1 < 0x90) || (lead == 0xF4 && b1 >= 0x90))
        return 0;
    c = (lead & 0x07) << 18 | (b1 & 0x3F) << 12 | (b2 & 0x3F) << 6 | (b3 & 0x3F);
    return 4;
}

// decodeChars in one loop: unchecked reads while four bytes remain, the checked decoder near
// the end, the tolerant scan only after a failure.
template <bool kRecordOffsets>
int decodeBlock(CodePoint* codePoints, int maxCount, int& count, const unsigned char* data,
                int byteLength, int offset, int* offsets)
{
    int decoded = 0;
    if (offset < 0) {
        count = 0;
        return offset;
    }
    const int fastEnd = byteLength - 3;
    while (decoded < maxCount && offset < byteLength) {
        int next = -1;
        if (offset < fastEnd) {
            const int size = decodeUtf8Within(codePoints[decoded], data + offset);
            if (size > 0)
                next = offset + size;
        } else {
            next = decodeUtf8At(codePoints[decoded], data, byteLength, offset);
        }
        if (next < 0) {
            for (int skip = offset + 1; next < 0 && skip < byteLength; ++skip)
                next = decodeUtf8At(codePoints[decoded], data, byteLength, skip);
            if (next < 0)
                break;
        }
        if constexpr (kRecordOffsets)
            offsets[decoded] = offset;
        ++decoded;
        offset = next;
    }
    count = decoded;
    return offset;
}

} // namespace

CUTF8CharEncoding* CUTF8CharEncoding::instance()
{
    static TSingletonHolder<CUTF8CharEncoding> holder;
    return holder.get([] { return adopt(new CUTF8CharEncoding()); });
}

uint32_t CUTF8CharEncoding::getID() const
{
    return kUTF8EncodingID;
}

const char* CUTF8CharEncoding::getName() const
{
    return "UTF-8";
}

int CUTF8CharEncoding::getMaxCharSize() const
{
    return 4;
}

int CUTF8CharEncoding::getTerminatedLength(const unsigned char* data) const
{
    return static_cast<int>(std::strlen(reinterpret_cast<const char*>(data)));
}

bool CUTF8CharEncoding::canDecodeBackwards() const
{
    return true;
}

int CUTF8CharEncoding::findPreviousChar(const unsigned char* data, int byteLength, int offset) const
{
    CodePoint c;
    return findPreviousAt(c, data, byteLength, offset);
}

int CUTF8CharEncoding::decodePreviousChar(CodePoint& c, const unsigned char* data, int byteLength,
                                          int offset) const
{
    if (offset <= 0 || offset > byteLength)
        return -1;
    int start = offset - 1;
    if (data[start] < 0x80) {
        c = data[start];
        return start;
    }
    // A sequence is at most four bytes long: look no further back for its lead byte.
    const int earliest = offset >= 4 ? offset - 4 : 0;
    while (start > earliest && isContinuation(data[start]))
        --start;
    CodePoint decoded;
    if (isContinuation(data[start]) || decodeUtf8At(decoded, data, offset, start) != offset)
        return -1;
    c = decoded;
    return start;
}

int CUTF8CharEncoding::decodePreviousCharTolerant(CodePoint& c, const unsigned char* data,
                                                  int byteLength, int offset) const
{
    return findPreviousAt(c, data, byteLength, offset);
}

int CUTF8CharEncoding::decodeChars(CodePoint* codePoints, int maxCount, int& count,
                                   const unsigned char* data, int byteLength, int offset,
                                   int* offsets) const
{
    return offsets ? decodeBlock<true>(codePoints, maxCount, count, data, byteLength, offset, offsets)
                   : decodeBlock<false>(codePoints, maxCount, count, data, byteLength, offset, nullptr);
}

int CUTF8CharEncoding::decodeAt(CodePoint& c, const unsigned char* data, int byteLength, int offset)
{
    return decodeUtf8At(c, data, byteLength, offset);
}

int utf8DecodeChar(const unsigned char* data, int byteLength, CodePoint& c, int offset)
{
    return decodeUtf8At(c, data, byteLength, offset);
}

} // namespace tovu
