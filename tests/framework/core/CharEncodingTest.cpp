/*
 * Compares the UTF-8, UTF-16, UTF-32, Latin-1 and locale code page encodings with iconv, with
 * hand-written byte runs and with themselves. Most byte runs are placed next to an inaccessible
 * page, so reading outside them crashes the test instead of passing unnoticed. Tables name an
 * encoding through a small accessor function, which lets one test body serve several of them.
 * Offsets tie the calls together: decoding returns the offset after the character or -1, and
 * encoding returns the new end or the unchanged offset. Tests of the code page must set the locale
 * first, because its character set comes from there.
 */
#include "framework/core/CCPCharEncoding.h"
#include "framework/core/CException.h"
#include "framework/core/CLatin1CharEncoding.h"
#include "framework/core/CUTF16CharEncoding.h"
#include "framework/core/CUTF32CharEncoding.h"
#include "framework/core/CUTF8CharEncoding.h"

#include <gtest/gtest.h>

#include <iconv.h>
#include <langinfo.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace tovu {
namespace {

using Bytes = std::vector<unsigned char>;

// UTF-16 and UTF-32 text is handled in the machine's own byte order, so iconv has to be asked for
// the matching variant.
constexpr bool kLittleEndian = std::endian::native == std::endian::little;

std::string hex(const unsigned char* data, std::size_t size)
{
    std::string text;
    // Room for a space, two digits and the terminating zero.
    char item[4];
    for (std::size_t i = 0; i < size; ++i) {
        std::snprintf(item, sizeof item, i ? " %02X" : "%02X", data[i]);
        text += item;
    }
    return text;
}

std::string hex(const Bytes& bytes)
{
    return hex(bytes.data(), bytes.size());
}

/// A copy of some bytes with an inaccessible page right after them (AtEnd) or right before
/// them (AtStart): a decoder that reads outside the run faults.
class GuardedBytes
{
public:
    // One side is guarded exactly: with AtEnd the first byte after the run faults, while bytes
    // before it may still lie in the same readable page. Forward decoding therefore calls for
    // AtEnd and stepping backwards for AtStart.
    enum Placement { AtEnd, AtStart };

    // Maps the pages that hold the data plus one guard page on either side. With 4096-byte pages,
    // 3 bytes need one data page and 12288 bytes in total; AtEnd places them at offset 8189, so
    // that they end where the last guard page begins.
    explicit GuardedBytes(const Bytes& bytes, Placement placement = AtEnd)
    {
        const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
        // Rounds up to whole pages. An empty run gets no data page at all, so its pointer lies
        // between the two guard pages and reading in either direction faults.
        const std::size_t dataPages = (bytes.size() + page - 1) / page;
        m_size = (dataPages + 2) * page;
        void* mapped =
            mmap(nullptr, m_size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapped == MAP_FAILED)
            throw std::runtime_error("mmap failed");
        m_base = static_cast<unsigned char*>(mapped);
        mprotect(m_base, page, PROT_NONE);
        mprotect(m_base + (dataPages + 1) * page, page, PROT_NONE);
        m_data =
            placement == AtStart ? m_base + page : m_base + (dataPages + 1) * page - bytes.size();
        // An empty vector may return a null pointer from data(), which memcpy must not be given
        // even for zero bytes.
        if (!bytes.empty())
            std::memcpy(m_data, bytes.data(), bytes.size());
        m_length = static_cast<int>(bytes.size());
    }
    ~GuardedBytes() { munmap(m_base, m_size); }
    // The object owns its mapping, and a copy would unmap the same pages a second time.
    GuardedBytes(const GuardedBytes&) = delete;
    GuardedBytes& operator=(const GuardedBytes&) = delete;

