// The INI reader: names without regard to case, trimmed and unquoted values, comments, defaults, limits.
#include "tools/renovo/CIniFile.h"
#include "tools/renovo/RenovoErrors.h"
#include "tests/tools/renovo/TestSupport.h"

#include <string>

using renovo::CIniFile;

namespace {

// One text holds the odd forms together, and the lookups below depend on its order. Lines end in
// CR LF, LF alone or CR alone, and the last has no ending. "[Broken" lacks its bracket and opens
// no section, so After still belongs to Spaced. The second [general] comes after the first to show
// that its keys are not merged in.
constexpr std::string_view kSample = "; a comment line\r\n"
                                     "Orphan=before any section\r\n"
                                     "[General]\r\n"
                                     "  Sections = 2  \r\n"
                                     "Version=\t1.0 beta\t\r\n"
                                     "Empty=\r\n"
                                     "Quoted=\"  kept blanks  \"\r\n"
                                     "Single='x'\r\n"
                                     "Unbalanced=\"x\r\n"
                                     "Inline=a ; not a comment\r\n"
                                     "   ; indented comment=ignored\r\n"
                                     "NoEquals\r\n"
                                     "Twice=first\r\n"
                                     "twice=second\r\n"
                                     "Equals=a=b\r\n"
                                     "[ Spaced ]\r\n"
                                     "key=spaced section\n"
                                     "[Broken\n"
                                     "After=still in Spaced\r"
                                     "[general]\n"
                                     "Late=from a repeated section\n"
                                     "[UNIX]\n"
                                     "Line=lf only";

WT_TEST(IniLooksUpValuesLikeProfileFiles)
{
    const CIniFile ini = CIniFile::parse(kSample);
    struct Case
    {
        const wchar_t* section;
        const wchar_t* key;
        const wchar_t* expected;
    };
    // "<default>" marks a key that was not found, which keeps it apart from Empty, whose value is
    // found and is an empty text. Names are trimmed on both sides: " general " finds [General] and
    // "Spaced" finds "[ Spaced ]". Of repeated keys or sections the first counts, so Twice gives
    // "first" and Late is not found. Quotes go only as a pair, so Unbalanced keeps its one.
    const Case cases[] = {
        {L"General", L"Sections", L"2"},
        {L"GENERAL", L"sections", L"2"},
        {L" general ", L" SECTIONS ", L"2"},
        {L"General", L"Version", L"1.0 beta"},
        {L"General", L"Empty", L""},
        {L"General", L"Quoted", L"  kept blanks  "},
        {L"General", L"Single", L"x"},
        {L"General", L"Unbalanced", L"\"x"},
        {L"General", L"Inline", L"a ; not a comment"},
        {L"General", L"; indented comment", L"<default>"},
        {L"General", L"NoEquals", L"<default>"},
        {L"General", L"Twice", L"first"},
        {L"General", L"Equals", L"a=b"},
        {L"General", L"Late", L"<default>"},
        {L"General", L"Missing", L"<default>"},
        {L"", L"Orphan", L"<default>"},
        {L"Spaced", L"key", L"spaced section"},
        {L"Spaced", L"After", L"still in Spaced"},
        {L"unix", L"LINE", L"lf only"},
        {L"Nowhere", L"Sections", L"<default>"},
    };
    for (const Case& c : cases) {
        WT_TRACE(wintest::utf8(std::wstring(c.section) + L"/" + c.key));
        WT_CHECK_EQ(ini.readString(c.section, c.key, L"<default>"), std::wstring(c.expected));
    }
    WT_CHECK(ini.hasSection(L"general"));
    WT_CHECK(!ini.hasSection(L"Broken"));
}

WT_TEST(IniReadsIntegersOrGivesTheDefault)
{
    struct Case
    {
        const char* value;
        int32_t expected;
    };
    // The whole value must be a decimal number that fits 32 bits. 2147483647 is read, while
    // 2147483648, one more, gives the default instead of being clamped or wrapped. No row holds
    // -99 as its text, so that result can only be the default.
    const Case cases[] = {
        {"7", 7},
        {"  42  ", 42},
        {"+3", 3},
        {"-5", -5},
        {"0", 0},
        {"2147483647", 2147483647},
        {"-2147483648", INT32_MIN},
        {"2147483648", -99},
        {"99999999999999999999", -99},
        {"", -99},
        {"12abc", -99},
        {"0x10", -99},
        {"1 2", -99},
        {"-", -99},
    };
    for (const Case& c : cases) {
        WT_TRACE(c.value);
        const CIniFile ini = CIniFile::parse(std::string("[s]\nn=") + c.value + "\n");
        WT_CHECK_EQ(ini.readInteger(L"s", L"n", -99), c.expected);
    }
    // A key that is absent gives the default just as an unreadable value does.
    WT_CHECK_EQ(CIniFile::parse("[s]\n").readInteger(L"s", L"n", 4), 4);
}

WT_TEST(IniDecodesUtf8Utf16AndOtherBytes)
{
    // "Größe" in UTF-8, with and without byte-order mark, and in UTF-16LE with its mark.
    const std::wstring word = L"Gr\u00F6\u00DFe";
    // The literal is split before the "e" because a hex escape takes every hex digit that follows:
    // "\x9Fe" would be read as one escape.
    WT_CHECK_EQ(CIniFile::parse("[s]\nk=Gr\xC3\xB6\xC3\x9F"
                                "e\n")
                    .readString(L"s", L"k"),
                word);
    // The mark must be dropped before the lines are read, or the first one would not begin with
    // "[" and the section would be lost.
    WT_CHECK_EQ(CIniFile::parse("\xEF\xBB\xBF[s]\nk=Gr\xC3\xB6\xC3\x9F"
                                "e\n")
                    .readString(L"s", L"k"),
                word);
    // Built byte by byte, the low half of each unit first: U+00F6 becomes F6 00. The loop appends
    // only the text, so the mark has to be in place before it.
    std::string utf16 = "\xFF\xFE";
    for (wchar_t c : L"[S]\r\nK=" + word + L"\r\n") {
        utf16 += static_cast<char>(c & 0xFF);
        utf16 += static_cast<char>(c >> 8);
    }
    WT_CHECK_EQ(CIniFile::parse(utf16).readString(L"s", L"k"), word);
    // Bytes that are no UTF-8 are read in the system code page instead of failing.
    const CIniFile legacy = CIniFile::parse("[s]\nk=caf\xE9\nplain=yes\n");
    WT_CHECK_EQ(legacy.readString(L"s", L"plain"), std::wstring(L"yes"));
    // Only "caf" is compared, since the character that E9 turns into depends on the code page of
    // the machine running the test.
    WT_CHECK_EQ(legacy.readString(L"s", L"k").substr(0, 3), std::wstring(L"caf"));
}

WT_TEST(IniRefusesTooLargeInputAndReadsFiles)
{
    std::string large = "[s]\nk=v\n";
    // The blanks are added after the line of k, so they change the size but not the value. One
    // byte over kMaxSize is refused; cut back to exactly kMaxSize, the same text is read and k is
    // still "v".
    large.resize(CIniFile::kMaxSize + 1, ' ');
    EXPECT_THROW_AS(renovo::CFormatError, CIniFile::parse(large));
    large.resize(CIniFile::kMaxSize);
    WT_CHECK_EQ(CIniFile::parse(large).readString(L"s", L"k"), std::wstring(L"v"));

    renovotest::CScratchFolder folder;
    // load keeps the same limit as parse. Its two failures differ in type: CFormatError for a file
    // that is too large, CWin32Error for one that is not there.
    renovotest::writeFile(folder / L"big.ini", std::string(CIniFile::kMaxSize + 1, ' '));
    EXPECT_THROW_AS(renovo::CFormatError, CIniFile::load(folder / L"big.ini"));
    EXPECT_THROW_AS(qv::CWin32Error, CIniFile::load(folder / L"missing.ini"));
    // The sample goes through a real file here, and a lookup gives the same value as when parsed
    // from memory.
    renovotest::writeFile(folder / L"a.ini", kSample);
    WT_CHECK_EQ(CIniFile::load(folder / L"a.ini").readString(L"general", L"version"),
                std::wstring(L"1.0 beta"));
}

} // namespace
