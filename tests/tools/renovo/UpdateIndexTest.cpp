// The update index: entries by section number, defaults of missing keys and sections, limits, package names.
#include "tools/renovo/CUpdateIndex.h"
#include "tools/renovo/RenovoErrors.h"
#include "tests/tools/renovo/TestSupport.h"

using renovo::CUpdateIndex;

namespace {

WT_TEST(IndexReadsGeneralAndEntrySections)
{
    // The text also covers the loose sides of the format: blanks around the version, keys of [2]
    // in lower case, and a section [3] that Sections=2 leaves out.
    const CUpdateIndex index = CUpdateIndex::parse(
        "[General]\nSections=2\nVersion= 2.1 \nUpdatesStore=https://example.invalid/store/\n"
        "[1]\nName=Program\nSize=2048\nFile=quenthalix.exe\nAction=execute\nCRC=0A1B2C3D\n"
        "SHA256=ABCDEF\nDescription=Main program\n"
        "[2]\nname=Language\nsize=1023\nfile=Lang\\de.lng\n"
        "[3]\nName=Beyond Sections, ignored\n");
    WT_CHECK_EQ(index.version(), std::wstring(L"2.1"));
    WT_CHECK_EQ(index.updatesStore(), std::wstring(L"https://example.invalid/store/"));
    // Required, not just checked, because the lines below dereference item(0) and item(1), and
    // item gives null outside the range.
    WT_REQUIRE(index.count() == 2);
    // Items count from 0 and sections from 1, so item(0) is section [1].
    const CUpdateIndex::Entry& first = *index.item(0);
    WT_CHECK_EQ(first.name, std::wstring(L"Program"));
    WT_CHECK_EQ(first.size, 2048);
    WT_CHECK_EQ(first.file, std::wstring(L"quenthalix.exe"));
    WT_CHECK_EQ(first.action, std::wstring(L"execute"));
    WT_CHECK_EQ(first.crc, std::wstring(L"0A1B2C3D"));
    WT_CHECK_EQ(first.sha256, std::wstring(L"ABCDEF"));
    WT_CHECK_EQ(first.description, std::wstring(L"Main program"));
    WT_CHECK(first.state == CUpdateIndex::State::Pending);
    const CUpdateIndex::Entry& second = *index.item(1);
    WT_CHECK_EQ(second.name, std::wstring(L"Language"));
    WT_CHECK_EQ(second.file, std::wstring(L"Lang\\de.lng"));
    // Section [2] has no CRC key, and the default is the text "0", not an empty one.
    WT_CHECK_EQ(second.crc, std::wstring(L"0"));
    // Both sides just outside the valid range 0 to 1.
    WT_CHECK(index.item(-1) == nullptr);
    WT_CHECK(index.item(2) == nullptr);
}

WT_TEST(IndexCountsSectionsEvenWhenTheyAreMissing)
{
    // Sections=2 with only [1]: the second entry has empty texts, size 0 and CRC "0".
    const CUpdateIndex index = CUpdateIndex::parse("[General]\nSections=2\n[1]\nName=One\n");
    WT_REQUIRE(index.count() == 2);
    const CUpdateIndex::Entry& missing = *index.item(1);
    WT_CHECK_EQ(missing.name, std::wstring());
    WT_CHECK_EQ(missing.file, std::wstring());
    WT_CHECK_EQ(missing.size, 0);
    WT_CHECK_EQ(missing.crc, std::wstring(L"0"));
    WT_CHECK_EQ(missing.sha256, std::wstring());

    // Zero, a negative number, a word, an empty section and a missing key all count as no entries,
    // although a section [1] follows each time. The count comes from the Sections key alone, never
    // from the sections present.
    for (const char* general : {"Sections=0", "Sections=-3", "Sections=many", "", "Version=1"}) {
        WT_TRACE(general);
        WT_CHECK_EQ(
            CUpdateIndex::parse(std::string("[General]\n") + general + "\n[1]\nName=x\n").count(),
            0);
    }
}

WT_TEST(IndexRefusesTooManyEntriesAndLoadsOrGivesEmpty)
{
    // No entry sections are needed to reach the limit, because missing ones still count as
    // entries. The pair tests both sides of it: kMaxEntries is read, one more throws.
    const std::string atLimit =
        "[General]\nSections=" + std::to_string(CUpdateIndex::kMaxEntries) + "\n";
    WT_CHECK_EQ(CUpdateIndex::parse(atLimit).count(), CUpdateIndex::kMaxEntries);
    const std::string tooMany =
        "[General]\nSections=" + std::to_string(CUpdateIndex::kMaxEntries + 1) + "\n";
    EXPECT_THROW_AS(renovo::CFormatError, CUpdateIndex::parse(tooMany));
    // Any text reads as INI: without [General] it is no index.
    for (const char* text :
         {"", "<html><body>Not found</body></html>", "Sections=1\n[1]\nName=x\n"}) {
        WT_TRACE(text);
        EXPECT_THROW_AS(renovo::CFormatError, CUpdateIndex::parse(text));
    }
    // The section name matches regardless of case, and [General] alone is enough for an index; its
    // version is then empty.
    WT_CHECK_EQ(CUpdateIndex::parse("[general]\n").version(), std::wstring());

    renovotest::CScratchFolder folder;
    renovotest::writeFile(folder / L"many.ini", tooMany);
    renovotest::writeFile(folder / L"good.ini", "[General]\nSections=1\nVersion=3\n");
    // loadOrEmpty turns the failures that parse throws into an empty index. many.ini holds the
    // same text that was refused above and here gives 0 entries, as does a file that does not
    // exist.
    WT_CHECK_EQ(CUpdateIndex::loadOrEmpty(folder / L"good.ini").count(), 1);
    WT_CHECK_EQ(CUpdateIndex::loadOrEmpty(folder / L"good.ini").version(), std::wstring(L"3"));
    WT_CHECK_EQ(CUpdateIndex::loadOrEmpty(folder / L"many.ini").count(), 0);
    WT_CHECK_EQ(CUpdateIndex::loadOrEmpty(folder / L"missing.ini").count(), 0);
}

WT_TEST(IndexNamesPackagesAfterTheFile)
{
    struct Case
    {
        const wchar_t* file;
        const wchar_t* package;
    };
    // The name is what follows the last slash of either kind, with its last extension replaced by
    // .zip: Lang\de.lang.lng loses only .lng and gives de.lang.zip. A dot in a folder name is no
    // extension, so dir.d\readme gives readme.zip.
    const Case cases[] = {
        {L"bin\\tool.dll", L"tool.zip"},
        {L"bin/tool.dll", L"tool.zip"},
        {L"quenthalix.exe", L"quenthalix.zip"},
        {L"Lang\\de.lang.lng", L"de.lang.zip"},
        {L"readme", L"readme.zip"},
        {L"dir.d\\readme", L"readme.zip"},
    };
    for (const Case& c : cases) {
        WT_TRACE(wintest::utf8(c.file));
        WT_CHECK_EQ(CUpdateIndex::packageName(c.file), std::wstring(c.package));
    }
}

} // namespace
