// The index checksum (CRC table from 0, no inversion) and SHA-256, against Python's zlib and hashlib.
#include "tools/renovo/CSha256.h"
#include "tools/renovo/Crc32.h"
#include "tools/renovo/RenovoErrors.h"
#include "tests/tools/renovo/TestSupport.h"

#include <string>

using renovotest::dataPath;
using renovotest::expected;

namespace {

// Each name serves twice: as a file below sums in the test data and as the key under which
// expected() gives the reference value. The CRC test and the SHA-256 test both walk this list, so
// a new name needs its file and both a "crc" and a "sha256" value.
constexpr const char* kSamples[] = {"empty.bin", "abc.txt",   "b1023.bin", "b1024.bin",
                                    "b1025.bin", "b3000.bin", "b70000.bin"};

// Widens char by char without decoding, which is right only for ASCII names such as those in
// kSamples.
std::wstring wide(const char* text)
{
    return std::wstring(text, text + std::char_traits<char>::length(text));
}

WT_TEST(CrcOfBytesMatchesKnownValues)
{
    WT_CHECK_EQ(renovo::crcText(renovo::updateCrc32(0, "abc", 3)), std::wstring(L"CA6598D0"));
    WT_CHECK_EQ(renovo::crcText(renovo::updateCrc32(0, "", 0)), std::wstring(L"00000000"));
    // A null pointer leaves the running value as it was, even with a length of 10, and nothing is
    // read.
    WT_CHECK_EQ(renovo::updateCrc32(0x1234, nullptr, 10), 0x1234u);
    // Continuing from an earlier value is the same as one run over all bytes.
    WT_CHECK_EQ(renovo::updateCrc32(renovo::updateCrc32(0, "ab", 2), "c", 1),
                renovo::updateCrc32(0, "abc", 3));
    // Short values are padded with zeros to eight upper-case digits.
    WT_CHECK_EQ(renovo::crcText(0xABCD), std::wstring(L"0000ABCD"));
}

WT_TEST(CrcOfFilesAroundTheBlockSize)
{
    for (const char* name : kSamples) {
        WT_TRACE(name);
        WT_CHECK_EQ(renovo::crcText(renovo::fileCrc(dataPath(L"sums\\" + wide(name)))),
                    expected("crc", name));
    }
    // A missing file gives 0 and no exception. No bytes at all give 0 too, so the result alone
    // cannot tell the two apart.
    WT_CHECK_EQ(renovo::fileCrc(dataPath(L"sums\\missing.bin")), 0u);
}

WT_TEST(CrcOfAFileOpenForWritingIsZero)
{
    // Writers are denied while the checksum is read, so a file being written cannot be read.
    renovotest::CScratchFolder folder;
    renovotest::writeFile(folder / L"busy.bin", "abc");
    // This handle shares reading and writing, so the refusal must come from the share mode that
    // fileCrc asks for, not from the writer.
    HANDLE writer =
        CreateFileW((folder / L"busy.bin").c_str(), GENERIC_WRITE,
                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    WT_REQUIRE(writer != INVALID_HANDLE_VALUE);
    WT_CHECK_EQ(renovo::fileCrc(folder / L"busy.bin"), 0u);
    // Once the writer is gone the same file gives its real checksum, which shows that the open
    // handle alone caused the 0.
    CloseHandle(writer);
    WT_CHECK_EQ(renovo::crcText(renovo::fileCrc(folder / L"busy.bin")), std::wstring(L"CA6598D0"));
}

WT_TEST(Sha256MatchesKnownValuesAndFiles)
{
    using renovo::CSha256;
    WT_CHECK_EQ(CSha256::toText(CSha256::ofBytes("abc")),
                std::wstring(L"ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
    // These 56 bytes leave no room in one 64-byte block for the padding byte and the 8-byte
    // length, so the padding runs into a second block.
    WT_CHECK_EQ(CSha256::toText(
                    CSha256::ofBytes("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq")),
                std::wstring(L"248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"));
    for (const char* name : kSamples) {
        WT_TRACE(name);
        WT_CHECK_EQ(CSha256::toText(CSha256::ofFile(dataPath(L"sums\\" + wide(name)))),
                    expected("sha256", name));
    }
    // Unlike fileCrc, a file that cannot be opened is reported by an exception.
    EXPECT_THROW_AS(qv::CWin32Error, CSha256::ofFile(dataPath(L"sums\\missing.bin")));
}

WT_TEST(Sha256TextMatchesOnlyTheWholeDigest)
{
    using renovo::CSha256;
    const CSha256::Digest digest = CSha256::ofBytes("abc");
    const std::wstring lower = L"ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
    struct Case
    {
        std::wstring text;
        bool matches;
    };
    // Either letter case matches, but 63 or 65 digits do not. The changed texts keep all 64
    // characters, with a wrong last digit, a non-hex letter or a leading blank, so that length
    // alone cannot reject them.
    const Case cases[] = {
        {lower, true},
        {L"BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD", true},
        {lower.substr(0, 63), false},
        {lower + L"0", false},
        {lower.substr(0, 63) + L"c", false},
        {lower.substr(0, 63) + L"g", false},
        {L" " + lower.substr(1), false},
        {L"", false},
        {L"0", false},
    };
    for (const Case& c : cases) {
        WT_TRACE(wintest::utf8(c.text));
        WT_CHECK_EQ(CSha256::matches(c.text, digest), c.matches);
    }
}

} // namespace
