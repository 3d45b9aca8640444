/*
 * Holds a run of encoded bytes with its encoding, its character count and whether a terminator
 * follows. Construction takes one of two ways: construct copies, adopts or refers to given bytes,
 * while transcodeFrom re-encodes another string into a new buffer. Both use m_encoding, which must
 * therefore be set first. Readers work with a Position, a character index paired with its byte
 * offset; the two must describe the same place, and nextChar and previousChar move them together
 * so that stepping needs no recount from the start.
 */
#include "framework/core/CString.h"

#include "framework/core/CException.h"
#include "framework/core/CUTF16CharEncoding.h"
#include "framework/core/CUTF8CharEncoding.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

namespace tovu {

namespace {

/// Zero bytes that stand for an empty text when a caller passes no data; wide enough for
/// the terminator of every encoding.
alignas(4) const unsigned char kZeros[8] = {};

constexpr int kDecodeBlock = 256;

/// Calls `visit(c)` for every well-formed code point of the byte run, in order.
template <class Visit>
void forEachCodePoint(const ICharEncoding& encoding, const unsigned char* data, int byteLength,
                      Visit visit)
{
    CodePoint block[kDecodeBlock];
    int offset = 0;
    while (offset < byteLength) {
        int count = 0;
        int next =
            encoding.decodeChars(block, kDecodeBlock, count, data, byteLength, offset, nullptr);
        for (int i = 0; i < count; ++i)
            visit(block[i]);
        // A call that decodes nothing or does not advance ends the walk; going on would repeat the
        // same offset forever.
        if (count <= 0 || next <= offset)
            break;
        offset = next;
    }
}

// Callers add up sizes in 64 bits, so a total above INT_MAX arrives here intact and raises
// bad_alloc instead of wrapping round.
int checkedBufferSize(int64_t bytes)
{
    if (bytes < 0 || bytes > INT_MAX)
        throw std::bad_alloc();
    return static_cast<int>(bytes);
}

// The buffer belongs to whoever receives the result. byteLength leaves out the terminator, and
// count becomes the string's length.
struct Transcoded
{
    unsigned char* buffer = nullptr;
    int byteLength = 0;
    int count = 0;
};

/// Resizes a buffer from CString::allocateBuffer; throws std::bad_alloc.
unsigned char* resizeBuffer(unsigned char* buffer, int byteSize)
{
    void* resized = std::realloc(buffer, static_cast<size_t>(std::max(byteSize, 1)));
    if (!resized) {
        CString::freeBuffer(buffer);
        throw std::bad_alloc();
    }
    return static_cast<unsigned char*>(resized);
}

/// Encodes every code point of the byte run that `target` can hold into a new terminated
/// buffer (from CString::allocateBuffer). One decoding pass: the buffer starts at the size
/// the characters need at their smallest and grows when a character needs more.
template <class Target>
Transcoded transcode(const Target& target, const ICharEncoding* source, const unsigned char* data,
                     int byteLength, int sourceChars)
{
    const int terminatorSize = target.getEncodedSize(0);
    const int maxCharSize = std::max(target.getMaxCharSize(), 1);
    // The first guess takes each character to be as small as 'a'. If 'a' and the terminator need 2
    // bytes each and the widest character 4, three characters start with 6 + 2 + 4 = 12 bytes.
    const int64_t smallest =
        int64_t(std::max(sourceChars, 0)) * std::max(target.getEncodedSize('a'), 1);
    int capacity = checkedBufferSize(smallest + terminatorSize + maxCharSize);
    Transcoded result;
    result.buffer = CString::allocateBuffer(capacity);
    int offset = 0;
    int count = 0;
    try {
        // The source encoding can be null when there is no source text; the length is 0 then, and
        // it is not dereferenced.
        if (byteLength > 0) {
            forEachCodePoint(*source, data, byteLength, [&](CodePoint c) {
                // Room for the widest character is secured before encoding, with the terminator's
                // bytes held back. Growth is by half plus one widest character: with a widest
                // character of 4 bytes, 12 becomes 12 + 6 + 4 = 22.
                if (capacity - terminatorSize - offset < maxCharSize) {
                    capacity = checkedBufferSize(int64_t(capacity) + capacity / 2 + maxCharSize);
                    result.buffer = resizeBuffer(result.buffer, capacity);
                }
                int next = target.encodeChar(c, result.buffer, capacity - terminatorSize, offset);
                // An offset that has not moved means the target did not take the character; it is
                // missing from both the text and the count.
                if (next > offset) {
                    offset = next;
                    ++count;
                }
            });
        }
    } catch (...) {
        CString::freeBuffer(result.buffer);
        throw;
    }
    // Up to 64 spare bytes are kept to save a reallocation. With a capacity of 500, 100 bytes of
    // text and a terminator of 2, 398 are spare and the buffer shrinks to 102.
    if (capacity - offset - terminatorSize > 64) {
        capacity = offset + terminatorSize;
        result.buffer = resizeBuffer(result.buffer, capacity);
    }
    std::memset(result.buffer + offset, 0, static_cast<size_t>(capacity - offset));
    // The returned offset is ignored on purpose, so the terminator does not count towards
    // byteLength.
    target.encodeChar(0, result.buffer, capacity, offset);
    result.byteLength = offset;
    result.count = count;
    return result;
}

/// UTF-8 to UTF-16 in one pass, straight into a buffer of the size well-formed text needs. A
/// larger buffer shrunk afterwards would make the allocator map fresh pages for every large
/// conversion.
Transcoded transcodeUTF8ToUTF16(const unsigned char* data, int byteLength)
{
    const int64_t units =
        byteLength > 0 ? CUTF8CharEncoding::getMaxUTF16Units(data, byteLength) : 0;
    // Two bytes for each UTF-16 unit and two for the terminator: 5 units need 12 bytes.
    int capacity = checkedBufferSize(2 * units + 2);
    Transcoded result;
    result.buffer = CString::allocateBuffer(capacity);
    auto* out = reinterpret_cast<char16_t*>(result.buffer);
    const int written =
        byteLength > 0 ? CUTF8CharEncoding::decodeToUTF16(data, byteLength, out, result.count) : 0;
    result.byteLength = 2 * written;
    if (capacity - result.byteLength - 2 > 64) {
        capacity = result.byteLength + 2;
        result.buffer = resizeBuffer(result.buffer, capacity);
    }
    std::memset(result.buffer + result.byteLength, 0, 2);
    return result;
}

} // namespace

// The encoding must not be null, as the class uses it without a check. A byteLength of -1 has the
// text measured up to its terminator, and a negative charCount has the characters counted.
CString::CString(const void* data, int byteLength, int charCount, bool terminated,
                 ICharEncoding* encoding, StorageMode mode)
    : m_encoding(encoding)
{
    construct(data, byteLength, charCount, terminated, mode);
}

// Makes a terminated copy with its own buffer, even if the source only refers to its bytes;
// toTerminated relies on this. The known character count is passed on, which saves counting again.
CString::CString(const CString& source)
    : IBase(), IComparable(), IString(), CObject(source), m_encoding(source.m_encoding)
{
    construct(source.m_data, source.m_byteLength, source.m_length, true, StorageMode::copy);
}

CString::CString(ICharEncoding* encoding, const IString* source) : m_encoding(encoding)
{
    transcodeFrom(source);
}

CString::CString(EmptyTag, ICharEncoding* encoding) : m_encoding(encoding)
{
    construct(kZeros, 0, 0, true, StorageMode::copy);
}

CString::~CString()
{
    // Copied, adopted and transcoded buffers are owned and go to std::free, so an adopted buffer
    // must come from allocateBuffer. Referenced bytes are left alone.
    if (m_owned)
        freeBuffer(const_cast<unsigned char*>(m_data));
}

unsigned char* CString::allocateBuffer(int byteSize)
{
    // malloc may return null for a size of 0, which would look like a failure; hence at least one
    // byte.
    void* buffer = std::malloc(static_cast<size_t>(std::max(byteSize, 1)));
    if (!buffer)
        throw std::bad_alloc();
    return static_cast<unsigned char*>(buffer);
}

void CString::freeBuffer(void* buffer) noexcept
{
    std::free(buffer);
}

int CString::getTerminatorSize() const
{
    return m_encoding->getEncodedSize(0);
}

void CString::construct(const void* data, int byteLength, int charCount, bool terminated,
                        StorageMode mode)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    if (!bytes) {
        // No text at all reads as the empty text; an adopted null has nothing to free.
        bytes = kZeros;
        byteLength = 0;
        charCount = 0;
        terminated = true;
        if (mode == StorageMode::adopt)
            mode = StorageMode::reference;
    }
    // Only -1 asks for measuring, and finding the end proves that a terminator is there. Other
    // negative lengths become 0 below.
    if (byteLength == -1) {
        byteLength = m_encoding->getTerminatedLength(bytes);
        terminated = true;
    }
    if (byteLength < 0)
        byteLength = 0;

