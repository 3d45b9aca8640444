/*
 * Searches, compares, cuts and rewrites encoded text for the string classes. Positions pair a
 * character index with a byte offset, and both must describe the same place, so the helpers at the
 * top clamp and move them together. A search runs on raw bytes where the encoding allows it and
 * otherwise decodes character by character. The rewriting functions measure first, fill one buffer
 * of that size and pass it to finish; if the receiver's encoding cannot hold a new character, they
 * start again on a UTF-8 copy. Text to be searched for with folding must be folded beforehand, for
 * instance by decodeText.
 */
#include "framework/core/StringAlgorithms.h"

#include "framework/core/CStringSlice.h"
#include "framework/core/CUTF8CharEncoding.h"
#include "framework/core/CUTF8String.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <new>
#include <string.h>
#include <string_view>

namespace tovu::stringcore {

namespace {

/// Byte lengths beyond this are refused as an allocation failure, so sizes never overflow.
constexpr int64_t kMaxByteLength = INT32_MAX - 16;

// A result of 0 marks an encoding without a known unit, for which the byte search is not used.
int unitSizeOf(uint32_t encodingID)
{
    switch (encodingID) {
    case kUTF8EncodingID:
    case kLatin1EncodingID:
        return 1;
    case kUTF16EncodingID:
        return 2;
    case kUTF32EncodingID:
        return 4;
    default:
        return 0;
    }
}

// `unit` must not be 0, since it is the divisor; prepareBytes tests for that first.
bool isAligned(const void* data, int unit)
{
    return reinterpret_cast<uintptr_t>(data) % static_cast<uintptr_t>(unit) == 0;
}

/// Owns a buffer from CString::allocateBuffer until a string takes it over.
struct BufferOwner
{
    void operator()(unsigned char* buffer) const noexcept { CString::freeBuffer(buffer); }
};
using Buffer = std::unique_ptr<unsigned char, BufferOwner>;

Buffer allocate(int64_t byteLength, int terminatorSize)
{
    // The length arrives in 64 bits so that a sum too large for an int is seen here and not after
    // wrapping. The margin of 16 below INT32_MAX leaves room for the terminator in the addition
    // that follows.
    if (byteLength < 0 || byteLength > kMaxByteLength)
        throw std::bad_alloc();
    return Buffer(CString::allocateBuffer(static_cast<int>(byteLength) + terminatorSize));
}

/// Wraps a filled buffer (terminator written here) as a new string of `encoding`.
void finish(P<IString>& result, Buffer buffer, int byteLength, int charCount,
            ICharEncoding* encoding, int terminatorSize)
{
    // The terminator is a zero character of the encoding, written just past the text; the buffer
    // therefore needs byteLength + terminatorSize bytes, as allocate provides.
    encoding->encodeChar(0, buffer.get(), byteLength + terminatorSize, byteLength);
    P<IString> built = adopt<IString>(new CString(buffer.get(), byteLength, charCount, true,
                                                  encoding, CString::StorageMode::adopt));
    // Given up only once the string exists: if its allocation throws, `buffer` still frees the
    // memory, and afterwards the string is the sole owner.
    buffer.release();
    // Assigned last, because `result` may hold the only reference to the source string, whose
    // bytes have to stay readable until the copy is complete.
    result = std::move(built);
}

} // namespace

// Appends to `out` without clearing it. Folding the wanted text once here lets the searchers fold
// only the characters of the string they scan.
void decodeText(StringReader& reader, bool fold, CodePointBuffer& out)
{
    while (reader.next())
        out.push(foldIf(reader.current(), fold));
}

// Maps each character of the set to the index of its first occurrence. In "abac" the letters a, b
// and c get 0, 1 and 3: the second a changes nothing but still uses up an index. With folding,
// "Aa" leaves a single entry with index 0.
SetMatcher::SetMatcher(StringReader reader, bool fold) : m_fold(fold)
{
    std::fill(std::begin(m_ascii), std::end(m_ascii), -1);
    int index = 0;
    while (reader.next()) {
        const CodePoint c = foldIf(reader.current(), fold);
        if (c < 128) {
            if (m_ascii[c] < 0)
                m_ascii[c] = index;
        } else if (std::none_of(m_others.begin(), m_others.end(),
                                [c](const auto& m) { return m.first == c; })) {
            m_others.emplace_back(c, index);
        }
        ++index;
    }
}

Position endOf(const CString& s)
{
    return {s.getLength(), s.getByteLength()};
}

// Index -1 and anything past the end mean the end, other negative indexes the start. A byte offset
// outside the string is recomputed from the index; one inside the range is taken as it is, so it
// has to belong to the index.
Position clampStart(const CString& s, Position pos)
{
    if (pos.index == -1 || pos.index >= s.getLength())
        return endOf(s);
    if (pos.index < 0)
        return {};
    if (pos.byteOffset < 0 || pos.byteOffset > s.getByteLength())
        return positionOfIndex(s, pos.index);
    return pos;
}

// Index -1 stays invalid here, whereas clampStart reads it as the end. Latin-1 and UTF-32 need
// only arithmetic; other encodings have to walk over characters.
Position positionOfIndex(const CString& s, int index)
{
    if (index == -1)
        return Position::invalid();
    if (index <= 0)
        return {};
    const int length = s.getLength();
    if (index >= length)
        return endOf(s);
    const ICharEncoding* encoding = s.getRawEncoding();
    const uint32_t id = encoding->getID();
    if (id == kLatin1EncodingID)
        return {index, index};
    if (id == kUTF32EncodingID)
        return {index, 4 * index};
    // Walks back from the end when that way is shorter. With 10 characters and index 8 the loop
    // reads characters 9 and 8 and returns the position of the latter.
    if (index > length / 2 && encoding->canDecodeBackwards()) {
        StringReader reader = readString(s, endOf(s), false);
        for (int i = length; i > index; --i) {
            if (!reader.next())
                break;
        }
        return reader.currentPosition();
    }
    const Position pos = s.getPosition(index);
    if (pos.byteOffset < 0 || pos.byteOffset > s.getByteLength())
        return endOf(s);
    return pos;
}

Position advance(const CString& s, Position pos, int n)
{
    // A negative count means "to the end". The sum is formed in 64 bits, because a large count
    // added to the index could overflow an int.
    if (n < 0 || int64_t(pos.index) + n >= s.getLength())
        return endOf(s);
    if (n == 0)
        return pos;
    StringReader reader = readString(s, pos);
    for (int i = 0; i < n; ++i) {
        if (!reader.next())
            return endOf(s);
    }
    // After n reads the current character is the last one passed over, so the target is the
    // position behind it.
    return reader.positionAfterCurrent();
}

// Compares code points, so the two sides may differ in encoding. At most `count` characters are
// looked at, or all when it is negative. With `prefix` set, a text that ends first counts as
// equal: "abc" against "ab" gives 0, and 1 without it.
int compareCore(const CString& s, Position start, StringReader& text, int count, bool prefix,
                bool fold)
{
    StringReader self = readString(s, start);
    for (int i = 0; count < 0 || i < count; ++i) {
        // The text is advanced before the string. If both end together this returns 0; the other
        // order would report -1 for equal texts.
        if (!text.next())
            return prefix ? 0 : (self.next() ? 1 : 0);
        if (!self.next())
            return -1;
        CodePoint a = self.current();
        CodePoint b = text.current();
        // Folding is done only for characters that differ, since equal ones need none.
        if (a != b && fold) {
            a = foldCase(a);
            b = foldCase(b);
        }
        if (a != b)
            return a < b ? -1 : 1;
    }
    return 0;
}

bool checkWellFormed(const unsigned char* data, int byteLength, const ICharEncoding* encoding)
{
    switch (encoding->getID()) {
    case kLatin1EncodingID:
        return true;
    case kUTF32EncodingID:
        return byteLength % 4 == 0;
    case kUTF8EncodingID: {
        int i = 0;
        while (i < byteLength) {
            if (byteLength - i >= 16) {
                uint64_t a;
                uint64_t b;
                std::memcpy(&a, data + i, 8);
                std::memcpy(&b, data + i + 8, 8);
                // No byte of the 16 has its top bit set, so all are ASCII and can be skipped at
                // once. Longer runs of plain text thus avoid the decoder.
                if (((a | b) & 0x8080808080808080ull) == 0) {
                    i += 16;
                    continue;
                }
            }
            if (data[i] < 0x80) {
                ++i;
                continue;
            }
            CodePoint c;
            // decodeAt gives the offset after the character, or a negative value for a malformed
            // sequence.
            i = CUTF8CharEncoding::decodeAt(c, data, byteLength, i);
            if (i < 0)
                return false;
        }
        return true;
    }
    case kUTF16EncodingID: {
        if (byteLength % 2 != 0)
            return false;
        const int units = byteLength / 2;
        for (int i = 0; i < units; ++i) {
            uint16_t u;
            std::memcpy(&u, data + 2 * i, 2);
            // The unsigned subtraction wraps for units below D800, so one comparison picks out
            // D800 to DFFF: 0041 becomes a huge number and is skipped as an ordinary unit.
            if (u - 0xD800u >= 0x800u)
                continue;
            // Stays 0 when no unit follows. The range test below then fails, so a high surrogate
            // at the very end counts as malformed.
            uint16_t next = 0;
            if (i + 1 < units)
                std::memcpy(&next, data + 2 * i + 2, 2);
            // Refuses a low surrogate that no high one precedes, and a high one that no low one
            // follows.
            if (u >= 0xDC00u || next - 0xDC00u >= 0x400u)
                return false;
            // Steps over the low half of the pair, which would otherwise be refused as a lone one
            // in the next round.
            ++i;
        }
        return true;
    }
    default:
        for (int offset = 0; offset < byteLength;) {
            const int size = encoding->getCharSize(data, byteLength, offset);
            // A size of 0 has to end the loop as well, or the offset would never move on.
            if (size <= 0)
                return false;
            offset += size;
        }
        return true;
    }
}

// With `fold` set, `text` must already be folded, because the search folds only the string's side.
// Byte search is left out in that case, since different bytes may stand for matching characters.
TextSearcher::TextSearcher(const CString& s, CodePointBuffer text, bool fold)
    : m_string(s), m_text(std::move(text)), m_fold(fold)
{
    if (!m_fold && !m_text.empty())
        m_bytes = prepareBytes();
}

// Decides whether the search can compare bytes, and encodes the wanted text for it. On well-formed
// text, equal bytes starting at a unit boundary mean equal characters, so no decoding is needed;
// malformed text would break that. The unit is tested before isAligned divides by it.
bool TextSearcher::prepareBytes()
{
    const ICharEncoding* encoding = m_string.getRawEncoding();
    const uint32_t id = encoding->getID();
    m_unit = unitSizeOf(id);
    if (m_unit == 0 || !isAligned(m_string.getData(), m_unit) || !m_string.isWellFormed())
        return false;
    unsigned char scratch[8];
    for (int i = 0; i < m_text.size(); ++i) {
        const CodePoint c = m_text[i];
        if (storableSize(encoding, id, c) == 0) {
            // The string's characters never include one that its encoding cannot hold.
            m_impossible = true;
            // Returns true although nothing can be found: findBytes then answers -1 at once, which
            // spares a decoding search. Looking for U+0100 in a Latin-1 string ends here.
            return true;
        }
        const int size = encoding->encodeChar(c, scratch, sizeof scratch, 0);
        m_encoded.append(reinterpret_cast<const char*>(scratch), static_cast<size_t>(size));
    }
    return true;
}

// Gives the byte offset of the first match at or after `from`, or -1. The offset counts from the
// start of the string, so the boundary test below can use it directly.
int TextSearcher::findBytes(int from) const
{
    if (m_impossible)
        return -1;
    const unsigned char* data = m_string.getData();
    const size_t byteLength = static_cast<size_t>(m_string.getByteLength());
    const std::string_view hay(reinterpret_cast<const char*>(data), byteLength);
    // memmem spends some time on each call on the needle: worth it for long needles only.
    const bool longNeedle = m_encoded.size() >= 8;
    size_t offset = static_cast<size_t>(from);
    while (offset < byteLength) {
        size_t at;
        if (longNeedle) {
            const void* found =
                memmem(data + offset, byteLength - offset, m_encoded.data(), m_encoded.size());
            at = found ? static_cast<size_t>(static_cast<const unsigned char*>(found) - data)
                       : std::string_view::npos;
        } else {
            at = hay.find(m_encoded, offset);
        }
        if (at == std::string_view::npos)
            return -1;
        // In UTF-16 and UTF-32 only a match on a unit boundary counts.
        if (at % static_cast<size_t>(m_unit) == 0)
            return static_cast<int>(at);
        // Goes on one byte after a match that straddles units. On a little-endian machine the
        // units 0042 0041 are the bytes 42 00 41 00, and U+4100 (00 41) appears at offset 1; that
        // is refused and the search resumes at 2.
        offset = at + 1;
    }
    return -1;
}

namespace {

/// Units that are low surrogates (DC00-DFFF) in [data, data + 2 n).
int countLowSurrogates(const unsigned char* data, int n)
{
    constexpr uint64_t kHigh = 0x8000800080008000ull;
    constexpr uint64_t kLow = 0x7FFF7FFF7FFF7FFFull;
    int count = 0;
    int i = 0;
    while (n - i >= 4) {
        uint64_t sum = 0;
        for (int block = 0; block < 65535 && n - i >= 4; ++block, i += 4) {
            uint64_t w;
            std::memcpy(&w, data + 2 * i, 8);
            // A lane is zero exactly where the unit is a low surrogate.
            const uint64_t t = (w & 0xFC00FC00FC00FC00ull) ^ 0xDC00DC00DC00DC00ull;
            // For a zero lane the addition gives 7FFF, so bit 15 is clear and its complement
            // shifts down to 1. In any other lane the addition or `t` itself sets the bit, giving
            // 0. A lane reaches at most FFFE in the addition, so nothing carries into its
            // neighbour. The unit DC05, masked to DC00, leaves a zero lane.
            sum += (~(((t & kLow) + kLow) | t) & kHigh) >> 15;
        }
        count += static_cast<int>((sum * 0x0001000100010001ull) >> 48);
    }
    // Handles the last units, fewer than four, that do not fill a word.
    for (; i < n; ++i) {
        uint16_t u;
        std::memcpy(&u, data + 2 * i, 2);
        count += (u & 0xFC00) == 0xDC00;
    }
    return count;
}

} // namespace

// Turns a byte distance into a character count, so that a byte match gets its index without
// decoding. Both offsets must lie on character boundaries. The UTF-8 bytes 61 C3 A9 are 3 bytes
// less 1 continuation byte, which makes 2 characters.
int TextSearcher::countChars(int from, int to) const
{
    const unsigned char* data = m_string.getData();
    switch (m_unit) {
    case 1:
        if (m_string.getEncodingID() == kLatin1EncodingID)
            return to - from;
        // Every byte but a continuation byte starts a character.
        return to - from - CUTF8CharEncoding::countContinuationBytes(data + from, to - from);
    case 2:
        // Every unit but a low surrogate starts a character.
        return (to - from) / 2 - countLowSurrogates(data + from, (to - from) / 2);
    default:
        return (to - from) / 4;
    }
}

// `start` must be a position within the string, with index and offset in step. m_matchEnd changes
// only when something is found; after a failure it still describes an earlier match and must not
// be used.
Position TextSearcher::find(Position start)
{
    const int m = m_text.size();
    // An empty text matches where the search starts, with no length.
    if (m == 0) {
        m_matchEnd = start;
        return start;
    }
    // Fewer characters remain than the text has, so no match can fit.
    if (m_string.getLength() - start.index < m)
        return Position::invalid();
    if (m_bytes && start.byteOffset % m_unit == 0) {
        const int found = findBytes(start.byteOffset);
        if (found < 0)
            return Position::invalid();
        // Counts only the characters between start and match, not those before the start, so
        // repeated searches do not recount the beginning of the string.
        const int index = start.index + countChars(start.byteOffset, found);
        m_matchEnd = {index + m, found + static_cast<int>(m_encoded.size())};
        return {index, found};
    }
    return findDecoding(start);
}

// Tries each occurrence of the first character as a candidate. For "aab" in "aaab" the candidate 0
// fails at its third character, the reader goes back to index 1, and the match is found there.
Position TextSearcher::findDecoding(Position start)
{
    const int m = m_text.size();
    const CodePoint first = m_text[0];
    StringReader reader = readString(m_string, start);
    while (reader.next()) {
        if (foldIf(reader.current(), m_fold) != first)
            continue;
        const Position candidate = reader.currentPosition();
        const Position after = reader.positionAfterCurrent();
        int k = 1;
        for (; k < m; ++k) {
            // The string ended in the middle of a candidate. A later candidate would have even
            // fewer characters left, so the whole search is over.
            if (!reader.next())
                return Position::invalid();
            if (foldIf(reader.current(), m_fold) != m_text[k])
                break;
        }
        if (k == m) {
            m_matchEnd = reader.positionAfterCurrent();
            return candidate;
        }
        // Returns to just behind the candidate's first character; going on from the mismatch would
        // miss matches that overlap the failed attempt.
        reader.seek(after);
    }
    return Position::invalid();
}

// Makes one searcher and one cache entry for each text, kept at the same index, which is also what
// find reports through `which`.
AnySearcher::AnySearcher(const CString& s, const std::vector<CodePointBuffer>& texts, bool fold,
                         bool skipEmpty)
    : m_cache(texts.size()), m_skipEmpty(skipEmpty)
{
    m_searchers.reserve(texts.size());
    for (const CodePointBuffer& text : texts)
        m_searchers.emplace_back(s, text, fold);
}

// Gives the earliest match of any of the texts, and on a tie the one listed first. `which`
// receives -1 and `end` an invalid position when nothing matches. Calls with rising starts profit
// from the cache: a match found at 9 from start 0 still serves start 5, and start 10 searches
// anew.
Position AnySearcher::find(Position start, int* which, Position* end)
{
    Position best = Position::invalid();
    Position bestEnd = Position::invalid();
    int bestEntry = -1;
    for (size_t i = 0; i < m_searchers.size(); ++i) {
        TextSearcher& searcher = m_searchers[i];
        // An empty text would match at every start and so hide the other texts.
        if (m_skipEmpty && searcher.length() == 0)
            continue;
        Cache& cache = m_cache[i];
        // A match found from an earlier start is still the first one at or after this start.
        if (!cache.valid || cache.from > start.index
            || (cache.found.isValid() && cache.found.index < start.index)) {
            cache.found = searcher.find(start);
            cache.end = searcher.matchEnd();
            // Remembered for failures too: a text not found from here is not searched for again
            // from a later start.
            cache.from = start.index;
            cache.valid = true;
        }
        // The strict comparison keeps the earlier entry when two texts match at the same index.
        if (cache.found.isValid() && (!best.isValid() || cache.found.index < best.index)) {
            best = cache.found;
            bestEnd = cache.end;
            bestEntry = static_cast<int>(i);
        }
    }
    if (which)
        *which = bestEntry;
    if (end)
        *end = bestEnd;
    return best;
}

Position findCharCore(const CString& s, CodePoint c, Position start, bool fold)
{
    // An exact search goes through TextSearcher to gain its byte search; a folding one has to
    // decode each character anyway.
    if (!fold) {
        CodePointBuffer text;
        text.push(c);
        TextSearcher searcher(s, std::move(text), false);
        return searcher.find(start);
    }
    c = foldCase(c);
    StringReader reader = readString(s, start);
    while (reader.next()) {
        if (foldCase(reader.current()) == c)
            return reader.currentPosition();
    }
    return Position::invalid();
}

// `which` receives the character's index in the set, or -1 if the string has none of them.
Position findFirstOfCore(const CString& s, const SetMatcher& set, Position start, int* which)
{
    StringReader reader = readString(s, start);
    while (reader.next()) {
        const int index = set.indexOf(reader.current());
        if (index >= 0) {
            if (which)
                *which = index;
            return reader.currentPosition();
        }
    }
    if (which)
        *which = -1;
    return Position::invalid();
}

namespace {

/// The last index a backward search may report: the whole string for the invalid limit.
int limitIndex(const CString& s, Position limit)
{
    // The result may equal the length, one past the last character, which for a backward search
    // means no limit.
    if (limit.index == -1 || limit.index >= s.getLength())
        return s.getLength();
    return std::max(limit.index, 0);
}

/// The last character at an index not above the limit for which `test` gives a value other
/// than -1; `value` receives that value.
template <class Test>
Position findLastMatching(const CString& s, Position limit, Test test, int& value)
{
    value = -1;
    const int last = limitIndex(s, limit);
    if (s.canIterateBackwards()) {
        // A backward reader first gives the character before its position, so it starts one
        // character behind the limit. With limit 4 the boundary is 5 and character 4 is read
        // first.
        const Position boundary =
            last >= s.getLength() ? endOf(s) : advance(s, clampStart(s, limit), 1);
        StringReader reader = readString(s, boundary, false);
        while (reader.next()) {
            value = test(reader.current());
            if (value >= 0)
                return reader.currentPosition();
        }
        return Position::invalid();
    }
    // Without backward reading the string is scanned from the front, and each hit replaces the one
    // before until the index passes the limit.
    Position found = Position::invalid();
    StringReader reader = readString(s);
    while (reader.next()) {
        const Position pos = reader.currentPosition();
        if (pos.index > last)
            break;
        const int v = test(reader.current());
        if (v >= 0) {
            found = pos;
            value = v;
        }
    }
    return found;
}

} // namespace

// The limit applies to the index where the match starts, not to its end. Searches forward
// repeatedly and keeps the last start that is allowed. For "aa" in "aaa" the highest possible
// start is 1; the matches at 0 and 1 are seen and 1 is returned.
Position findLastCore(const CString& s, const CodePointBuffer& text, Position limit, bool fold)
{
    const int length = s.getLength();
    const int m = text.size();
    int last = length - m;
    const int limitAt = limitIndex(s, limit);
    if (limitAt < last)
        last = limitAt;
    if (last < 0)
        return Position::invalid();
    // Only an empty text with no effective limit gets here, since any other text lowers `last`
    // below the length.
    if (last == length)
        return endOf(s);
    if (m == 0)
        return positionOfIndex(s, last);
    TextSearcher searcher(s, text, fold);
    Position found = Position::invalid();
    Position from;
    while (true) {
        const Position match = searcher.find(from);
        if (!match.isValid() || match.index > last)
            break;
        found = match;
        // Advances by one character, not by the length of the match, so that overlapping matches
        // are not missed.
        from = advance(s, match, 1);
    }
    return found;
}

Position findLastCharCore(const CString& s, CodePoint c, Position limit, bool fold)
{
    const CodePoint wanted = foldIf(c, fold);
    int value;
    return findLastMatching(
        s, limit, [wanted, fold](CodePoint x) { return foldIf(x, fold) == wanted ? 0 : -1; },
        value);
}

Position findLastOfCore(const CString& s, const SetMatcher& set, Position limit, int* which)
{
    int index;
    const Position found = findLastMatching(
        s, limit, [&set](CodePoint x) { return set.indexOf(x); }, index);
    if (which)
        *which = found.isValid() ? index : -1;
    return found;
}

// Both positions must belong to `s`, with `from` not after `to`, because their differences become
// the lengths. In UTF-8, going from index 1, byte 1 to index 2, byte 3 gives one character of two
// bytes.
void makeSlice(P<IString>& result, const CString& s, Position from, Position to)
{
    result = adopt<IString>(new CStringSlice(&s, s.getData() + from.byteOffset,
                                             to.byteOffset - from.byteOffset, to.index - from.index,
                                             s.getRawEncoding()));
}

// Gives 0 when the encoding cannot hold the character. Latin-1 is decided here by range, so U+00FF
// gives 1 and U+0100 gives 0.
int storableSize(const ICharEncoding* encoding, uint32_t encodingID, CodePoint c)
{
    if (encodingID == kLatin1EncodingID)
        return c <= 0xFF ? 1 : 0;
    return encoding->getEncodedSize(c);
}

P<CString> toUTF8Copy(const CString& s)
{
    return adopt<CString>(new CUTF8String(&s));
}

// Replaces `count` characters at `pos`, or all up to the end when it is negative. `pos` must
// already be clamped. The first loop measures the new text and the second writes it.
void replaceCore(P<IString>& result, const CString& s, Position pos, int count,
                 const CodePointBuffer& text)
{
    ICharEncoding* encoding = s.getRawEncoding();
    const uint32_t id = encoding->getID();
    int64_t insertedBytes = 0;
    int insertedChars = 0;
    for (int i = 0; i < text.size(); ++i) {
        const int size = storableSize(encoding, id, text[i]);
        if (size == 0) {
            if (id != kUTF8EncodingID) {
                const P<CString> copy = toUTF8Copy(s);
                // Only the index carries over to the copy, as byte offsets differ between
                // encodings. The second call works in UTF-8 and cannot come here again, so the
                // recursion is one level deep.
                replaceCore(result, *copy, positionOfIndex(*copy, pos.index), count, text);
                return;
            }
            continue; // beyond U+10FFFF: no encoding holds it
        }
        insertedBytes += size;
        ++insertedChars;
    }
    const Position end = advance(s, pos, count);
    const unsigned char* data = s.getData();
    const int tail = s.getByteLength() - end.byteOffset;
    const int64_t byteLength = int64_t(pos.byteOffset) + insertedBytes + tail;
    const int terminatorSize = s.getTerminatorSize();
    Buffer buffer = allocate(byteLength, terminatorSize);
    std::memcpy(buffer.get(), data, static_cast<size_t>(pos.byteOffset));
    int offset = pos.byteOffset;
    for (int i = 0; i < text.size(); ++i) {
        // Skips the same characters as the measuring loop, so the bytes written match the size
        // allocated.
        if (storableSize(encoding, id, text[i]) > 0)
            offset =
                encoding->encodeChar(text[i], buffer.get(), static_cast<int>(byteLength), offset);
    }
    std::memcpy(buffer.get() + offset, data + end.byteOffset, static_cast<size_t>(tail));
    // Replacing 2 characters of a 5-character string by 3 gives 5 - 2 + 3 = 6.
    const int charCount = s.getLength() - (end.index - pos.index) + insertedChars;
    finish(result, std::move(buffer), offset + tail, charCount, encoding, terminatorSize);
}

// The variant for text that is already encoded. `bytes` must be in the encoding of `s` and `chars`
// must be their character count; neither is checked, and a wrong count would give the new string a
// wrong length.
void replaceCoreBytes(P<IString>& result, const CString& s, Position pos, int count,
                      const unsigned char* bytes, int byteCount, int chars)
{
    const Position end = advance(s, pos, count);
    const unsigned char* data = s.getData();
    const int tail = s.getByteLength() - end.byteOffset;
    const int64_t byteLength = int64_t(pos.byteOffset) + byteCount + tail;
    const int terminatorSize = s.getTerminatorSize();
    Buffer buffer = allocate(byteLength, terminatorSize);
    std::memcpy(buffer.get(), data, static_cast<size_t>(pos.byteOffset));
    // With nothing to insert `bytes` may be null, and memcpy must not be given a null pointer even
    // for zero bytes.
    if (byteCount > 0)
        std::memcpy(buffer.get() + pos.byteOffset, bytes, static_cast<size_t>(byteCount));
    std::memcpy(buffer.get() + pos.byteOffset + byteCount, data + end.byteOffset,
                static_cast<size_t>(tail));
    const int charCount = s.getLength() - (end.index - pos.index) + chars;
    finish(result, std::move(buffer), static_cast<int>(byteLength), charCount, s.getRawEncoding(),
           terminatorSize);
}

// The matches from `finder` must be in ascending order and must not overlap, since the gaps
// between them are copied in one pass and a negative gap would turn into a huge size.
void replaceMatches(P<IString>& result, const CString& s, const MatchFinder& finder,
                    const CodePointBuffer& replacement)
{
    std::vector<Match> matches;
    finder(s, matches);
    if (matches.empty()) {
        returnSelf(result, s);
        return;
    }
    ICharEncoding* encoding = s.getRawEncoding();
    const uint32_t id = encoding->getID();
    std::string encoded;
    int replacementChars = 0;
    unsigned char scratch[16];
    for (int i = 0; i < replacement.size(); ++i) {
        const CodePoint c = replacement[i];
        if (storableSize(encoding, id, c) == 0) {
            if (id != kUTF8EncodingID) {
                const P<CString> copy = toUTF8Copy(s);
                // The finder runs again on the copy, because the byte offsets collected above
                // apply only to the old encoding.
                replaceMatches(result, *copy, finder, replacement);
                return;
            }
            continue;
        }
        const int size = encoding->encodeChar(c, scratch, sizeof scratch, 0);
        encoded.append(reinterpret_cast<const char*>(scratch), static_cast<size_t>(size));
        ++replacementChars;
    }
    int64_t byteLength = s.getByteLength();
    int64_t charCount = s.getLength();
    for (const Match& match : matches) {
        // Computed in signed 64 bits, as a shorter replacement makes the difference negative and
        // many long ones could exceed an int. Two matches of 3 bytes replaced by 1 byte each turn
        // 10 bytes into 6.
        byteLength += int64_t(encoded.size()) - (match.byteEnd - match.byteStart);
        charCount += replacementChars - match.chars;
    }
    const int terminatorSize = s.getTerminatorSize();
    Buffer buffer = allocate(byteLength, terminatorSize);
    const unsigned char* data = s.getData();
    unsigned char* out = buffer.get();
    int copied = 0;
    for (const Match& match : matches) {
        // Copies the untouched bytes since the previous match, then the replacement, and continues
        // behind the match.
        std::memcpy(out, data + copied, static_cast<size_t>(match.byteStart - copied));
        out += match.byteStart - copied;
        std::memcpy(out, encoded.data(), encoded.size());
        out += encoded.size();
        copied = match.byteEnd;
    }
    std::memcpy(out, data + copied, static_cast<size_t>(s.getByteLength() - copied));
    finish(result, std::move(buffer), static_cast<int>(byteLength), static_cast<int>(charCount),
           encoding, terminatorSize);
}

// Maps one code point to one code point, so a mapping to several characters cannot be expressed.
// The first pass measures and looks for a change, the second writes.
void convertCaseCore(P<IString>& result, const CString& s, CodePoint (*map)(CodePoint))
{
    if (s.isEmpty()) {
        returnSelf(result, s);
        return;
    }
    ICharEncoding* encoding = s.getRawEncoding();
    const uint32_t id = encoding->getID();
    bool changed = false;
    int64_t byteLength = 0;
    int charCount = 0;
    {
        StringReader reader = readString(s);
        while (reader.next()) {
            const CodePoint c = reader.current();
            const CodePoint mapped = map(c);
            changed = changed || mapped != c;
            const int size = storableSize(encoding, id, mapped);
            // A mapping the receiver's encoding cannot hold (Latin-1 y-diaeresis to U+0178)
            // moves the result to UTF-8 rather than losing the character.
            if (size == 0 && id != kUTF8EncodingID) {
                const P<CString> copy = toUTF8Copy(s);
                convertCaseCore(result, *copy, map);
                return;
            }
            byteLength += size;
            charCount += size > 0 ? 1 : 0;
        }
    }
    // Text already in the wanted case comes back itself, without allocating a buffer.
    if (!changed) {
        returnSelf(result, s);
        return;
    }
    const int terminatorSize = s.getTerminatorSize();
    Buffer buffer = allocate(byteLength, terminatorSize);
    int offset = 0;
    // A new reader is needed, as the measuring one has reached the end. `map` must give the same
    // answers as in the first pass, or the measured size would not fit.
    StringReader reader = readString(s);
    while (reader.next())
        offset = encoding->encodeChar(map(reader.current()), buffer.get(),
                                      static_cast<int>(byteLength), offset);
    finish(result, std::move(buffer), offset, charCount, encoding, terminatorSize);
}

} // namespace tovu::stringcore