    const unsigned char* data() const { return m_data; }
    int length() const { return m_length; }

private:
    unsigned char* m_base = nullptr;
    std::size_t m_size = 0;
    unsigned char* m_data = nullptr;
    int m_length = 0;
};

/// Converts single code points from UTF-32 with glibc's iconv.
class IconvEncoder
{
public:
    // The source name states the byte order, so iconv expects no byte order mark and the four
    // bytes of a code point can be passed as they lie in memory. If opening fails the constructor
    // throws, and the destructor does not run on the invalid descriptor.
    explicit IconvEncoder(const std::string& target)
        : m_cd(iconv_open(target.c_str(), kLittleEndian ? "UTF-32LE" : "UTF-32BE"))
    {
        if (m_cd == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error("iconv_open failed for " + target);
    }
    ~IconvEncoder() { iconv_close(m_cd); }
    IconvEncoder(const IconvEncoder&) = delete;
    IconvEncoder& operator=(const IconvEncoder&) = delete;

    /// The encoded bytes; empty when iconv refuses the code point.
    Bytes encode(CodePoint c)
    {
        // A call without buffers puts the descriptor back into its initial state, so that a
        // refused code point does not influence the next one.
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        char in[4];
        std::memcpy(in, &c, 4);
        char out[16];
        char* inPtr = in;
        char* outPtr = out;
        std::size_t inLeft = 4;
        std::size_t outLeft = sizeof out;
        // iconv returns -1 for a code point that the target cannot hold, such as U+20AC for
        // ISO-8859-1. On success it has moved outPtr behind the last byte written, which gives the
        // length.
        if (iconv(m_cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1))
            return {};
        return Bytes(out, outPtr);
    }

private:
    iconv_t m_cd;
};

ICharEncoding* utf8()
{
    return CUTF8CharEncoding::instance();
}

ICharEncoding* utf16()
{
    return CUTF16CharEncoding::instance();
}

ICharEncoding* utf32()
{
    return CUTF32CharEncoding::instance();
}

ICharEncoding* latin1()
{
    return CLatin1CharEncoding::instance();
}

ICharEncoding* codePage()
{
    return CCPCharEncoding::instance();
}

// Chains encodeChar by passing each returned end as the next start. A refused code point leaves
// the offset as it was and so disappears from the result without notice; callers that compare with
// their input must pass code points that the encoding accepts.
Bytes encodeAll(const ICharEncoding& encoding, const std::vector<CodePoint>& codePoints)
{
    // Four bytes suffice for one code point in the encodings used here. The 4 extra keep the
    // buffer from being empty when there is nothing to encode.
    Bytes bytes(codePoints.size() * 4 + 4);
    int offset = 0;
    for (CodePoint c : codePoints)
        offset = encoding.encodeChar(c, bytes.data(), static_cast<int>(bytes.size()), offset);
    bytes.resize(static_cast<std::size_t>(offset));
    return bytes;
}

// Copies the units in the machine's byte order, the order in which the encoding reads them: 0x0041
// becomes 41 00 on a little-endian machine.
Bytes units16(std::initializer_list<uint16_t> units)
{
    Bytes bytes(units.size() * 2);
    std::memcpy(bytes.data(), std::data(units), bytes.size());
    return bytes;
}

Bytes units32(std::initializer_list<uint32_t> units)
{
    Bytes bytes(units.size() * 4);
    std::memcpy(bytes.data(), std::data(units), bytes.size());
    return bytes;
}

/// The code page follows the environment's locale (C.UTF-8 under ctest).
void useEnvironmentLocale()
{
    // A program starts in the "C" locale whatever its environment says. The empty name adopts the
    // environment's settings; without this call the code page would not follow them.
    std::setlocale(LC_ALL, "");
}

// Describes an encoding for the two parameterized suites below.
struct EncodingCase
{
    const char* name;
    // Stores the accessor and not the object, so instance() is called when a test uses the row and
    // not while the table is being set up.
    ICharEncoding* (*encoding)();
    /// iconv's name; null for the locale's character set.
    const char* iconvName;
    // The highest code point tested. Latin-1 stops at 0xFF because it writes a question mark for
    // larger ones where iconv refuses them.
    CodePoint last;
};

// googletest finds this overload through the namespace of the type and prints the name instead of
// the raw bytes of the struct.
void PrintTo(const EncodingCase& param, std::ostream* out)
{
    *out << param.name;
}

// The name becomes part of the test name, where googletest accepts letters, digits and
// underscores; hence "UTF8" in the table and not "UTF-8".
std::string caseName(const testing::TestParamInfo<EncodingCase>& info)
{
    return info.param.name;
}

const EncodingCase kIconvCases[] = {
    {"UTF8", utf8, "UTF-8", 0x10FFFF},
    {"UTF16", utf16, kLittleEndian ? "UTF-16LE" : "UTF-16BE", 0x10FFFF},
    {"UTF32", utf32, kLittleEndian ? "UTF-32LE" : "UTF-32BE", 0x10FFFF},
    {"Latin1", latin1, "ISO-8859-1", 0xFF},
    {"CodePage", codePage, nullptr, 0x10FFFF},
};

class EncodingAgreesWithIconv : public testing::TestWithParam<EncodingCase>
{};

// Every scalar value one by one: the same bytes as iconv (or refused where iconv refuses),
// and the strict decoder gives the value back over exactly those bytes. Then the whole run
// back through countChars and decodeChars.
TEST_P(EncodingAgreesWithIconv, OnEveryScalarValue)
{
    // Must come before nl_langinfo below, which reports the character set of the locale in force
    // at that moment.
    useEnvironmentLocale();
    const EncodingCase& param = GetParam();
    const ICharEncoding& encoding = *param.encoding();
    IconvEncoder iconv(param.iconvName ? param.iconvName : nl_langinfo(CODESET));

    std::vector<CodePoint> encoded;
    Bytes run;
    int mismatches = 0;
    for (CodePoint c = 0; c <= param.last; ++c) {
        // Surrogates are not scalar values. Jumping from U+D800 to U+E000 leaves out 0x800 values,
        // so a run up to 0x10FFFF visits 1,112,064 code points.
        if (c == 0xD800)
            c = 0xE000;
        const Bytes expected = iconv.encode(c);
        unsigned char buffer[16];
        // Encoding starts at offset 0, so the returned end is also the number of bytes written,
        // and 0 means refused.
        const int end = encoding.encodeChar(c, buffer, sizeof buffer, 0);
        const Bytes ours(buffer, buffer + end);
        CodePoint decoded = 0;
        // A refused code point has nothing to decode and passes this check; the comparison with
        // iconv still demands that iconv refused it too. Otherwise the predicted size, the end of
        // decoding and the value must all fit the bytes written.
        const bool roundTrip = end == 0
            || (encoding.getEncodedSize(c) == end
                && encoding.decodeChar(decoded, buffer, end, 0) == end && decoded == c);
        if (ours != expected || !roundTrip) {
            // Reports the first ten mismatches in full and just counts the others, since one
            // systematic error could produce over a million messages.
            if (++mismatches <= 10)
                ADD_FAILURE() << "U+" << std::hex << c << ": ours " << hex(ours) << ", iconv "
                              << hex(expected) << (roundTrip ? "" : ", does not decode back");
            continue;
        }
        if (end > 0) {
            encoded.push_back(c);
            run.insert(run.end(), ours.begin(), ours.end());
        }
    }
    EXPECT_EQ(mismatches, 0);
    // Every encoding here holds every scalar value up to its last one.
    EXPECT_EQ(encoded.size(), param.last < 0xD800 ? param.last + 1 : param.last + 1 - 0x800);

    const int length = static_cast<int>(run.size());
    EXPECT_EQ(encoding.countChars(run.data(), length, 0), static_cast<int>(encoded.size()));
    // The run is decoded in blocks far smaller than itself, so decodeChars has to stop when the
    // block is full and continue correctly from the offset it returned.
    std::vector<CodePoint> block(1000);
    std::vector<CodePoint> decoded;
    int offset = 0;
    for (;;) {
        int count = 0;
        offset = encoding.decodeChars(block.data(), static_cast<int>(block.size()), count,
                                      run.data(), length, offset, nullptr);
        // A count of 0 marks the end of the run. The offset must then equal the length, which
        // shows that no bytes were left over.
        if (count == 0)
            break;
        decoded.insert(decoded.end(), block.begin(), block.begin() + count);
    }
    EXPECT_EQ(offset, length);
    EXPECT_TRUE(decoded == encoded);
}

INSTANTIATE_TEST_SUITE_P(Encodings, EncodingAgreesWithIconv, testing::ValuesIn(kIconvCases),
                         caseName);

struct DecodeCase
{
    Bytes bytes;
    /// -1: not well-formed.
    int size;
    // Compared just for well-formed rows; the 0 in the other rows is a filler.
    CodePoint expected;
};

// Strict decoding at offset 0, with an inaccessible page right after the bytes.
TEST(CharEncodingTest, Utf8DecodesWellFormedAndRejectsOverlongTruncatedAndOutOfRange)
{
    // The well-formed rows sit at the edges of each sequence length. C3 A9 carries the bits 3 and
    // 0x29, so it gives 3 * 64 + 0x29 = 0xE9. The rejected rows show why bounds on the second byte
    // are needed: F4 90 80 80 has the right shape but would give 0x110000, one past the last code
    // point.
    const DecodeCase cases[] = {
        {{0x41}, 1, 0x41},
        {{0xC3, 0xA9}, 2, 0xE9},
        {{0xC2, 0x80}, 2, 0x80},
        {{0xE0, 0xA0, 0x80}, 3, 0x800},
        {{0xE2, 0x82, 0xAC}, 3, 0x20AC},
        {{0xED, 0xA0, 0x80}, 3, 0xD800}, // a surrogate as our own encoder writes it
        {{0xEF, 0xBF, 0xBF}, 3, 0xFFFF},
        {{0xF0, 0x90, 0x80, 0x80}, 4, 0x10000},
        {{0xF0, 0x9F, 0x98, 0x80}, 4, 0x1F600},
        {{0xF4, 0x8F, 0xBF, 0xBF}, 4, 0x10FFFF},
        // overlong forms
        {{0xC0, 0x80}, -1, 0},
        {{0xC1, 0x81}, -1, 0},
        {{0xE0, 0x80, 0xAF}, -1, 0}, // would be "/"
        {{0xE0, 0x9F, 0xBF}, -1, 0},
        {{0xF0, 0x80, 0x80, 0xAF}, -1, 0},
        {{0xF0, 0x8F, 0xBF, 0xBF}, -1, 0},
        // above U+10FFFF, and bytes that start nothing
        {{0xF4, 0x90, 0x80, 0x80}, -1, 0},
        {{0xF5, 0x80, 0x80, 0x80}, -1, 0},
        {{0xF8, 0x88, 0x80, 0x80, 0x80}, -1, 0},
        {{0xFF}, -1, 0},
        {{0x80}, -1, 0},
        {{0xBF, 0x41}, -1, 0},
        // truncated at the end of the run, or cut by a byte that is no continuation
        {{0xC3}, -1, 0},
        {{0xE2, 0x82}, -1, 0},
        {{0xF0, 0x9F, 0x98}, -1, 0},
        {{0xC3, 0x41}, -1, 0},
        {{0xE2, 0x41, 0xAC}, -1, 0},
        {{0xF0, 0x9F, 0xC3, 0xA9}, -1, 0},
        {{}, -1, 0},
    };
    for (const DecodeCase& test : cases) {
        SCOPED_TRACE(hex(test.bytes));
        GuardedBytes bytes(test.bytes);
        // No row expects this start value, so a decoder that reports success without storing a
        // character is noticed.
        CodePoint c = 0xFFFFFFFF;
        // Three ways to the same answer: the end offset from the virtual call, the free function
        // with its different argument order, and the size alone. They agree because decoding
        // starts at offset 0, where the end equals the size.
        EXPECT_EQ(utf8()->decodeChar(c, bytes.data(), bytes.length(), 0), test.size);
        EXPECT_EQ(utf8DecodeChar(bytes.data(), bytes.length(), c, 0), test.size);
        EXPECT_EQ(utf8()->getCharSize(bytes.data(), bytes.length(), 0), test.size);
        if (test.size > 0) {
            EXPECT_EQ(c, test.expected);
        }
    }
}

struct EncodeCase
{
    const char* name;
    ICharEncoding* (*encoding)();
    CodePoint c;
    // The length told to the encoder. The real buffer has 8 bytes, so writing beyond the permitted
    // room spoils a marker byte and stays within memory.
    int room;
    /// Bytes written; empty when nothing may be written.
    Bytes expected;
    // The size that the code point needs, whatever the room: the euro sign in 2 bytes writes
    // nothing, yet its size is 3. 0 means that the encoding cannot hold it.
    int encodedSize;
};

TEST(CharEncodingTest, EncodeWritesWholeSequencesOnlyAndRefusesWhatCannotBeHeld)
{
    // The encodings differ in what they refuse. UTF-16 rejects surrogates and values above
    // 0x10FFFF, UTF-32 writes 0x110000 as it stands, and Latin-1 puts a question mark in place of
    // the euro sign. The pair for U+1F600 comes from 0xF600, the value less 0x10000: its upper
    // bits 0x3D give D83D and its lower ten bits 0x200 give DE00.
    const EncodeCase cases[] = {
        {"UTF-8 e-acute", utf8, 0xE9, 8, {0xC3, 0xA9}, 2},
        {"UTF-8 euro in 3", utf8, 0x20AC, 3, {0xE2, 0x82, 0xAC}, 3},
        {"UTF-8 euro in 2", utf8, 0x20AC, 2, {}, 3},
        {"UTF-8 U+110000", utf8, 0x110000, 8, {}, 0},
        {"UTF-16 U+1F600", utf16, 0x1F600, 8, units16({0xD83D, 0xDE00}), 4},
        {"UTF-16 U+1F600 in 3", utf16, 0x1F600, 3, {}, 4},
        {"UTF-16 U+FFFF in 1", utf16, 0xFFFF, 1, {}, 2},
        {"UTF-16 surrogate", utf16, 0xD800, 8, {}, 0},
        {"UTF-16 U+110000", utf16, 0x110000, 8, {}, 0},
        {"UTF-32 U+110000", utf32, 0x110000, 8, units32({0x110000}), 4},
        {"UTF-32 in 3", utf32, 0x41, 3, {}, 4},
        {"Latin-1 U+00FF", latin1, 0xFF, 8, {0xFF}, 1},
        {"Latin-1 euro", latin1, 0x20AC, 8, {'?'}, 1},
        {"Latin-1 in 0", latin1, 0x41, 0, {}, 1},
    };
    for (const EncodeCase& test : cases) {
        SCOPED_TRACE(test.name);
        const ICharEncoding& encoding = *test.encoding();
        // Filled with a marker so that the byte after the sequence shows whether the encoder wrote
        // too far. The longest sequence here has 4 bytes, so that index stays inside the buffer.
        Bytes buffer(8, 0xEE);
        const int end = encoding.encodeChar(test.c, buffer.data(), test.room, 0);
        EXPECT_EQ(end, static_cast<int>(test.expected.size()));
        EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + end), test.expected);
        EXPECT_EQ(buffer[static_cast<std::size_t>(end)], 0xEE) << "wrote past the sequence";
        EXPECT_EQ(encoding.getEncodedSize(test.c), test.encodedSize);
        // The same code point at an offset past the room writes nothing.
        EXPECT_EQ(encoding.encodeChar(test.c, buffer.data(), test.room, test.room + 1),
                  test.room + 1);
    }
    unsigned char buffer[4] = {};
    EXPECT_EQ(utf8EncodeChar(0x1F600, buffer, 4, 0), 4);
    EXPECT_EQ(hex(buffer, 4), "F0 9F 98 80");
}

