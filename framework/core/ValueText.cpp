/*
 * Converts bytes to hex text and back, and integers to decimal text. The two hex directions are
 * not symmetrical: parseHex leaves two bytes free at the front of its block, while toHex writes
 * out just the bytes it is given.
 */
#include "framework/core/ValueText.h"

#include "framework/core/CErrors.h"
#include "framework/core/IMemoryBlock.h"

#include <climits>
#include <string>

namespace tovu {

namespace {

/// The digit's value, -1 when `c` is not a hex digit.
int hexDigitValue(CodePoint c)
{
    if (c >= '0' && c <= '9')
        return static_cast<int>(c - '0');
    if (c >= 'a' && c <= 'f')
        return static_cast<int>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F')
        return static_cast<int>(c - 'A' + 10);
    return -1;
}

} // namespace

String toHex(int length, const void* bytes)
{
    // The upper bound keeps the doubled length within int: 1073741823 bytes give 2147483646
    // digits.
    if (length < 0 || length > (INT_MAX - 1) / 2 || (length > 0 && !bytes))
        throw CInvalidArgError(latin1Literal("toHex"), latin1Literal("length"));
    static constexpr char digits[] = "0123456789abcdef";
    // Unsigned bytes keep the shifted index below within 0 to 15.
    const unsigned char* data = static_cast<const unsigned char*>(bytes);
    std::string text;
    text.reserve(static_cast<size_t>(length) * 2);
    for (int i = 0; i < length; ++i) {
        text.push_back(digits[data[i] >> 4]);
        text.push_back(digits[data[i] & 0x0F]);
    }
    return latin1StringN(text.data(), static_cast<int>(text.size()));
}

void parseHex(IMemoryBlock* block, const String& text)
{
    if (!block)
        throw CInvalidArgError(latin1Literal("parseHex"), latin1Literal("block"));
    const int byteCount = text.getLength() / 2;
    block->setSize(byteCount + 2);
    unsigned char* data = block->getData();
    IString::Position pos;
    for (int i = 0; i < byteCount; ++i) {
        // Two separate statements, because both calls advance `pos` and the high digit must be
        // read first.
        int high = hexDigitValue(text->nextChar(pos));
        int low = hexDigitValue(text->nextChar(pos));
        if (high < 0 || low < 0)
            throw CParseError(latin1Literal("Error parsing hex data."));
        // "4f" gives 4 << 4 | 15 = 79, stored at index 2 when it is the first pair.
        data[i + 2] = static_cast<unsigned char>(high << 4 | low);
    }
}

String toString(int value)
{
    std::string text = std::to_string(value);
    return latin1StringN(text.data(), static_cast<int>(text.size()));
}

} // namespace tovu
