/*
 * Checks case mapping and category lookup for single code points, first with hand-picked cases and
 * then against a text fixture that covers the whole code space. readReference parses the fixture
 * line by line into a Reference, using categoryByte to turn category names into table bytes. The
 * last test then adjusts that reference for two properties of the tables, the empty interiors of
 * first/last ranges and the table limit, before it compares each code point with the three lookup
 * functions.
 */
#include "framework/core/UnicodeTables.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace tovu {
namespace {

// One past the highest code point, 0x10FFFF, so it serves both as the array size and as an
// exclusive loop bound.
constexpr CodePoint kCodeSpace = 0x110000;

// One row of expected results. A code point without a simple mapping in some direction lists
// itself there.
struct CaseMappingCase
{
    CodePoint c;
    CodePoint lower;
    CodePoint upper;
};

TEST(UnicodeTablesTest, SimpleCaseMappings)
{
    // The rows mix plain pairs with code points that map in one direction only or not at all.
    // 0x01C5 differs from both of its mappings, and 0xFFFFFFFF lies outside the code space, where
    // a lookup must return its argument instead of indexing a table.
    const CaseMappingCase cases[] = {
        {0x0041, 0x0061, 0x0041},
        {0x0061, 0x0061, 0x0041},
        {0x0130, 0x0069, 0x0130}, // dotted capital I: simple mapping only
        {0x212A, 0x006B, 0x212A}, // Kelvin sign
        {0x00FF, 0x00FF, 0x0178},
        {0x00DF, 0x00DF, 0x00DF}, // sharp s has no simple upper-case mapping
        {0x01C5, 0x01C6, 0x01C4}, // title case
        {0x0345, 0x0345, 0x0399},
        {0x10A0, 0x10A0, 0x10A0}, // Georgian capitals gained lower case after 4.0
        {0x10400, 0x10428, 0x10400},
        {0x2FA1D, 0x2FA1D, 0x2FA1D},
        {0xE0041, 0xE0041, 0xE0041},
        {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF},
    };
    for (const CaseMappingCase& test : cases) {
        SCOPED_TRACE(testing::Message() << "U+" << std::hex << test.c);
        EXPECT_EQ(toLowerCaseChar(test.c), test.lower);
        EXPECT_EQ(toUpperCaseChar(test.c), test.upper);
    }
}

TEST(UnicodeTablesTest, Categories)
{
    // The range rows go together: 0x4E00 and 0x9FA5 carry the category, while 0x4E01 between them
    // reads as None. kUnicodeTableLimit itself is already outside the table, so the limit is
    // exclusive.
    const std::pair<CodePoint, UnicodeCategory> cases[] = {
        {0x0041, UnicodeCategory::UppercaseLetter},
        {0x0061, UnicodeCategory::LowercaseLetter},
        {0x0030, UnicodeCategory::DecimalNumber},
        {0x0020, UnicodeCategory::SpaceSeparator},
        {0x200B, UnicodeCategory::SpaceSeparator}, // a space separator in 4.0.0
        {0x2160, UnicodeCategory::OtherNumber},    // letter numbers share the byte
        {0x00AB, UnicodeCategory::InitialPunctuation},
        {0x4E00, UnicodeCategory::OtherLetter}, // first of a first/last range
        {0x4E01, UnicodeCategory::None},        // inside it
        {0x9FA5, UnicodeCategory::OtherLetter}, // last of it
        {0xD800, UnicodeCategory::Surrogate},
        {0xE000, UnicodeCategory::PrivateUse},
        {0x0237, UnicodeCategory::None}, // unassigned in 4.0.0
        {0x0000, UnicodeCategory::Control},
        {0x2FA1D, UnicodeCategory::OtherLetter},
        {kUnicodeTableLimit, UnicodeCategory::None},
        {0xE0001, UnicodeCategory::None}, // past the table limit
    };
    for (const auto& [c, category] : cases) {
        SCOPED_TRACE(testing::Message() << "U+" << std::hex << c);
        // Comparing as int makes a failure print the two categories as numbers.
        EXPECT_EQ(int(getUnicodeCategory(c)), int(category));
    }
    EXPECT_EQ(getUnicodeCategoryClass(getUnicodeCategory(0x00AB)),
              UnicodeCategoryClass::Punctuation);
}

/// The expected values read from the fixture the table generator writes straight from the
/// Unicode 4.0.0 package files.
struct Reference
{
    // A code point that no gc line covers keeps 0, the value the lookup gives for no category.
    std::vector<uint8_t> categories = std::vector<uint8_t>(kCodeSpace, 0);
    std::vector<CodePoint> lower = std::vector<CodePoint>(kCodeSpace);
    std::vector<CodePoint> upper = std::vector<CodePoint>(kCodeSpace);
};

// Gives the table byte for a category name of the fixture, or 0xFF for an unknown name. No entry
// uses 0xFF, so readReference can treat it as an error. Letter_Number and Other_Number both give
// 0x30, which means the comparison cannot tell these two apart.
uint8_t categoryByte(const std::string& name)
{
    // Static, so the map is built on the first call only, although each gc line of the fixture
    // calls this function.
    static const std::map<std::string, uint8_t> bytes = {
        {"Other_Letter", 0x10},
        {"Uppercase_Letter", 0x11},
        {"Lowercase_Letter", 0x12},
        {"Titlecase_Letter", 0x13},
        {"Modifier_Letter", 0x14},
        {"Nonspacing_Mark", 0x21},
        {"Spacing_Mark", 0x22},
        {"Enclosing_Mark", 0x23},
        {"Letter_Number", 0x30},
        {"Other_Number", 0x30},
        {"Decimal_Number", 0x31},
        {"Other_Punctuation", 0x40},
        {"Connector_Punctuation", 0x41},
        {"Dash_Punctuation", 0x42},
        {"Open_Punctuation", 0x43},
        {"Close_Punctuation", 0x44},
        {"Initial_Punctuation", 0x45},
        {"Final_Punctuation", 0x46},
        {"Other_Symbol", 0x50},
        {"Math_Symbol", 0x51},
        {"Currency_Symbol", 0x52},
        {"Modifier_Symbol", 0x53},
        {"Space_Separator", 0x61},
        {"Line_Separator", 0x62},
        {"Paragraph_Separator", 0x63},
        {"Control", 0x71},
        {"Format", 0x72},
        {"Surrogate", 0x73},
        {"Private_Use", 0x74},
    };
    const auto found = bytes.find(name);
    return found == bytes.end() ? 0xFF : found->second;
}

Reference readReference()
{
    Reference reference;
    // Start from the identity: a code point with no mapping line is expected to map to itself.
    for (CodePoint c = 0; c < kCodeSpace; ++c)
        reference.lower[c] = reference.upper[c] = c;
    std::ifstream file(TEST_DATA_DIR "/unicode-4.0.0-properties.txt");
    if (!file)
        throw std::runtime_error("cannot open unicode-4.0.0-properties.txt");
    std::string line;
    // Only lines that were parsed and stored are counted, for the completeness check at the end.
    int gcLines = 0;
    int mappingLines = 0;
    while (std::getline(file, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        std::string kind;
        fields >> kind;
        if (kind == "gc") {
            std::string name;
            CodePoint first = 0;
            CodePoint last = 0;
            // The name is read before std::hex takes effect, which then holds for both bounds. A
            // line "gc Decimal_Number 30 39" gives first 0x30 and last 0x39.
            fields >> name >> std::hex >> first >> last;
            const uint8_t byte = categoryByte(name);
            // The stream state catches missing or malformed fields. The bound on last keeps the
            // loop below inside the vector, and a reversed range would otherwise be skipped
            // without notice.
            if (!fields || byte == 0xFF || first > last || last >= kCodeSpace)
                throw std::runtime_error("bad fixture line: " + line);
            // The range includes last. The check above keeps last below kCodeSpace, so c cannot
            // wrap around.
            for (CodePoint c = first; c <= last; ++c)
                reference.categories[c] = byte;
            ++gcLines;
        } else if (kind == "lower" || kind == "upper") {
            CodePoint from = 0;
            CodePoint to = 0;
            // A line "lower 41 61" sets lower[0x41] to 0x61.
            fields >> std::hex >> from >> to;
            if (!fields || from >= kCodeSpace || to >= kCodeSpace)
                throw std::runtime_error("bad fixture line: " + line);
            (kind == "lower" ? reference.lower : reference.upper)[from] = to;
            ++mappingLines;
        } else {
            throw std::runtime_error("bad fixture line: " + line);
        }
    }
    // A fixture cut off at a line end still parses without an error and would leave identity
    // mappings and zero categories behind. The minimum counts turn that into a clear failure.
    if (gcLines < 1500 || mappingLines < 1400)
        throw std::runtime_error("the fixture is incomplete");
    return reference;
}

// Ranges that the Unicode data gives by their first and last code points: the code points
// between the two carry no category in our tables.
constexpr CodePoint kFirstLastRanges[][2] = {
    {0x3400, 0x4DB5},   {0x4E00, 0x9FA5},     {0xAC00, 0xD7A3}, {0xD800, 0xDB7F},
    {0xDB80, 0xDBFF},   {0xDC00, 0xDFFF},     {0xE000, 0xF8FF}, {0x20000, 0x2A6D6},
    {0xF0000, 0xFFFFD}, {0x100000, 0x10FFFD},
};

TEST(UnicodeTablesTest, AgreesWithTheUnicodeDataForEveryCodePoint)
{
    Reference reference = readReference();
    for (const auto& [first, last] : kFirstLastRanges) {
        // Without a category at the first code point, the equality check below would also pass for
        // a range the fixture does not list at all.
        SCOPED_TRACE(testing::Message() << "range U+" << std::hex << first);
        // The data lists every code point of the range, all with one category.
        EXPECT_NE(reference.categories[first], 0);
        for (CodePoint c = first + 1; c <= last; ++c)
            ASSERT_EQ(reference.categories[c], reference.categories[first])
                << std::hex << "U+" << c;
        // Both ends keep their category and only the interior is cleared. For 0x4E00 to 0x9FA5
        // that is 0x4E01 to 0x9FA4, as the tables have it.
        for (CodePoint c = first + 1; c < last; ++c)
            reference.categories[c] = 0;
    }

    int mismatches = 0;
    for (CodePoint c = 0; c < kCodeSpace; ++c) {
        // The limit applies to categories only. Case mappings are compared with the reference over
        // the whole code space, so beyond the limit they must still match it.
        const uint8_t expected = c < kUnicodeTableLimit ? reference.categories[c] : 0;
        const uint8_t category = static_cast<uint8_t>(getUnicodeCategory(c));
        const CodePoint lower = toLowerCaseChar(c);
        const CodePoint upper = toUpperCaseChar(c);
        if (category != expected || lower != reference.lower[c] || upper != reference.upper[c]) {
            // Every mismatch is counted but only the first ten are printed, so a broken table does
            // not flood the log.
            if (++mismatches <= 10)
                ADD_FAILURE() << std::hex << "U+" << c << ": category " << int(category)
                              << " (expected " << int(expected) << "), lower " << lower << " ("
                              << reference.lower[c] << "), upper " << upper << " ("
                              << reference.upper[c] << ")";
        }
    }
    EXPECT_EQ(mismatches, 0);
    // Nothing past the limit was assigned apart from the tags and the private-use planes.
    for (CodePoint c = kUnicodeTableLimit; c < 0xE0000; ++c)
        ASSERT_EQ(reference.categories[c], 0) << std::hex << "U+" << c;
}

} // namespace
} // namespace tovu
