#include "framework/core/CUTF8CharEncoding.h"

#include "framework/core/TSingletonHolder.h"

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
        if (remaining < 4 || !isContinuation(p[1]) || !isContinuation(p[2])
            || !isContinuation(p[3]))
            return -1;
        if ((lead == 0xF0 && p[1] < 0x90) || (lead == 0xF4 && p[1] >= 0x90))
            return -1;
        c = CodePoint(lead & 0x07) << 18 | CodePoint(p[1] & 0x3F) << 12
            | CodePoint(p[2] & 0x3F) << 6 | CodePoint(p[3] & 0x3F);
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
int decodeUTF8Block(CodePoint* codePoints, int maxCount, int& count, const unsigned char* data,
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

/// True when the eight bytes at `p` are all ASCII.
inline bool asciiWord(const unsigned char* p)
{
    uint64_t w;
    std::memcpy(&w, p, 8);
    return (w & 0x8080808080808080ull) == 0;
}

/// The size of the well-formed character at `offset` (0 if none starts there), by the
/// unchecked decoder while four bytes remain.
inline int sizeAt(CodePoint& c, const unsigned char* data, int byteLength, int offset)
{
    if (offset < byteLength - 3)
        return decodeUtf8Within(c, data + offset);
    const int next = decodeUtf8At(c, data, byteLength, offset);
    return next < 0 ? 0 : next - offset;
}

/// Counts the continuation bytes (10xxxxxx) of the run and, when asked, the bytes F0-FF,
/// which include every lead byte of a four-byte character.
template <bool kHighLeads>
void countByteKinds(const unsigned char* data, int byteLength, int& continuations, int& highLeads)
{
    int i = 0;
    int inRange = 0;
    int high = 0;
#if defined(__SSE2__)
    // As signed bytes, continuation bytes lie below -64 and F0-FF above -17 and below 0.
    // Each match adds one to its byte lane; 255 rounds cannot overflow a lane.
    const __m128i continuationLimit = _mm_set1_epi8(static_cast<char>(0xC0));
    const __m128i highLimit = _mm_set1_epi8(static_cast<char>(0xEF));
    const __m128i zero = _mm_setzero_si128();
    if constexpr (!kHighLeads) {
        // Four sums side by side: the rounds do not wait for each other.
        const auto matches = [&](int at) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at));
            return _mm_cmplt_epi8(bytes, continuationLimit);
        };
        while (byteLength - i >= 64) {
            __m128i sum0 = zero;
            __m128i sum1 = zero;
            __m128i sum2 = zero;
            __m128i sum3 = zero;
            for (int round = 0; round < 255 && byteLength - i >= 64; ++round, i += 64) {
                sum0 = _mm_sub_epi8(sum0, matches(i));
                sum1 = _mm_sub_epi8(sum1, matches(i + 16));
                sum2 = _mm_sub_epi8(sum2, matches(i + 32));
                sum3 = _mm_sub_epi8(sum3, matches(i + 48));
            }
            // A half of a SAD is at most 8 * 255: four of them still fit the 16 bits read.
            const __m128i total =
                _mm_add_epi64(_mm_add_epi64(_mm_sad_epu8(sum0, zero), _mm_sad_epu8(sum1, zero)),
                              _mm_add_epi64(_mm_sad_epu8(sum2, zero), _mm_sad_epu8(sum3, zero)));
            inRange += _mm_cvtsi128_si32(total) + _mm_extract_epi16(total, 4);
        }
    }
    while (byteLength - i >= 16) {
        __m128i continuationSums = zero;
        __m128i highSums = zero;
        for (int round = 0; round < 255 && byteLength - i >= 16; ++round, i += 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
            continuationSums =
                _mm_sub_epi8(continuationSums, _mm_cmplt_epi8(bytes, continuationLimit));
            if constexpr (kHighLeads)
                highSums = _mm_sub_epi8(
                    highSums,
                    _mm_and_si128(_mm_cmpgt_epi8(bytes, highLimit), _mm_cmplt_epi8(bytes, zero)));
        }
        const __m128i continuationTotal = _mm_sad_epu8(continuationSums, zero);
        inRange += _mm_cvtsi128_si32(continuationTotal) + _mm_extract_epi16(continuationTotal, 4);
        if constexpr (kHighLeads) {
            const __m128i highTotal = _mm_sad_epu8(highSums, zero);
            high += _mm_cvtsi128_si32(highTotal) + _mm_extract_epi16(highTotal, 4);
        }
    }
#endif
    for (; i < byteLength; ++i) {
        inRange += (data[i] & 0xC0) == 0x80;
        high += data[i] >= 0xF0;
    }
    continuations = inRange;
    highLeads = high;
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

int CUTF8CharEncoding::countChars(const unsigned char* data, int byteLength, int offset) const
{
    // A byte where no well-formed character starts is passed over, as tolerant decoding does.
    int count = 0;
    if (offset < 0)
        return 0;
    while (offset < byteLength) {
        if (byteLength - offset >= 8 && asciiWord(data + offset)) {
            offset += 8;
            count += 8;
            continue;
        }
        CodePoint c;
        const int size = sizeAt(c, data, byteLength, offset);
        count += size > 0;
        offset += size > 0 ? size : 1;
    }
    return count;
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
    return offsets
        ? decodeUTF8Block<true>(codePoints, maxCount, count, data, byteLength, offset, offsets)
        : decodeUTF8Block<false>(codePoints, maxCount, count, data, byteLength, offset, nullptr);
}

int CUTF8CharEncoding::decodeAt(CodePoint& c, const unsigned char* data, int byteLength, int offset)
{
    return decodeUtf8At(c, data, byteLength, offset);
}

int CUTF8CharEncoding::countContinuationBytes(const unsigned char* data, int byteLength)
{
    int continuations = 0;
    int highLeads = 0;
    countByteKinds<false>(data, byteLength, continuations, highLeads);
    return continuations;
}

int64_t CUTF8CharEncoding::getMaxUTF16Units(const unsigned char* data, int byteLength)
{
    // Every character starts at a byte that is no continuation byte and takes one unit, two
    // when it has four bytes.
    int continuations = 0;
    int highLeads = 0;
    countByteKinds<true>(data, byteLength, continuations, highLeads);
    return int64_t(byteLength) - continuations + highLeads;
}

int CUTF8CharEncoding::decodeToUTF16(const unsigned char* data, int byteLength, char16_t* out,
                                     int& count)
{
    char16_t* const start = out;
    int chars = 0;
    int offset = 0;
    while (offset < byteLength) {
        if (byteLength - offset >= 8 && asciiWord(data + offset)) {
            for (int i = 0; i < 8; ++i)
                out[i] = data[offset + i];
            out += 8;
            offset += 8;
            chars += 8;
            continue;
        }
        CodePoint c;
        const int size = sizeAt(c, data, byteLength, offset);
        if (size == 0) {
            ++offset;
            continue;
        }
        offset += size;
        if (c < 0x10000) {
            if (c - 0xD800u < 0x800u)
                continue;
            *out++ = static_cast<char16_t>(c);
        } else {
            *out++ = static_cast<char16_t>(((c - 0x10000) >> 10) | 0xD800);
            *out++ = static_cast<char16_t>((c & 0x3FF) | 0xDC00);
        }
        ++chars;
    }
    count = chars;
    return static_cast<int>(out - start);
}

int utf8DecodeChar(const unsigned char* data, int byteLength, CodePoint& c, int offset)
{
    return decodeUtf8At(c, data, byteLength, offset);
}

} // namespace tovu
