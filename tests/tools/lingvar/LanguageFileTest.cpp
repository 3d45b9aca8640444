// Language files: sections, keys, comments, quoted values and escapes, encodings and limits.
#include "tests/tools/common/ToolTestSupport.h"
#include "tools/lingvar/CLanguageFile.h"
#include "tests/windows/WinTest.h"

#include <optional>
#include <string>

namespace {

using lingvar::CLanguageFile;

// Keeps a missing entry and an empty one apart in a failure message: the first reads none, the
// second a pair of quotes.
std::string describe(const std::optional<std::wstring>& text)
{
    return text ? "\"" + wintest::utf8(*text) + "\"" : "none";
}

WT_TEST(texts_are_found_by_section_and_key)
{
    CLanguageFile file;
    // The text mixes CR LF, LF and a lone CR as line ends, and each of them has to end its line.
    file.addText(L"; comment\r\n"
                 L"# another comment\n"
                 L"top=before any section\n"
                 L"[Strings]\n"
                 L"  uKey1 =  Value with blanks inside  \n"
                 L"UKEY2=\"  quoted keeps blanks  \"\n"
                 L"multi=Line one\\nLine two\\tTabbed\\\\ back\\q\n"
                 L"dup=first\n"
                 L"dup=second\n"
                 L"no equals sign\n"
                 L"=no key\n"
                 L"[ frmMain ]\r\n"
                 L"Caption=Main\r"
                 L"[Broken\n"
                 L"after=still frmMain\n"
                 L"percent=%s %d 100%\n");
    struct Case
    {
        const wchar_t* section;
        const wchar_t* key;
        std::optional<std::wstring> text;
    };
    // Names match regardless of case and lose their outer blanks, as do values without quotes. The
    // escape for a new line becomes CR LF, while an unknown one such as \q stays as written. Of
    // two equal keys the later wins. A header without its closing bracket opens no section, so the
    // key after it still belongs to frmMain.
    const Case cases[] = {
        {L"", L"top", L"before any section"},
        {L"strings", L"ukey1", L"Value with blanks inside"},
        {L"STRINGS", L"uKey2", L"  quoted keeps blanks  "},
        {L"Strings", L"multi", L"Line one\r\nLine two\tTabbed\\ back\\q"},
        {L"Strings", L"dup", L"second"},
        {L"Strings", L"no equals sign", std::nullopt},
        {L"Strings", L"", std::nullopt},
        {L"frmMain", L"Caption", L"Main"},
        {L"frmMain", L"after", L"still frmMain"},
        {L"frmMain", L"percent", L"%s %d 100%"},
        {L"Strings", L"Caption", std::nullopt},
    };
    for (const Case& test : cases) {
        WT_TRACE(wintest::utf8(test.section) + " / " + wintest::utf8(test.key));
        WT_CHECK_EQ(describe(file.find(test.section, test.key)), describe(test.text));
    }

    // Adding more text extends the same object: a section spelled in another case is the same
    // section, and its new value replaces the old one.
    file.addText(L"[strings]\ndup=third");
    WT_CHECK_EQ(describe(file.find(L"Strings", L"dup")), describe(L"third"));
}

WT_TEST(files_decode_by_their_byte_order_mark)
{
    struct Case
    {
        const char* encoding;
        std::string bytes;
        std::wstring text;
    };
    // Bytes that contain NULs are given with their length, because a plain literal would end at
    // the first NUL. The literals are split where a letter such as a or b would otherwise be read
    // as part of the hex escape before it. In the odd case, 5 bytes are the mark, one full unit
    // and a single byte that is dropped.
    const Case cases[] = {
        {"UTF-8", "a\xC3\xBC", L"a\u00FC"},
        {"UTF-8 with mark", "\xEF\xBB\xBF\xD0\xAF", L"\u042F"},
        {"UTF-16 LE",
         std::string("\xFF\xFE"
                     "a\0\x2F\x04",
                     6),
         L"a\u042F"},
        {"UTF-16 BE", std::string("\xFE\xFF\0a\x04\x2F", 6), L"a\u042F"},
        {"odd UTF-16 byte",
         std::string("\xFF\xFE"
                     "a\0b",
                     5),
         L"a"},
        {"invalid UTF-8",
         "a\xFF"
         "b",
         L"a\uFFFDb"},
        {"empty", "", L""},
    };
    for (const Case& test : cases) {
        WT_TRACE(test.encoding);
        WT_CHECK_EQ(CLanguageFile::decode(test.bytes), test.text);
    }
}

WT_TEST(oversized_files_keys_and_values_are_left_out)
{
    tooltest::CTempFolder folder;
    CLanguageFile file;
    WT_CHECK(!file.addFile(folder.path() + L"missing.lng"));

    std::string big = "[Strings]\r\nkey=value\r\n";
    // Filled up with blanks to one byte over the limit. The valid entry at the start would be
    // found if the file were merely cut, so a size of 0 shows that it is refused as a whole.
    big.resize(CLanguageFile::kMaxFileSize + 1, ' ');
    tooltest::writeFile(folder.path() + L"big.lng", big);
    WT_CHECK(!file.addFile(folder.path() + L"big.lng"));
    WT_CHECK_EQ(file.size(), size_t{0});

    const std::string longValue(CLanguageFile::kMaxValueLength + 1, 'v');
    const std::string longKey(CLanguageFile::kMaxKeyLength + 1, 'k');
    // The first value and the second key are one character too long, the last value has exactly
    // the greatest length. Only that last entry may remain, yet the file itself still counts as
    // added.
    tooltest::writeFile(folder.path() + L"limits.lng",
                        "[Strings]\nlong=" + longValue + "\n" + longKey + "=x\nfits="
                            + std::string(CLanguageFile::kMaxValueLength, 'f') + "\n");
    WT_CHECK(file.addFile(folder.path() + L"limits.lng"));
    WT_CHECK(!file.find(L"Strings", L"long"));
    WT_CHECK_EQ(file.size(), size_t{1});
    WT_CHECK_EQ(file.find(L"Strings", L"fits")->size(), CLanguageFile::kMaxValueLength);
}

WT_TEST(keys_are_listed_by_prefix)
{
    CLanguageFile file;
    file.addText(L"[frmMain]\nlvList.Group1=a\nlvList.Group20=b\nlvList.Column0=c\nlvListX.Group3="
                 L"d\n[other]\nlvList.Group4=e");
    // The section is found regardless of case, and the keys come back in lower case. Column0 and
    // lvListX do not fit the prefix, and Group4 belongs to another section.
    const std::vector<std::wstring> keys = file.keysWithPrefix(L"FRMMAIN", L"lvList.Group");
    WT_REQUIRE(keys.size() == 2);
    WT_CHECK_EQ(keys[0], std::wstring(L"lvlist.group1"));
    WT_CHECK_EQ(keys[1], std::wstring(L"lvlist.group20"));
}

} // namespace