struct WalkCase
{
    const char* name;
    ICharEncoding* (*encoding)();
    Bytes bytes;
    /// The characters a tolerant walk yields, with the offsets each step starts from.
    std::vector<CodePoint> chars;
    // A step starts where the previous character ended, before the bytes to be skipped. In the
    // UTF-8 row, E9 lies at offset 2 but its step starts at 1, on the stray 80.
    std::vector<int> stepOffsets;
    /// The characters and start offsets a tolerant walk back from the end yields.
    std::vector<CodePoint> backChars;
    // Unlike the forward offsets these are the real first bytes of the characters, so the two
    // lists differ wherever something was skipped: 0, 1, 4 forwards and 7, 2, 0 backwards in the
    // UTF-8 row.
    std::vector<int> backStarts;
};

// Bytes that are not well-formed are skipped, forwards and backwards, and not counted.
TEST(CharEncodingTest, TolerantWalksSkipBytesThatAreNotWellFormed)
{
    const WalkCase cases[] = {
        {"UTF-8",
         utf8,
         {0x61, 0x80, 0xC3, 0xA9, 0xFF, 0xE2, 0x82, 0x62, 0xC0, 0x80},
         {0x61, 0xE9, 0x62},
         {0, 1, 4},
         {0x62, 0xE9, 0x61},
         {7, 2, 0}},
        {"UTF-16 lone surrogates",
         utf16,
         units16({0x41, 0xDC00, 0xD83D, 0xDE00, 0xD800, 0x42}),
         {0x41, 0x1F600, 0x42},
         {0, 2, 8},
         {0x42, 0x1F600, 0x41},
         {10, 4, 0}},
        {"Latin-1",
         latin1,
         {0x41, 0x80, 0xFF},
         {0x41, 0x80, 0xFF},
         {0, 1, 2},
         {0xFF, 0x80, 0x41},
         {2, 1, 0}},
    };
    for (const WalkCase& test : cases) {
        SCOPED_TRACE(test.name);
        const ICharEncoding& encoding = *test.encoding();
        GuardedBytes bytes(test.bytes);
        const int count = static_cast<int>(test.chars.size());
        EXPECT_EQ(encoding.countChars(bytes.data(), bytes.length(), 0), count);

        // Larger than any row needs, so the decoder has to end at the end of the run and not
        // because the block is full.
        std::vector<CodePoint> chars(8);
        std::vector<int> offsets(8);
        int decoded = 0;
        encoding.decodeChars(chars.data(), 8, decoded, bytes.data(), bytes.length(), 0,
                             offsets.data());
        // Must hold before the vectors are cut to count elements below.
        ASSERT_EQ(decoded, count);
        EXPECT_EQ(std::vector<CodePoint>(chars.begin(), chars.begin() + count), test.chars);
        EXPECT_EQ(std::vector<int>(offsets.begin(), offsets.begin() + count), test.stepOffsets);
        // The offset of character i is the end of the i characters before it, which is exactly
        // where step i starts.
        for (int i = 0; i < count; ++i)
            EXPECT_EQ(encoding.getCharOffset(bytes.data(), bytes.length(), i), test.stepOffsets[i]);
        // Asking for one more than the number of characters gives -1. Asking for the number itself
        // would still be valid and name the end of the last character.
        EXPECT_EQ(encoding.getCharOffset(bytes.data(), bytes.length(), count + 1), -1);

        encoding.decodeCharsBackwards(chars.data(), 8, decoded, bytes.data(), bytes.length(),
                                      bytes.length(), offsets.data());
        ASSERT_EQ(decoded, static_cast<int>(test.backChars.size()));
        EXPECT_EQ(std::vector<CodePoint>(chars.begin(), chars.begin() + decoded), test.backChars);
        EXPECT_EQ(std::vector<int>(offsets.begin(), offsets.begin() + decoded), test.backStarts);
    }
}

