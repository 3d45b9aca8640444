/*
 * Decodes text in blocks, forwards or backwards, into code points that keep their byte offsets.
 * Every constructor ends in the first one, which settles the start and how many characters may
 * still be read, a negative count meaning unknown. From there refill moves m_nextIndex and
 * m_nextOffset in step, while seek either stays inside the decoded block or drops it and resets
 * that pair. The reader keeps only a pointer to the bytes, so they must outlive it.
 */
#include "framework/core/StringReader.h"

#include "framework/core/CLatin1CharEncoding.h"
#include "framework/core/CUTF16CharEncoding.h"
#include "framework/core/CUTF32CharEncoding.h"

#include <algorithm>
#include <cstring>

namespace tovu {

namespace {

int unitCount(const char16_t* text)
{
    int n = 0;
    if (text) {
        while (text[n] != 0)
            ++n;
    }
    return n;
}

int byteCount(const char* text)
{
    return text ? static_cast<int>(std::strlen(text)) : 0;
}

const unsigned char* bytesOf(const void* data)
{
    return static_cast<const unsigned char*>(data);
}

} // namespace

StringReader::StringReader(const unsigned char* data, int byteLength, const ICharEncoding* encoding,
                           int totalCount, Position start, bool forward) noexcept
    : m_data(data),
      m_byteLength(std::max(byteLength, 0)),
      m_encoding(encoding),
      m_start(start),
      m_totalCount(totalCount),
      m_forward(forward)
{
    // An unusable start falls back to where the direction naturally begins: the first byte going
    // forwards, the end going backwards.
    if (m_start.index < 0 || m_start.byteOffset < 0 || m_start.byteOffset > m_byteLength)
        m_start = m_forward ? Position{} : Position{std::max(totalCount, 0), m_byteLength};
    m_nextIndex = m_start.index;
    m_nextOffset = m_start.byteOffset;
    // Going backwards, the start index is itself the number of characters left: from index 5,
    // characters 4 down to 0 are read.
    if (m_forward)
        m_remaining = m_totalCount >= 0 ? std::max(m_totalCount - m_start.index, 0) : -1;
    else
        m_remaining = m_start.index;
}

StringReader::StringReader(const IString& text, Position start, bool forward)
    : StringReader(text.getData(), text.getByteLength(), text.getEncoding().get(), text.getLength(),
                   start, forward)
{}

StringReader::StringReader(const char* latin1)
    : StringReader(bytesOf(latin1), byteCount(latin1), CLatin1CharEncoding::instance(),
                   byteCount(latin1))
{}

// The character count is passed as unknown because a surrogate pair makes one character out of two
// units.
StringReader::StringReader(const char16_t* utf16)
    : StringReader(bytesOf(utf16), 2 * unitCount(utf16), CUTF16CharEncoding::instance(), -1)
{}

StringReader::StringReader(const TTerminatedArray<CodePoint>& set)
    : StringReader(bytesOf(set.items), 4 * set.getCount(), CUTF32CharEncoding::instance(),
                   set.getCount())
{}

StringReader::StringReader(const TTerminatedArray<char16_t>& set)
    : StringReader(bytesOf(set.items), 2 * set.getCount(), CUTF16CharEncoding::instance(), -1)
{}

StringReader::StringReader(const TTerminatedArray<char>& set)
    : StringReader(bytesOf(set.items), set.getCount(), CLatin1CharEncoding::instance(),
                   set.getCount())
{}

bool StringReader::refill()
{
    // The end is sticky: further calls fail without decoding until a seek outside the block clears
    // it.
    if (m_ended) {
        m_current = m_blockSize;
        return false;
    }
    const int wanted = m_remaining >= 0 ? std::min(m_remaining, kBlockCapacity) : kBlockCapacity;
    int decoded = 0;
    int reached = m_nextOffset;
    if (wanted > 0 && m_data) {
        if (m_forward)
            reached = m_encoding->decodeChars(m_block, wanted, decoded, m_data, m_byteLength,
                                              m_nextOffset, m_blockOffsets);
        else
            reached = m_encoding->decodeCharsBackwards(m_block, wanted, decoded, m_data,
                                                       m_byteLength, m_nextOffset, m_blockOffsets);
    }
    if (decoded <= 0) {
        m_ended = true;
        // A forward read that began at index 0 has now counted the whole text, which spares
        // totalLength a separate pass.
        if (m_forward && m_start.index == 0 && m_totalCount < 0)
            m_totalCount = m_nextIndex;
        // The last block stays in place so that a seek back into it needs no decoding.
        m_current = m_blockSize;
        return false;
    }
    m_blockSize = decoded;
    m_current = 0;
    if (m_forward) {
        // The extra entry holds the offset just past the block, so seek can also match the
        // position after its last character.
        m_blockOffsets[decoded] = reached;
        m_blockStartIndex = m_nextIndex;
        m_nextIndex += decoded;
    } else {
        // Backward blocks are numbered from their highest index: with m_nextIndex 10 and 4
        // decoded, the block covers 9 down to 6 and m_nextIndex becomes 6.
        m_blockStartIndex = m_nextIndex - 1;
        m_nextIndex -= decoded;
    }
    m_nextOffset = reached;
    if (m_remaining >= 0)
        m_remaining = std::max(m_remaining - decoded, 0);
    return true;
}

void StringReader::seek(Position pos)
{
    if (m_forward && pos.isValid() && pos.index >= m_blockStartIndex
        && pos.index <= m_blockStartIndex + m_blockSize) {
        const int k = pos.index - m_blockStartIndex;
        if (m_blockOffsets[k] == pos.byteOffset) {
            // The reader is left one slot before the target, so that advancing lands on it: in a
            // block starting at 32, index 40 gives k = 8 and m_current = 7.
            m_current = k - 1;
            return;
        }
    }
    m_blockSize = 0;
    m_current = -1;
    m_ended = false;
    // Unlike in the constructor, an invalid position going forwards means the end, so nothing more
    // is read; going backwards, reading restarts from the end.
    if (!pos.isValid() || pos.byteOffset < 0 || pos.byteOffset > m_byteLength) {
        if (m_forward) {
            m_ended = true;
            m_nextIndex = std::max(m_totalCount, 0);
            m_nextOffset = m_byteLength;
            m_remaining = 0;
            return;
        }
        pos = {totalLength(), m_byteLength};
    }
    m_nextIndex = pos.index;
    m_nextOffset = pos.byteOffset;
    if (m_forward)
        m_remaining = m_totalCount >= 0 ? std::max(m_totalCount - pos.index, 0) : -1;
    else
        m_remaining = pos.index;
}

// Measured from m_start, which neither reading nor seek moves, so the answer is not what is left
// after the current character.
int StringReader::remainingLength()
{
    if (!m_forward)
        return m_start.index;
    if (m_totalCount >= 0)
        return std::max(m_totalCount - m_start.index, 0);
    if (!m_data)
        return 0;
    return m_encoding->countChars(m_data, m_byteLength, m_start.byteOffset);
}

int StringReader::totalLength()
{
    if (m_totalCount < 0)
        m_totalCount = m_data ? m_encoding->countChars(m_data, m_byteLength, 0) : 0;
    return m_totalCount;
}

} // namespace tovu
