/*
 * Steps through UTF-16 bytes forwards and backwards, with positions given as byte offsets.
 * decodeAt is the strict forward step; the block decoder calls it just for surrogates and tries
 * later units when it fails. The backward methods differ in how they treat lone surrogates. No
 * state is kept between calls, and steps are whole units counted from the caller's offset, so an
 * odd offset is not corrected.
 */
#include "framework/core/CUTF16CharEncoding.h"

#include "framework/core/TSingletonHolder.h"

#include <cstring>

namespace tovu {

namespace {

// Units are read bytewise: the data need not be aligned.
inline uint16_t utf16UnitAt(const unsigned char* data, int offset)
{
    uint16_t unit;
    std::memcpy(&unit, data + offset, sizeof unit);
    return unit;
}

inline bool isHighSurrogate(uint16_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

inline bool isLowSurrogate(uint16_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

inline CodePoint combine(uint16_t high, uint16_t low)
{
    // Each surrogate carries ten bits. For D83D DE00 that is 0x3D << 10 = 0xF400, plus 0x200, plus
    // 0x10000, giving U+1F600.
    return (CodePoint(high & 0x3FF) << 10) + CodePoint(low & 0x3FF) + 0x10000;
}

// decodeChars in one loop; the tolerant scan only after a failure.
template <bool kRecordOffsets>
int decodeUTF16Block(CodePoint* codePoints, int maxCount, int& count, const unsigned char* data,
                     int byteLength, int offset, int* offsets)
{
    int decoded = 0;
    if (offset < 0) {
        count = 0;
        return offset;
    }
    while (decoded < maxCount && offset <= byteLength - 2) {
        const uint16_t unit = utf16UnitAt(data, offset);
        int next;
        if (unit < 0xD800 || unit > 0xDFFF) {
            codePoints[decoded] = unit;
            next = offset + 2;
        } else {
            next = CUTF16CharEncoding::decodeAt(codePoints[decoded], data, byteLength, offset);
            // Retries one unit further on until something decodes. For the units DC00 0041 at
            // offset 0, the retry at 2 yields U+0041 and next becomes 4.
            for (int skip = offset + 2; next < 0 && skip <= byteLength - 2; skip += 2)
                next = CUTF16CharEncoding::decodeAt(codePoints[decoded], data, byteLength, skip);
            // Nothing up to the end decodes, so the returned offset stays in front of the
            // undecodable tail.
            if (next < 0)
                break;
        }
        // This is where the step began, in front of any skipped units: 0, not 2, in the example
        // above.
        if constexpr (kRecordOffsets)
            offsets[decoded] = offset;
        ++decoded;
        offset = next;
    }
    count = decoded;
    return offset;
}

} // namespace

CUTF16CharEncoding* CUTF16CharEncoding::instance()
{
    static TSingletonHolder<CUTF16CharEncoding> holder;
    return holder.get([] { return adopt(new CUTF16CharEncoding()); });
}

uint32_t CUTF16CharEncoding::getID() const
{
    return kUTF16EncodingID;
}

const char* CUTF16CharEncoding::getName() const
{
    return "UTF-16";
}

int CUTF16CharEncoding::getMaxCharSize() const
{
    return 4;
}

int CUTF16CharEncoding::getTerminatedLength(const unsigned char* data) const
{
    int length = 0;
    // There is no length limit, so the data must contain a zero unit. A single zero byte, as in
    // 0x0041, does not end the text.
    while (utf16UnitAt(data, length) != 0)
        length += 2;
    return length;
}

bool CUTF16CharEncoding::canDecodeBackwards() const
{
    return true;
}

int CUTF16CharEncoding::findPreviousChar(const unsigned char* data, int byteLength,
                                         int offset) const
{
    if (offset > byteLength)
        return -1;
    // A low surrogate without a high one before it is passed over, while a lone high one is
    // returned. For 0041 DC00 and offset 4, the unit at 2 is skipped and the result is 0.
    for (int start = offset - 2; start >= 0; start -= 2) {
        if (!isLowSurrogate(utf16UnitAt(data, start)))
            return start;
        if (start >= 2 && isHighSurrogate(utf16UnitAt(data, start - 2)))
            return start - 2;
    }
    return -1;
}

int CUTF16CharEncoding::decodePreviousChar(CodePoint& c, const unsigned char* data, int byteLength,
                                           int offset) const
{
    if (offset < 2 || offset > byteLength)
        return -1;
    const uint16_t last = utf16UnitAt(data, offset - 2);
    if (!isLowSurrogate(last)) {
        c = last;
        return offset - 2;
    }
    if (offset < 4)
        return -1;
    const uint16_t high = utf16UnitAt(data, offset - 4);
    // Unlike findPreviousChar, this fails on a lone low surrogate instead of searching further
    // back, and leaves c unchanged.
    if (!isHighSurrogate(high))
        return -1;
    c = combine(high, last);
    return offset - 4;
}

int CUTF16CharEncoding::decodePreviousCharTolerant(CodePoint& c, const unsigned char* data,
                                                   int byteLength, int offset) const
{
    if (offset > byteLength)
        return -1;
    // Lone surrogates of both kinds are passed over. A pair is met at its low unit first and
    // recognised one step later at the high one: D83D DE00 gives 0 from offset 4, but -1 from
    // offset 2.
    for (int start = offset - 2; start >= 0; start -= 2) {
        const uint16_t unit = utf16UnitAt(data, start);
        if (!isHighSurrogate(unit) && !isLowSurrogate(unit)) {
            c = unit;
            return start;
        }
        // A pair counts only when both units lie before the offset.
        if (isHighSurrogate(unit) && start + 4 <= offset) {
            const uint16_t low = utf16UnitAt(data, start + 2);
            if (isLowSurrogate(low)) {
                c = combine(unit, low);
                return start;
            }
        }
    }
    return -1;
}

int CUTF16CharEncoding::decodeChars(CodePoint* codePoints, int maxCount, int& count,
                                    const unsigned char* data, int byteLength, int offset,
                                    int* offsets) const
{
    // Choosing the template instance here keeps the test for offsets out of the loop.
    return offsets
        ? decodeUTF16Block<true>(codePoints, maxCount, count, data, byteLength, offset, offsets)
        : decodeUTF16Block<false>(codePoints, maxCount, count, data, byteLength, offset, nullptr);
}

int CUTF16CharEncoding::decodeAt(CodePoint& c, const unsigned char* data, int byteLength,
                                 int offset)
{
    if (offset < 0 || offset > byteLength - 2)
        return -1;
    const uint16_t unit = utf16UnitAt(data, offset);
    if (!isHighSurrogate(unit) && !isLowSurrogate(unit)) {
        c = unit;
        return offset + 2;
    }
    // A low surrogate cannot start a character, and a high one needs four readable bytes. On
    // failure c is not written.
    if (isLowSurrogate(unit) || offset > byteLength - 4)
        return -1;
    const uint16_t low = utf16UnitAt(data, offset + 2);
    if (!isLowSurrogate(low))
        return -1;
    c = combine(unit, low);
    return offset + 4;
}

} // namespace tovu