TEST(CharEncodingTest, Utf8StepsBackOnlyOverCharactersThatEndAtTheOffset)
{
    // 61 | C3 A9 | E2 82 AC | 80 | E2 82
    const Bytes run = {0x61, 0xC3, 0xA9, 0xE2, 0x82, 0xAC, 0x80, 0xE2, 0x82};
    // Guards the front, since a backwards step near offset 0 is the one that could read before the
    // run.
    GuardedBytes bytes(run, GuardedBytes::AtStart);
    const ICharEncoding& encoding = *utf8();
    // Pairs the strict and the tolerant answer for an offset. At 7 the stray 80 ends there, so the
    // strict step fails with -1 while the tolerant search passes over it and finds the euro sign
    // at 3. Offset 2 splits C3 A9, so the strict step fails and the search falls back to 61 at 0.
    struct
    {
        int offset;
        int strictStart;
        int previousStart;
    } cases[] = {
        {1, 0, 0}, {3, 1, 1}, {6, 3, 3}, {7, -1, 3}, {9, -1, 3}, {2, -1, 0}, {0, -1, -1},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.offset);
        CodePoint c = 0;
        EXPECT_EQ(encoding.decodePreviousChar(c, bytes.data(), bytes.length(), test.offset),
                  test.strictStart);
        EXPECT_EQ(encoding.findPreviousChar(bytes.data(), bytes.length(), test.offset),
                  test.previousStart);
    }
    CodePoint c = 0;
    EXPECT_EQ(encoding.decodePreviousChar(c, bytes.data(), bytes.length(), 6), 3);
    EXPECT_EQ(c, 0x20ACu);
    // A character that starts at the offset itself is found without moving. From offset 4, inside
    // the euro sign, the remaining bytes form no character, hence -1.
    EXPECT_EQ(encoding.findNextChar(bytes.data(), bytes.length(), 3), 3);
    EXPECT_EQ(encoding.findNextChar(bytes.data(), bytes.length(), 4), -1);
}

