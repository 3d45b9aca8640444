// The C library's multibyte character set of the current locale (the system code page).
#pragma once

#include "framework/core/TCharEncodingBase.h"

namespace tovu {

/// Converts one character at a time with mbrtowc and wcrtomb, each from the initial shift
/// state, under the calling thread's locale. Cannot decode backwards: the backwards
/// operations raise CMethodNotImplementedError.
class CCPCharEncoding final : public TCharEncodingBase<CCPCharEncoding, 1>
{
public:
    /// The shared instance; never null, lives until exit.
    static CCPCharEncoding* instance();

    uint32_t getID() const override;
    const char* getName() const override;
    /// MB_CUR_MAX of the current locale.
    int getMaxCharSize() const override;
    /// Code points above U+10FFFF and those the character set lacks cannot be encoded.
    int encodeChar(CodePoint c, unsigned char* buffer, int bufferSize, int offset) const override;
    int getEncodedSize(CodePoint c) const override;
    int getTerminatedLength(const unsigned char* data) const override;
    bool canDecodeBackwards() const override;
    /// Raises CMethodNotImplementedError.
    int findPreviousChar(const unsigned char* data, int byteLength, int offset) const override;
    /// Raises CMethodNotImplementedError.
    int decodePreviousChar(CodePoint& c, const unsigned char* data, int byteLength,
                           int offset) const override;
    /// Raises CMethodNotImplementedError.
    int decodePreviousCharTolerant(CodePoint& c, const unsigned char* data, int byteLength,
                                   int offset) const override;
    /// Raises CMethodNotImplementedError.
    int decodeCharsBackwards(CodePoint* codePoints, int maxCount, int& count,
                             const unsigned char* data, int byteLength, int offset,
                             int* offsets) const override;

    static int decodeAt(CodePoint& c, const unsigned char* data, int byteLength, int offset);

private:
    CCPCharEncoding() noexcept = default;
};

} // namespace tovu
