// The UTF-8 encoding, and its single-character primitives for direct use.
#pragma once

#include "framework/core/TCharEncodingBase.h"

namespace tovu {

namespace detail {

inline int utf8EncodedSize(CodePoint c)
{
    if (c < 0x80)
        return 1;
    if (c < 0x800)
        return 2;
    if (c < 0x10000)
        return 3;
    return c <= 0x10FFFF ? 4 : 0;
}

inline int utf8Encode(CodePoint c, unsigned char* buffer, int bufferSize, int offset)
{
    const int size = utf8EncodedSize(c);
    if (size == 0 || offset < 0 || offset > bufferSize - size)
        return offset;
    unsigned char* out = buffer + offset;
    switch (size) {
    case 1:
        out[0] = static_cast<unsigned char>(c);
        break;
    case 2:
        out[0] = static_cast<unsigned char>(0xC0 | (c >> 6));
        out[1] = static_cast<unsigned char>(0x80 | (c & 0x3F));
        break;
    case 3:
        out[0] = static_cast<unsigned char>(0xE0 | (c >> 12));
        out[1] = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
        out[2] = static_cast<unsigned char>(0x80 | (c & 0x3F));
        break;
    default:
        out[0] = static_cast<unsigned char>(0xF0 | (c >> 18));
        out[1] = static_cast<unsigned char>(0x80 | ((c >> 12) & 0x3F));
        out[2] = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
        out[3] = static_cast<unsigned char>(0x80 | (c & 0x3F));
        break;
    }
    return offset + size;
}

} // namespace detail

/// UTF-8 as RFC 3629 writes it, with one tolerance: surrogate code points are encoded and
/// decoded like any other three-byte value. Overlong forms and values above U+10FFFF are not
/// well-formed.
class CUTF8CharEncoding final : public TCharEncodingBase<CUTF8CharEncoding, 1>
{
public:
    /// The shared instance; never null, lives until exit.
    static CUTF8CharEncoding* instance();

    uint32_t getID() const override;
    const char* getName() const override;
    int getMaxCharSize() const override;
    /// Inline: a caller that holds this class (final) gets it without a virtual call.
    int encodeChar(CodePoint c, unsigned char* buffer, int bufferSize, int offset) const override
    {
        return detail::utf8Encode(c, buffer, bufferSize, offset);
    }
    int getEncodedSize(CodePoint c) const override { return detail::utf8EncodedSize(c); }
    /// As the generic form, in one tight loop.
    int countChars(const unsigned char* data, int byteLength, int offset) const override;
    int getTerminatedLength(const unsigned char* data) const override;
    bool canDecodeBackwards() const override;
    int findPreviousChar(const unsigned char* data, int byteLength, int offset) const override;
    int decodePreviousChar(CodePoint& c, const unsigned char* data, int byteLength,
                           int offset) const override;
    int decodePreviousCharTolerant(CodePoint& c, const unsigned char* data, int byteLength,
                                   int offset) const override;
    /// As the generic form, in one tight loop.
    int decodeChars(CodePoint* codePoints, int maxCount, int& count, const unsigned char* data,
                    int byteLength, int offset, int* offsets) const override;

    static int decodeAt(CodePoint& c, const unsigned char* data, int byteLength, int offset);
    /// Continuation bytes (10xxxxxx) of the run.
    static int countContinuationBytes(const unsigned char* data, int byteLength);
    /// The most UTF-16 units decodeToUTF16 writes for the run; exact for well-formed text.
    static int64_t getMaxUTF16Units(const unsigned char* data, int byteLength);
    /// Decodes the run as decodeChars does and writes the characters UTF-16 can hold (all
    /// but surrogate code points) to `out` in machine order; `out` holds getMaxUTF16Units
    /// units. Returns the units written; `count` receives the characters.
    static int decodeToUTF16(const unsigned char* data, int byteLength, char16_t* out, int& count);

private:
    CUTF8CharEncoding() noexcept = default;
};

/// CUTF8CharEncoding's encodeChar without an instance.
inline int utf8EncodeChar(CodePoint c, unsigned char* buffer, int bufferSize, int offset)
{
    return detail::utf8Encode(c, buffer, bufferSize, offset);
}

/// CUTF8CharEncoding's decodeChar without an instance.
int utf8DecodeChar(const unsigned char* data, int byteLength, CodePoint& c, int offset);

} // namespace tovu