TEST(CharEncodingTest, Utf16TakesALoneHighSurrogateBeforeTheOffsetAsACharacter)
{
    GuardedBytes bytes(units16({0x41, 0xD800}), GuardedBytes::AtStart);
    const ICharEncoding& encoding = *utf16();
    CodePoint c = 0;
    // The single backwards step accepts the lone D800, but decoding forwards from its offset
    // refuses it and it is not counted. Backwards and forwards steps are therefore not mirror
    // images on malformed UTF-16; decodeCharsBackwards skips such a unit, as the walk table above
    // shows.
    EXPECT_EQ(encoding.decodePreviousChar(c, bytes.data(), bytes.length(), 4), 2);
    EXPECT_EQ(c, 0xD800u);
    EXPECT_EQ(encoding.findPreviousChar(bytes.data(), bytes.length(), 4), 2);
    EXPECT_EQ(encoding.decodeChar(c, bytes.data(), bytes.length(), 2), -1);
    EXPECT_EQ(encoding.countChars(bytes.data(), bytes.length(), 0), 1);

    // A lone low surrogate is treated differently: neither the strict step nor the tolerant search
    // takes it, and with nothing before it both give -1.
    GuardedBytes lowFirst(units16({0xDC00, 0x42}), GuardedBytes::AtStart);
    EXPECT_EQ(encoding.decodePreviousChar(c, lowFirst.data(), lowFirst.length(), 2), -1);
    EXPECT_EQ(encoding.findPreviousChar(lowFirst.data(), lowFirst.length(), 2), -1);
}

TEST(CharEncodingTest, PartialTrailingUnitsAreNoCharacters)
{
    // One full unit and half of another. The run ends against the guard page, so an attempt to
    // fetch the missing byte faults.
    GuardedBytes utf16Run({0x41, 0x00, 0x42});
    CodePoint c = 0;
    EXPECT_EQ(utf16()->countChars(utf16Run.data(), utf16Run.length(), 0), 1);
    EXPECT_EQ(utf16()->decodeChar(c, utf16Run.data(), utf16Run.length(), 2), -1);
    EXPECT_EQ(utf16()->getCharOffset(utf16Run.data(), utf16Run.length(), 2), -1);

    // The same rule for four-byte units: two bytes are left at offset 4, so there is one
    // character, and asking for the offset after two characters gives -1.
    GuardedBytes utf32Run({0x41, 0x00, 0x00, 0x00, 0x42, 0x00});
    EXPECT_EQ(utf32()->countChars(utf32Run.data(), utf32Run.length(), 0), 1);
    EXPECT_EQ(utf32()->decodeChar(c, utf32Run.data(), utf32Run.length(), 4), -1);
    EXPECT_EQ(utf32()->findNextChar(utf32Run.data(), utf32Run.length(), 4), -1);
    EXPECT_EQ(utf32()->getCharOffset(utf32Run.data(), utf32Run.length(), 2), -1);
}

