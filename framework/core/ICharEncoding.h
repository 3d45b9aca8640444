// A character encoding: encodes and decodes code points over a run of bytes.
#pragma once

#include "framework/core/IBase.h"

#include <cstdint>

namespace tovu {

/// Unicode code point (unsigned 32-bit).
using CodePoint = uint32_t;

/// Four ASCII letters in memory order, the first in the lowest byte ("UTF8" -> 0x38465455).
constexpr uint32_t makeEncodingID(char a, char b, char c, char d)
{
    return uint32_t(uint8_t(a)) | uint32_t(uint8_t(b)) << 8 | uint32_t(uint8_t(c)) << 16
        | uint32_t(uint8_t(d)) << 24;
}

// The identifiers of the framework's own encodings.
constexpr uint32_t kUTF8EncodingID = makeEncodingID('U', 'T', 'F', '8');
constexpr uint32_t kUTF16EncodingID = makeEncodingID('U', 'F', '1', '6');
constexpr uint32_t kUTF32EncodingID = makeEncodingID('U', 'F', '3', '2');
constexpr uint32_t kLatin1EncodingID = makeEncodingID('L', 'A', 'T', '1');
/// The C library's multibyte code page.
constexpr uint32_t kCodePageEncodingID = makeEncodingID('C', 'D', 'P', 'G');

/// Data arguments are a byte run (`data`, `byteLength`) and a byte offset into it. A result
/// of -1 means "none". No operation reads outside [data, data + byteLength).
class ICharEncoding : public virtual IBase
{
public:
    virtual uint32_t getID() const = 0;
    virtual const char* getName() const = 0;
    /// Largest number of bytes of one character.
    virtual int getMaxCharSize() const = 0;
    /// Writes `c` at `offset` when the whole sequence fits; returns the offset after it, or
    /// `offset` unchanged when `c` cannot be encoded or does not fit.
    virtual int encodeChar(CodePoint c, unsigned char* buffer, int bufferSize,
                           int offset) const = 0;
    /// Bytes needed for `c`; 0 when it cannot be encoded. Of code point 0: the terminator size.
    virtual int getEncodedSize(CodePoint c) const = 0;
    /// Bytes of the well-formed character at `offset`, -1 if none starts there.
    virtual int getCharSize(const unsigned char* data, int byteLength, int offset) const = 0;
    /// Well-formed characters from `offset` to the end (malformed bytes are not counted).
    virtual int countChars(const unsigned char* data, int byteLength, int offset) const = 0;
    /// Bytes before the encoded zero character.
    virtual int getTerminatedLength(const unsigned char* data) const = 0;
    /// Offset reached after `n` characters from the start, -1 if the run holds fewer.
    virtual int getCharOffset(const unsigned char* data, int byteLength, int n) const = 0;
    /// First offset at or after `offset` where a well-formed character starts, -1 if none.
    virtual int findNextChar(const unsigned char* data, int byteLength, int offset) const = 0;
    /// Strict: the offset after the character at `offset`, -1 if it is not well-formed.
    virtual int decodeChar(CodePoint& c, const unsigned char* data, int byteLength,
                           int offset) const = 0;
    /// Decodes the first well-formed character at or after `offset`; -1 if none.
    virtual int decodeCharTolerant(CodePoint& c, const unsigned char* data, int byteLength,
                                   int offset) const = 0;
    virtual bool canDecodeBackwards() const = 0;
    /// Start of the character before `offset`, -1 if none.
    virtual int findPreviousChar(const unsigned char* data, int byteLength, int offset) const = 0;
    /// Strict: start of the character that ends at `offset`, -1 if it is not well-formed.
    virtual int decodePreviousChar(CodePoint& c, const unsigned char* data, int byteLength,
                                   int offset) const = 0;
    /// Start of the nearest well-formed character before `offset`, -1 if none.
    virtual int decodePreviousCharTolerant(CodePoint& c, const unsigned char* data, int byteLength,
                                           int offset) const = 0;
    /// Decodes up to `maxCount` characters tolerantly; `offsets` (may be null) receives the
    /// start offset of each. Returns the offset after the last decoded character.
    virtual int decodeChars(CodePoint* codePoints, int maxCount, int& count,
                            const unsigned char* data, int byteLength, int offset,
                            int* offsets) const = 0;
    /// As decodeChars, backwards from `offset`; returns the start of the last decoded character.
    virtual int decodeCharsBackwards(CodePoint* codePoints, int maxCount, int& count,
                                     const unsigned char* data, int byteLength, int offset,
                                     int* offsets) const = 0;
};

} // namespace tovu
