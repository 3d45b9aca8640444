// The encoding operations that follow from strict decoding at an offset, shared by the encodings.
#pragma once

#include "framework/core/CObject.h"
#include "framework/core/ICharEncoding.h"

namespace tovu {

/// `Derived` (a final class) provides
///     static int decodeAt(CodePoint& c, const unsigned char* data, int byteLength, int offset)
/// with the contract of decodeChar, for any offset; it never reads outside the run. Tolerant
/// decoding skips `UnitSize` bytes at a time until decodeAt succeeds. Backwards operations
/// come from Derived's own decodePreviousCharTolerant.
template <class Derived, int UnitSize>
class TCharEncodingBase : public CObject, public ICharEncoding
{
public:
    int getCharSize(const unsigned char* data, int byteLength, int offset) const override
    {
        CodePoint c;
        const int end = Derived::decodeAt(c, data, byteLength, offset);
        return end < 0 ? -1 : end - offset;
    }

    int countChars(const unsigned char* data, int byteLength, int offset) const override
    {
        int count = 0;
        CodePoint c;
        while ((offset = decodeTolerantAt(c, data, byteLength, offset)) >= 0)
            ++count;
        return count;
    }

    int getCharOffset(const unsigned char* data, int byteLength, int n) const override
    {
        if (n < 0)
            return -1;
        int offset = 0;
        CodePoint c;
        for (int i = 0; i < n && offset >= 0; ++i)
            offset = decodeTolerantAt(c, data, byteLength, offset);
        return offset;
    }

    int findNextChar(const unsigned char* data, int byteLength, int offset) const override
    {
        CodePoint c;
        for (; offset >= 0 && offset < byteLength; offset += UnitSize) {
            if (Derived::decodeAt(c, data, byteLength, offset) >= 0)
                return offset;
        }
        return -1;
    }

    int decodeChar(CodePoint& c, const unsigned char* data, int byteLength,
                   int offset) const override
    {
        return Derived::decodeAt(c, data, byteLength, offset);
    }

    int decodeCharTolerant(CodePoint& c, const unsigned char* data, int byteLength,
                           int offset) const override
    {
        return decodeTolerantAt(c, data, byteLength, offset);
    }

    /// `offsets` receives the offset each decode started from (before any skipped bytes),
    /// which is where getCharOffset places that character.
    int decodeChars(CodePoint* codePoints, int maxCount, int& count, const unsigned char* data,
                    int byteLength, int offset, int* offsets) const override
    {
        count = 0;
        while (count < maxCount) {
            const int next = decodeTolerantAt(codePoints[count], data, byteLength, offset);
            if (next < 0)
                break;
            if (offsets)
                offsets[count] = offset;
            ++count;
            offset = next;
        }
        return offset;
    }

    int decodeCharsBackwards(CodePoint* codePoints, int maxCount, int& count,
                             const unsigned char* data, int byteLength, int offset,
                             int* offsets) const override
    {
        count = 0;
        const Derived& self = static_cast<const Derived&>(*this);
        while (count < maxCount) {
            const int start =
                self.decodePreviousCharTolerant(codePoints[count], data, byteLength, offset);
            if (start < 0)
                break;
            if (offsets)
                offsets[count] = start;
            ++count;
            offset = start;
        }
        return offset;
    }

protected:
    TCharEncodingBase() noexcept = default;

    static int decodeTolerantAt(CodePoint& c, const unsigned char* data, int byteLength, int offset)
    {
        for (; offset >= 0 && offset < byteLength; offset += UnitSize) {
            const int end = Derived::decodeAt(c, data, byteLength, offset);
            if (end >= 0)
                return end;
        }
        return -1;
    }
};

} // namespace tovu