struct IdentityCase
{
    ICharEncoding* (*encoding)();
    const char* id;
    const char* name;
    // The largest number of bytes that one character can take; for the code page it depends on the
    // locale.
    int maxCharSize;
    bool backwards;
    /// Some text, its encoded zero terminator, then bytes that must not be looked at.
    Bytes terminated;
    int terminatedLength;
};

TEST(CharEncodingTest, IdentityTerminatorAndSharedInstance)
{
    // Has to run before the table is built, because MB_CUR_MAX is evaluated there under the
    // current locale.
    useEnvironmentLocale();
    // The UTF-16 and UTF-32 texts contain zero bytes that run across unit borders. On a
    // little-endian machine E9 00 | 00 41 has two zeros in a row at offset 1, yet the text ends at
    // 4. The terminator must therefore be sought unit by unit and not byte by byte.
    const IdentityCase cases[] = {
        {utf8, "UTF8", "UTF-8", 4, true, {0xC3, 0xA9, 0x00}, 2},
        {utf16, "UF16", "UTF-16", 4, true, units16({0xE9, 0x4100, 0x0000}), 4},
        {utf32, "UF32", "UTF-32", 4, true, units32({0x1F600, 0x00010000, 0}), 8},
        {latin1, "LAT1", "Latin-1", 1, true, {0xE9, 0x00}, 1},
        {codePage, "CDPG", "CodePage", static_cast<int>(MB_CUR_MAX), false, {0xC3, 0xA9, 0x00}, 2},
    };
    for (const IdentityCase& test : cases) {
        SCOPED_TRACE(test.name);
        const ICharEncoding& encoding = *test.encoding();
        // Two calls of the accessor must give the same object.
        EXPECT_EQ(test.encoding(), &encoding);
        uint32_t id = 0;
        // The identifier is the four characters of the text as they lie in memory, so copying them
        // gives the right number in either byte order.
        std::memcpy(&id, test.id, 4);
        EXPECT_EQ(encoding.getID(), id);
        EXPECT_STREQ(encoding.getName(), test.name);
        EXPECT_EQ(encoding.getMaxCharSize(), test.maxCharSize);
        EXPECT_EQ(encoding.canDecodeBackwards(), test.backwards);
        // The terminator ends right at the guard page, so a search that runs past it faults.
        GuardedBytes bytes(test.terminated);
        EXPECT_EQ(encoding.getTerminatedLength(bytes.data()), test.terminatedLength);
        unsigned char zero[4] = {1, 1, 1, 1};
        const int zeroSize = encoding.encodeChar(0, zero, 4, 0);
        EXPECT_EQ(encoding.getEncodedSize(0), zeroSize);
        // What follows the text must be as long as an encoded U+0000: 6 - 4 = 2 bytes in the
        // UTF-16 row and 12 - 8 = 4 in the UTF-32 row.
        EXPECT_EQ(test.terminated.size() - static_cast<std::size_t>(test.terminatedLength),
                  static_cast<std::size_t>(zeroSize));
    }
}

TEST(CharEncodingTest, CodePageFollowsTheLocaleBeyondTheBasicPlaneAndCannotGoBackwards)
{
    useEnvironmentLocale();
    // The byte values below hold for UTF-8 alone. Under another locale the test stops here with a
    // clear message instead of failing line by line.
    ASSERT_STREQ(nl_langinfo(CODESET), "UTF-8") << "the tests run under C.UTF-8";
    const ICharEncoding& encoding = *codePage();
    unsigned char buffer[8] = {};
    EXPECT_EQ(encoding.encodeChar(0x1F600, buffer, 8, 0), 4);
    EXPECT_EQ(hex(buffer, 4), "F0 9F 98 80");
    EXPECT_EQ(encoding.encodeChar(0x1F600, buffer, 3, 0), 0);
    EXPECT_EQ(encoding.getEncodedSize(0x110000), 0);

    // The offsets used below are 0 for 41, 1 to 4 for the four-byte character, 5 for the invalid
    // FF, 6 for a zero byte and 7 for a sequence that lacks its last byte.
    GuardedBytes run({0x41, 0xF0, 0x9F, 0x98, 0x80, 0xFF, 0x00, 0xE2, 0x82});
    CodePoint c = 0;
    EXPECT_EQ(encoding.decodeChar(c, run.data(), run.length(), 1), 5);
    EXPECT_EQ(c, 0x1F600u);
    EXPECT_EQ(encoding.decodeChar(c, run.data(), run.length(), 5), -1);
    // A zero byte is a character one byte long and does not end the run. That makes three
    // characters in all: 41, U+1F600 and the zero.
    EXPECT_EQ(encoding.decodeChar(c, run.data(), run.length(), 6), 7);
    EXPECT_EQ(c, 0u);
    EXPECT_EQ(encoding.decodeChar(c, run.data(), run.length(), 7), -1) << "truncated at the end";
    EXPECT_EQ(encoding.countChars(run.data(), run.length(), 0), 3);

    CodePoint codePoints[4];
    int count = 0;
    // The backwards operations raise even at offset 5, where a character really ends. A caller has
    // to ask canDecodeBackwards first.
    EXPECT_THROW(encoding.findPreviousChar(run.data(), run.length(), 5),
                 CMethodNotImplementedError);
    EXPECT_THROW(encoding.decodePreviousChar(c, run.data(), run.length(), 5),
                 CMethodNotImplementedError);
    EXPECT_THROW(encoding.decodePreviousCharTolerant(c, run.data(), run.length(), 5),
                 CMethodNotImplementedError);
    EXPECT_THROW(
        encoding.decodeCharsBackwards(codePoints, 4, count, run.data(), run.length(), 5, nullptr),
        CMethodNotImplementedError);
}

