// The UTF-32 encoding in 32-bit units of machine byte order.
#pragma once

#include "framework/core/TCharEncodingBase.h"

namespace tovu {

/// Every 32-bit unit is one character, whatever its value: nothing is range-checked.
class CUTF32CharEncoding final : public TCharEncodingBase<CUTF32CharEncoding, 4>
{
public:
    /// The shared instance; never null, lives until exit.
    static CUTF32CharEncoding* instance();

    uint32_t getID() const override;
    const char* getName() const override;
    int getMaxCharSize() const override;
    int encodeChar(CodePoint c, unsigned char* buffer, int bufferSize, int offset) const override;
    int getEncodedSize(CodePoint c) const override;
    int countChars(const unsigned char* data, int byteLength, int offset) const override;
    /// Bytes before the first zero unit.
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
    CUTF32CharEncoding() noexcept = default;
};

} // namespace tovu