    if (mode == StorageMode::copy) {
        int terminatorSize = getTerminatorSize();
        // The buffer is allocated before any member is set, so a failure here leaves no half-built
        // state to free.
        int capacity = checkedBufferSize(int64_t(byteLength) + terminatorSize);
        unsigned char* buffer = allocateBuffer(capacity);
        std::memcpy(buffer, bytes, static_cast<size_t>(byteLength));
        std::memset(buffer + byteLength, 0, static_cast<size_t>(terminatorSize));
        m_encoding->encodeChar(0, buffer, capacity, byteLength);
        m_data = buffer;
        m_owned = true;
        m_terminated = true;
    } else {
        // The bytes are not copied. When they are only referenced, the caller must keep them alive
        // and unchanged for as long as this string exists.
        m_data = bytes;
        m_owned = (mode == StorageMode::adopt);
        m_terminated = terminated;
    }
    m_byteLength = byteLength;
    m_length = charCount < 0 ? m_encoding->countChars(m_data, m_byteLength, 0) : charCount;
}

void CString::transcodeFrom(const IString* source)
{
    // A null source, or one without data, gives lengths of 0 and so ends as an empty, terminated
    // text in the target encoding.
    const unsigned char* sourceData = source ? source->getData() : nullptr;
    int sourceLength = sourceData ? source->getByteLength() : 0;
    int sourceChars = sourceData ? source->getLength() : 0;
    P<ICharEncoding> sourceEncoding = source ? source->getEncoding() : P<ICharEncoding>();
    ICharEncoding* target = m_encoding.get();
    Transcoded result;
    // The common targets are final classes: calling them directly saves two indirect
    // calls per character.
    const bool fromUTF8 = dynamic_cast<const CUTF8CharEncoding*>(sourceEncoding.get()) != nullptr;
    // UTF-8 to UTF-16 has its own one-pass conversion. The other pairs go through code points, and
    // the last branch uses virtual calls for the remaining targets.
    if (const auto* utf16 = dynamic_cast<const CUTF16CharEncoding*>(target))
        result = fromUTF8
            ? transcodeUTF8ToUTF16(sourceData, sourceLength)
            : transcode(*utf16, sourceEncoding.get(), sourceData, sourceLength, sourceChars);
    else if (const auto* utf8 = dynamic_cast<const CUTF8CharEncoding*>(target))
        result = transcode(*utf8, sourceEncoding.get(), sourceData, sourceLength, sourceChars);
    else
        result = transcode(*target, sourceEncoding.get(), sourceData, sourceLength, sourceChars);
    m_data = result.buffer;
    m_byteLength = result.byteLength;
    m_terminated = true;
    m_owned = true;
    m_length = result.count;
}