// Random runs, well-formed and not, placed against an inaccessible page on either side: the
// single-step, counting, offset and block operations agree with each other, backwards walks
// mirror forward ones on well-formed text, and no operation reads outside the run.
class EncodingWalkConsistency : public testing::TestWithParam<EncodingCase>
{
protected:
    // Walks the run in single tolerant steps and uses that walk as the measure for the other
    // operations. written holds the code points that the run was encoded from, or null for random
    // bytes, where no text is known and just the agreement of the operations can be checked. An
    // ASSERT leaves this method alone, so the calling loop has to look for failures itself.
    void checkRun(const ICharEncoding& encoding, const Bytes& run,
                  const std::vector<CodePoint>* written, GuardedBytes::Placement placement)
    {
        SCOPED_TRACE(hex(run));
        GuardedBytes bytes(run, placement);
        const unsigned char* data = bytes.data();
        const int length = bytes.length();

        std::vector<CodePoint> chars;
        std::vector<int> stepOffsets;
        std::vector<int> starts;
        std::vector<int> ends;
        CodePoint c = 0;
        int offset = 0;
        for (int next; (next = encoding.decodeCharTolerant(c, data, length, offset)) >= 0;
             offset = next) {
            // Each step must move forward within the run; otherwise this loop would not end.
            ASSERT_GT(next, offset);
            ASSERT_LE(next, length);
            // Splits the tolerant step into its two parts: skip to the next character, then decode
            // it strictly. Both ways must arrive at the same end and the same value.
            const int start = encoding.findNextChar(data, length, offset);
            ASSERT_GE(start, offset);
            CodePoint strict = 0;
            ASSERT_EQ(encoding.decodeChar(strict, data, length, start), next);
            EXPECT_EQ(strict, c);
            EXPECT_EQ(encoding.getCharSize(data, length, start), next - start);
            chars.push_back(c);
            stepOffsets.push_back(offset);
            starts.push_back(start);
            ends.push_back(next);
        }
        EXPECT_EQ(encoding.findNextChar(data, length, offset), -1);
        const int count = static_cast<int>(chars.size());
        EXPECT_EQ(encoding.countChars(data, length, 0), count);
        // The offset after i characters is the end of character i - 1, and 0 for none. Here i goes
        // up to count itself, so the end of the last character is covered too.
        for (int i = 0; i <= count; ++i)
            EXPECT_EQ(encoding.getCharOffset(data, length, i), i == 0 ? 0 : ends[i - 1]);
        EXPECT_EQ(encoding.getCharOffset(data, length, count + 1), -1);
        if (written) {
            EXPECT_EQ(chars, *written);
        }
        // These operations are static members of the UTF-8 class and have no counterpart in the
        // common interface.
        if (&encoding == utf8())
            checkUTF8Shortcuts(data, length, chars);

        std::vector<CodePoint> blockChars;
        std::vector<int> blockOffsets;
        offset = 0;
        // Blocks of 3 put the block border in the middle of longer runs, so a wrong resume offset
        // shows. The start value of got just lets the loop begin; it ends when a call delivers
        // nothing.
        for (int got = 1; got > 0;) {
            CodePoint block[3];
            int blockOffsetsOut[3];
            offset = encoding.decodeChars(block, 3, got, data, length, offset, blockOffsetsOut);
            blockChars.insert(blockChars.end(), block, block + got);
            blockOffsets.insert(blockOffsets.end(), blockOffsetsOut, blockOffsetsOut + got);
        }
        EXPECT_EQ(blockChars, chars);
        EXPECT_EQ(blockOffsets, stepOffsets);

        // The code page raises on the calls that follow, so its check ends here.
        if (!encoding.canDecodeBackwards())
            return;
        std::vector<CodePoint> backChars;
        std::vector<int> backStarts;
        offset = length;
        for (int got = 1; got > 0;) {
            CodePoint block[2];
            int blockStarts[2];
            const int reached =
                encoding.decodeCharsBackwards(block, 2, got, data, length, offset, blockStarts);
            for (int i = 0; i < got; ++i) {
                // Starts must fall from one character to the next, which also makes the loop end.
                // offset follows them, so after the block it should equal the offset that the call
                // returned.
                ASSERT_LT(blockStarts[i], offset);
                CodePoint strict = 0;
                EXPECT_GT(encoding.decodeChar(strict, data, length, blockStarts[i]),
                          blockStarts[i]);
                EXPECT_EQ(strict, block[i]);
                offset = blockStarts[i];
            }
            EXPECT_EQ(reached, offset);
            backChars.insert(backChars.end(), block, block + got);
            backStarts.insert(backStarts.end(), blockStarts, blockStarts + got);
        }
        // The mirror comparison holds for text that the encoder wrote; for random bytes the strict
        // decoding above has to be enough.
        if (!written)
            return;
        // Read in reverse, the backwards walk must give the same characters and the same first
        // bytes as the forward walk.
        EXPECT_EQ(std::vector<CodePoint>(backChars.rbegin(), backChars.rend()), chars);
        EXPECT_EQ(std::vector<int>(backStarts.rbegin(), backStarts.rend()), starts);
        for (int i = 0; i < count; ++i) {
            EXPECT_EQ(encoding.decodePreviousChar(c, data, length, ends[i]), starts[i]);
            EXPECT_EQ(c, chars[i]);
            EXPECT_EQ(encoding.findPreviousChar(data, length, ends[i]), starts[i]);
        }
    }

