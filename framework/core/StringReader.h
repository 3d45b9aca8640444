// A cursor that decodes a text a block of code points at a time, forwards or backwards.
#pragma once

#include "framework/core/ICharEncoding.h"
#include "framework/core/IString.h"
#include "framework/core/TTerminatedArray.h"

#include <cstdint>

namespace tovu {

/// Lives on the stack of one operation and never outlives the text it reads; the encoding is
/// not retained. Decoding is tolerant: bytes that do not form a character are skipped. A
/// forward reader starting at {i, b} first yields the character at i; a backward reader
/// starting there first yields the character before it (index i - 1).
class StringReader
{
public:
    using Position = IString::Position;

    static constexpr int kBlockCapacity = 16;

    /// `totalCount` is the character count of the whole text, -1 when not known.
    StringReader(const unsigned char* data, int byteLength, const ICharEncoding* encoding,
                 int totalCount, Position start = {}, bool forward = true) noexcept;
    /// Reads a string; `start` must be a valid position of it (the end included).
    explicit StringReader(const IString& text, Position start = {}, bool forward = true);
    /// A zero-terminated text, one Latin-1 character per byte.
    explicit StringReader(const char* latin1);
    /// A zero-terminated UTF-16 text.
    explicit StringReader(const char16_t* utf16);
    explicit StringReader(const TTerminatedArray<CodePoint>& set);
    explicit StringReader(const TTerminatedArray<char16_t>& set);
    explicit StringReader(const TTerminatedArray<char>& set);

    /// Moves to the next code point in the reading direction; false at the end.
    bool next()
    {
        if (++m_current < m_blockSize)
            return true;
        return refill();
    }

    /// The code point that next() moved to.
    CodePoint current() const { return m_block[m_current]; }

    /// The position of the current code point.
    Position currentPosition() const
    {
        return {m_forward ? m_blockStartIndex + m_current : m_blockStartIndex - m_current,
                m_blockOffsets[m_current]};
    }

    /// Forwards: the position just after the current code point (where reading continues).
    Position positionAfterCurrent() const
    {
        return {m_blockStartIndex + m_current + 1, m_blockOffsets[m_current + 1]};
    }

    /// Forwards: the next code point read is the one at `pos`. Backwards: the next one read is
    /// the one before `pos`. The invalid position means the end of the text.
    void seek(Position pos);

    /// Characters from the start position to the end in the reading direction.
    int remainingLength();

    /// Characters of the whole text (counted on first need).
    int totalLength();
    bool isTotalKnown() const { return m_totalCount >= 0; }

    const unsigned char* getData() const { return m_data; }
    int getByteLength() const { return m_byteLength; }
    const ICharEncoding* getEncoding() const { return m_encoding; }

private:
    bool refill();

    const unsigned char* m_data = nullptr;
    int32_t m_byteLength = 0;
    const ICharEncoding* m_encoding = nullptr;
    Position m_start;
    int32_t m_totalCount = -1;
    /// Characters not yet decoded in the reading direction; -1 when not known.
    int32_t m_remaining = -1;
    bool m_forward = true;
    bool m_ended = false;
    int32_t m_current = -1;
    int32_t m_blockSize = 0;
    CodePoint m_block[kBlockCapacity] = {};
    /// The offset of each code point of the block and, forwards, where decoding continues.
    int32_t m_blockOffsets[kBlockCapacity + 1] = {};
    /// Forwards: the index of the first code point of the block. Backwards: the index of the
    /// first code point of the block as well (the block runs towards lower indexes).
    int32_t m_blockStartIndex = 0;
    int32_t m_nextIndex = 0;
    int32_t m_nextOffset = 0;
};

} // namespace tovu
