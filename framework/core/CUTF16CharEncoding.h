// The UTF-16 encoding in 16-bit units of machine byte order.
#pragma once

#include "framework/core/TCharEncodingBase.h"

#include <cstddef>
#include <cstring>
#include <string>

namespace tovu {

namespace detail {

inline int utf16EncodedSize(CodePoint c)
{
    if (c >= 0xD800 && c <= 0xDFFF)
        return 0;
    if (c < 0x10000)
        return 2;
    return c <= 0x10FFFF ? 4 : 0;
}

inline int utf16Encode(CodePoint c, unsigned char* buffer, int bufferSize, int offset)
{
    const int size = utf16EncodedSize(c);
    if (size == 0 || offset < 0 || offset > bufferSize - size)
        return offset;
    if (size == 2) {
        const uint16_t unit = static_cast<uint16_t>(c);
        std::memcpy(buffer + offset, &unit, 2);
    } else {
        const uint16_t units[2] = {static_cast<uint16_t>(((c - 0x10000) >> 10) | 0xD800),
                                   static_cast<uint16_t>((c & 0x3FF) | 0xDC00)};
        std::memcpy(buffer + offset, units, 4);
    }
    return offset + size;
}

} // namespace detail

/// A high surrogate followed by a low one is one character; lone surrogates are not
/// well-formed going forwards, but decodePreviousChar and findPreviousChar take a lone high
/// surrogate before the offset as a character of its own.
class CUTF16CharEncoding final : public TCharEncodingBase<CUTF16CharEncoding, 2>
{
public:
    /// The shared instance; never null, lives until exit.
    static CUTF16CharEncoding* instance();

    uint32_t getID() const override;
    const char* getName() const override;
    int getMaxCharSize() const override;
    /// Surrogate code points and those above U+10FFFF cannot be encoded. Inline: a caller
    /// that holds this class (final) gets it without a virtual call.
    int encodeChar(CodePoint c, unsigned char* buffer, int bufferSize, int offset) const override
    {
        return detail::utf16Encode(c, buffer, bufferSize, offset);
    }
    int getEncodedSize(CodePoint c) const override { return detail::utf16EncodedSize(c); }
    /// Bytes before the first zero unit.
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

private:
    CUTF16CharEncoding() noexcept = default;
};

/// The character at `units[index]` of a run of `count` units, advancing `index` past it: a
/// surrogate pair gives its code point, any other unit (a lone surrogate too) itself.
inline CodePoint nextUTF16Char(const char16_t* units, size_t count, size_t& index)
{
    CodePoint c = 0;
    if (count - index >= 2
        && CUTF16CharEncoding::decodeAt(c, reinterpret_cast<const unsigned char*>(units + index), 4,
                                        0)
            == 4) {
        index += 2;
        return c;
    }
    return units[index++];
}

/// Appends `c` in one or two units; a surrogate code point is appended as its own unit, a
/// value beyond U+10FFFF not at all.
inline void appendUTF16(std::u16string& text, CodePoint c)
{
    char16_t units[2];
    const int size =
        detail::utf16Encode(c, reinterpret_cast<unsigned char*>(units), sizeof units, 0);
    if (size > 0)
        text.append(units, static_cast<size_t>(size) / 2);
    else if (c >= 0xD800 && c <= 0xDFFF)
        text += static_cast<char16_t>(c);
}

} // namespace tovu