    /// The block operations of UTF-8 give what the single steps give.
    static void checkUTF8Shortcuts(const unsigned char* data, int length,
                                   const std::vector<CodePoint>& chars)
    {
        std::u16string expected;
        int held = 0;
        for (const CodePoint c : chars) {
            // UTF-8 runs may contain encoded surrogates, which the tolerant walk reports as
            // characters. The conversion to UTF-16 leaves them out and does not count them, so the
            // expected text and held do the same.
            if (c >= 0xD800 && c <= 0xDFFF)
                continue;
            ++held;
            if (c < 0x10000) {
                expected += static_cast<char16_t>(c);
            } else {
                // Splits the value into a pair: U+1F600 gives 0xD800 + 0x3D and 0xDC00 + 0x200.
                // The low half needs no subtraction, because 0x10000 has no bits among the lowest
                // ten.
                expected += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
                expected += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
            }
        }
        // decodeToUTF16 is not told the size of its output, so the caller must provide room for
        // this upper bound. The real number of units may be smaller, and the string is cut to it
        // afterwards.
        const int64_t maxUnits = CUTF8CharEncoding::getMaxUTF16Units(data, length);
        std::u16string units(static_cast<size_t>(maxUnits), u'\0');
        int count = -1;
        const int written = CUTF8CharEncoding::decodeToUTF16(data, length, units.data(), count);
        ASSERT_LE(written, maxUnits);
        units.resize(static_cast<size_t>(written));
        EXPECT_EQ(units, expected);
        EXPECT_EQ(count, held);
        // Continuation bytes have 10 as their top two bits. Stray ones count as well, so the
        // number says nothing about whether the run is well-formed.
        EXPECT_EQ(
            CUTF8CharEncoding::countContinuationBytes(data, length),
            std::count_if(data, data + length, [](unsigned char b) { return (b & 0xC0) == 0x80; }));
    }

    // Picks a limit first and then a value below it. A plain draw up to 0x10FFFF would give a
    // value above 0xFFFF about 16 times out of 17, and short sequences would hardly be tested.
    CodePoint randomCodePoint(std::mt19937& random, CodePoint last)
    {
        static constexpr CodePoint kLimits[] = {0x80, 0x800, 0x10000, 0x110000};
        // Keeps the limit within the encoding: for Latin-1 it is 0x80 or 0x100. No value is drawn
        // that would turn into a question mark and fail to come back.
        const CodePoint limit = std::min(kLimits[random() % 4], last + 1);
        CodePoint c = random() % limit;
        // These two encodings refuse surrogates, and encodeAll would drop them, so the decoded
        // text could not match the written one. UTF-8 keeps them, since its encoder writes them as
        // three bytes.
        if (GetParam().encoding == utf16 || GetParam().encoding == codePage)
            while (c >= 0xD800 && c <= 0xDFFF)
                c = random() % limit;
        // UTF-32 writes values beyond the last code point too, so about one in eight is drawn from
        // the whole 32-bit range.
        if (GetParam().encoding == utf32 && random() % 8 == 0)
            c = static_cast<CodePoint>(random());
        return c;
    }

    Bytes randomBytes(std::mt19937& random)
    {
        static constexpr unsigned char kInteresting[] = {
            0x00, 0x41, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0, 0xC1, 0xC2, 0xDF, 0xE0,
            0xED, 0xEF, 0xF0, 0xF4, 0xF5, 0xF8, 0xFF, 0xD8, 0xDB, 0xDC, 0xDF, 0xDE, 0x3D, 0xD8};
        // Lengths run from 0 to 23, so the empty run is tested as well.
        Bytes bytes(random() % 24);
        for (unsigned char& b : bytes)
            b = random() % 2 ? kInteresting[random() % sizeof kInteresting]
                             : static_cast<unsigned char>(random());
        return bytes;
    }

    /// Random runs between long ASCII stretches, for the operations that take eight or more
    /// bytes at a time.
    Bytes longRandomBytes(std::mt19937& random)
    {
        // Six pieces of noise, each followed by up to 79 copies of one letter. The change between
        // the two falls at varying positions, so a fast path has to start and stop at different
        // alignments.
        Bytes bytes;
        for (int piece = 0; piece < 6; ++piece) {
            const Bytes noise = randomBytes(random);
            bytes.insert(bytes.end(), noise.begin(), noise.end());
            bytes.insert(bytes.end(), random() % 80,
                         static_cast<unsigned char>('a' + random() % 26));
        }
        return bytes;
    }
};

TEST_P(EncodingWalkConsistency, OnRandomRuns)
{
    useEnvironmentLocale();
    const EncodingCase& param = GetParam();
    const ICharEncoding& encoding = *param.encoding();
    // A fixed seed repeats the same runs, and the trace in checkRun prints the bytes of a failing
    // one.
    std::mt19937 random(20240601);
    for (int round = 0; round < 1500; ++round) {
        const auto placement = round % 2 ? GuardedBytes::AtStart : GuardedBytes::AtEnd;
        // Between 0 and 11 code points, which keeps a failing run short enough to read.
        std::vector<CodePoint> written(random() % 12);
        for (CodePoint& c : written)
            c = randomCodePoint(random, param.last);
        // The encoded text can be checked against written, while the random bytes after it pass
        // null. Both use the same placement, which alternates from round to round.
        checkRun(encoding, encodeAll(encoding, written), &written, placement);
        checkRun(encoding, randomBytes(random), nullptr, placement);
        if (round % 8 == 0)
            checkRun(encoding, longRandomBytes(random), nullptr, placement);
        // An ASSERT inside checkRun ends just that call. Stopping at the first failing round keeps
        // one error from being reported again in the rounds that remain.
        if (HasFatalFailure() || testing::Test::HasFailure())
            return;
    }
}

// Uses the same table as the comparison with iconv, so an encoding added there is put through both
// suites. The checks that depend on a certain encoding compare its accessor or object and have to
// be revisited then.
INSTANTIATE_TEST_SUITE_P(Encodings, EncodingWalkConsistency, testing::ValuesIn(kIconvCases),
                         caseName);

} // namespace
} // namespace tovu