// Clamps instead of failing: an index at or below 0 gives the start, one at or past the length
// gives the end. In between, the encoding has to find the byte offset from the start of the text.
IString::Position CString::positionOf(int index) const
{
    if (index <= 0)
        return {0, 0};
    if (index >= m_length)
        return {m_length, m_byteLength};
    int offset = m_encoding->getCharOffset(m_data, m_byteLength, index);
    if (offset < 0)
        return {m_length, m_byteLength};
    return {index, offset};
}

IString::Position CString::getPosition(int index) const
{
    if (index < 0)
        return Position::invalid();
    return positionOf(index);
}

IString::Position CString::movePosition(Position pos, int n) const
{
    // A position that does not fit this string is taken as its end, and the move then starts from
    // there.
    if (!pos.isValid() || pos.index > m_length || pos.byteOffset < 0
        || pos.byteOffset > m_byteLength)
        pos = {m_length, m_byteLength};
    if (n == 0)
        return pos;
    // Added in 64 bits, because the index plus a large n could overflow an int. The result is
    // clamped to the text before it is narrowed again.
    int64_t target = int64_t(pos.index) + n;
    if (target <= 0)
        return {0, 0};
    if (target >= m_length)
        return {m_length, m_byteLength};
    if (n > 0) {
        // Counts on from the current byte offset, so only the n characters in between are
        // examined. The offset found is relative and has to be added to the old one.
        int offset =
            m_encoding->getCharOffset(m_data + pos.byteOffset, m_byteLength - pos.byteOffset, n);
        if (offset < 0)
            return {m_length, m_byteLength};
        return {static_cast<int>(target), pos.byteOffset + offset};
    }
    // Stepping back is cheap when the encoding decodes backwards and the way back is
    // shorter than the way from the start.
    if (m_encoding->canDecodeBackwards() && -int64_t(n) < target) {
        // From index 10, n = -3 leads to 7 and steps back, as 3 < 7; n = -6 leads to 4 and is
        // counted from the start. Negating n cannot overflow: INT_MIN gives a target below 0 and
        // has returned already.
        int offset = pos.byteOffset;
        for (int i = 0; i < -n; ++i) {
            CodePoint c = 0;
            // If a backward step fails, the target is located from the start instead.
            offset = m_encoding->decodePreviousCharTolerant(c, m_data, m_byteLength, offset);
            if (offset < 0)
                return positionOf(static_cast<int>(target));
        }
        return {static_cast<int>(target), offset};
    }
    return positionOf(static_cast<int>(target));
}

