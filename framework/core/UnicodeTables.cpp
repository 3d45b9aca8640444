/*
 * Looks code points up in two steps: a page index picks a block, and the remainder picks the
 * entry, so pages with equal content can share a block. Both case mappings use the same delta
 * blocks.
 */
#include "framework/core/UnicodeTables.h"

#include <cstddef>

namespace tovu {

namespace {

#include "framework/core/UnicodeTablesData.inc"

static_assert(kTableLimit == int32_t(kUnicodeTableLimit));
// The index must cover the whole range, because lookups check only the limit.
static_assert(sizeof(kCategoryPageIndex) * kCategoryPageSize >= std::size_t(kTableLimit));
static_assert(sizeof(kLowerCasePageIndex) * kCasePageSize >= std::size_t(kTableLimit));
static_assert(sizeof(kUpperCasePageIndex) == sizeof(kLowerCasePageIndex));

constexpr CodePoint mapCase(const uint8_t* pageIndex, CodePoint c)
{
    if (c >= kUnicodeTableLimit)
        return c;
    // The entry is a signed offset: 'A' (65) plus 32 gives 'a' (97).
    return CodePoint(int32_t(c)
                     + kCaseDeltaBlocks[pageIndex[c / kCasePageSize]][c % kCasePageSize]);
}

} // namespace

UnicodeCategory getUnicodeCategory(CodePoint c)
{
    if (c >= kUnicodeTableLimit)
        return UnicodeCategory::None;
    return UnicodeCategory(
        kCategoryBlocks[kCategoryPageIndex[c / kCategoryPageSize]][c % kCategoryPageSize]);
}

CodePoint toLowerCaseChar(CodePoint c)
{
    return mapCase(kLowerCasePageIndex, c);
}

CodePoint toUpperCaseChar(CodePoint c)
{
    return mapCase(kUpperCasePageIndex, c);
}

} // namespace tovu
