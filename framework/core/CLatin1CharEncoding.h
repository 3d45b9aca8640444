// The Latin-1 (ISO 8859-1) encoding: each byte is the code point of the same value.
#pragma once

#include "framework/core/TCharEncodingBase.h"

namespace tovu {

class CLatin1CharEncoding final : public TCharEncodingBase<CLatin1CharEncoding, 1>
{
public:
    /// The shared instance; never null, lives until exit.
    static CLatin1CharEncoding* instance();

    uint32_t getID() const override;
    const char* getName() const override;
    int getMaxCharSize() const override;
    /// Code points above U+00FF are written as "?": no code point is refused.
    int encodeChar(CodePoint c, unsigned char* buffer, int bufferSize, int offset) const override;
    int getEncodedSize(CodePoint c) const override;
    int countChars(const unsigned char* data, int byteLength, int offset) const override;
    int getTerminatedLength(const unsigned char* data) const override;
    int getCharOffset(const unsigned char* data, int byteLength, int n) const override;
    bool canDecodeBackwards() const override;
    int findPreviousChar(const unsigned char* data, int byteLength, int offset) const override;
    int decodePreviousChar(CodePoint& c, const unsigned char* data, int byteLength,
                           int offset) const override;
    int decodePreviousCharTolerant(CodePoint& c, const unsigned char* data, int byteLength,
                                   int offset) const override;

    static int decodeAt(CodePoint& c, const unsigned char* data, int byteLength, int offset);

private:
    CLatin1CharEncoding() noexcept = default;
};

} // namespace tovu