bool CString::canIterateBackwards() const
{
    return m_encoding->canDecodeBackwards();
}

// Returns 0 at the end, but a zero character inside the text reads the same. Loops should
// therefore compare the index with the length. A failed decode moves pos to the end, so such a
// loop still finishes.
CodePoint CString::nextChar(Position& pos) const
{
    if (pos.index < 0 || pos.index >= m_length || pos.byteOffset < 0
        || pos.byteOffset >= m_byteLength)
        return 0;
    CodePoint c = 0;
    int next = m_encoding->decodeCharTolerant(c, m_data, m_byteLength, pos.byteOffset);
    if (next < 0) {
        pos = {m_length, m_byteLength};
        return 0;
    }
    pos = {pos.index + 1, next};
    return c;
}

CodePoint CString::previousChar(Position& pos) const
{
    // Tested before the encoding's abilities, so asking at the start returns 0 even where stepping
    // back is not supported and would raise an error.
    if (pos.index == 0)
        return 0;
    if (!m_encoding->canDecodeBackwards())
        throw CMethodNotImplementedError(String());
    if (!pos.isValid() || pos.index > m_length || pos.byteOffset < 0
        || pos.byteOffset > m_byteLength)
        pos = {m_length, m_byteLength};
    CodePoint c = 0;
    int start = m_encoding->decodePreviousCharTolerant(c, m_data, m_byteLength, pos.byteOffset);
    // Moving to the start on failure makes the next call return 0, which ends a backward loop.
    if (start < 0) {
        pos = {0, 0};
        return 0;
    }
    pos = {pos.index - 1, start};
    return c;
}

CodePoint CString::getCharUnchecked(int index) const
{
    return getCharUnchecked(getPosition(index));
}

CodePoint CString::getCharUnchecked(Position pos) const
{
    // Only the byte offset is checked, so reading outside the data yields 0; the index in pos is
    // not looked at. getChar adds the check of the index.
    if (pos.byteOffset < 0 || pos.byteOffset >= m_byteLength)
        return 0;
    CodePoint c = 0;
    if (m_encoding->decodeCharTolerant(c, m_data, m_byteLength, pos.byteOffset) < 0)
        return 0;
    return c;
}

CodePoint CString::getChar(int index) const
{
    if (index < 0 || index >= m_length)
        return 0;
    return getCharUnchecked(positionOf(index));
}

CodePoint CString::getChar(Position pos) const
{
    if (pos.index < 0 || pos.index >= m_length)
        return 0;
    return getCharUnchecked(pos);
}

int CString::hashCode() const
{
    // Hashes code points, not bytes, so equal text in different encodings gives the same value.
    // For "ab", 97 comes first, then 98 ^ 24 ^ 776 = 882. The mask clears the top bit and keeps
    // the result from being negative.
    uint32_t h = 0;
    forEachCodePoint(*m_encoding, m_data, m_byteLength,
                     [&h](CodePoint c) { h = (c ^ (h >> 2) ^ (h << 3)) & 0x7FFFFFFFu; });
    return static_cast<int>(h);
}

bool CString::isNull() const
{
    return false;
}

uint32_t CString::getEncodingID() const
{
    return m_encoding->getID();
}

bool CString::hasEncoding(uint32_t id) const
{
    return m_encoding->getID() == id;
}

P<ICharEncoding> CString::getEncoding() const
{
    return m_encoding;
}

int CString::getLength() const
{
    return m_length;
}

bool CString::isEmpty() const
{
    return m_length == 0;
}

bool CString::isTerminated() const
{
    return m_terminated;
}

void CString::toTerminated(P<IString>& result) const
{
    // A terminated string hands out itself, so the result may be this very object; otherwise the
    // copy constructor supplies the missing terminator.
    if (m_terminated)
        result.reset(const_cast<CString*>(this));
    else
        result = adopt(new CString(*this));
}

const unsigned char* CString::getData() const
{
    return m_data;
}

int CString::getByteLength() const
{
    return m_byteLength;
}

} // namespace tovu
