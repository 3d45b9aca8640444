// Unicode 4.0.0 general categories and simple case mappings of single code points.
#pragma once

#include "framework/core/ICharEncoding.h"

#include <cstdint>

namespace tovu {

/// General category: the major class in the high four bits, the kind in the low four.
enum class UnicodeCategory : uint8_t {
    None = 0x00, ///< unassigned, or inside a range such as the CJK ideographs (see below)
    OtherLetter = 0x10,
    UppercaseLetter = 0x11,
    LowercaseLetter = 0x12,
    TitlecaseLetter = 0x13,
    ModifierLetter = 0x14,
    NonspacingMark = 0x21,
    SpacingMark = 0x22,
    EnclosingMark = 0x23,
    OtherNumber = 0x30, ///< letter numbers as well
    DecimalNumber = 0x31,
    OtherPunctuation = 0x40,
    ConnectorPunctuation = 0x41,
    DashPunctuation = 0x42,
    OpenPunctuation = 0x43,
    ClosePunctuation = 0x44,
    InitialPunctuation = 0x45,
    FinalPunctuation = 0x46,
    OtherSymbol = 0x50,
    MathSymbol = 0x51,
    CurrencySymbol = 0x52,
    ModifierSymbol = 0x53,
    SpaceSeparator = 0x61,
    LineSeparator = 0x62,
    ParagraphSeparator = 0x63,
    Control = 0x71,
    Format = 0x72,
    Surrogate = 0x73,
    PrivateUse = 0x74,
};

/// The high four bits of a UnicodeCategory.
enum class UnicodeCategoryClass : uint8_t {
    None = 0,
    Letter = 1,
    Mark = 2,
    Number = 3,
    Punctuation = 4,
    Symbol = 5,
    Separator = 6,
    Other = 7,
};

/// Code points from this one on have no category and map to themselves.
constexpr CodePoint kUnicodeTableLimit = 0x2FA1E;

/// The category of `c`. Of the ranges that the Unicode data gives by their first and last
/// code points (CJK ideographs, Hangul syllables, surrogates, private use) only those two
/// carry a category; the code points between them answer None.
UnicodeCategory getUnicodeCategory(CodePoint c);

constexpr UnicodeCategoryClass getUnicodeCategoryClass(UnicodeCategory category)
{
    return UnicodeCategoryClass(uint8_t(category) >> 4);
}

/// Simple (one-to-one) lower-case mapping; `c` itself when it has none.
CodePoint toLowerCaseChar(CodePoint c);

/// Simple (one-to-one) upper-case mapping; `c` itself when it has none.
CodePoint toUpperCaseChar(CodePoint c);

} // namespace tovu
