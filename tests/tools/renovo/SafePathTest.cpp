// Paths from the index and from archives: only plain relative paths that stay inside their folder.
#include "tools/renovo/RenovoErrors.h"
#include "tools/renovo/SafePath.h"
#include "tests/tools/renovo/TestSupport.h"

namespace {

// Each input is checked twice, by checkRelativePath on the text alone and by resolveInside joined
// to a real folder, and both must agree on the normalised form.
WT_TEST(SafePathAcceptsPlainRelativePaths)
{
    struct Case
    {
        const wchar_t* path;
        const wchar_t* normalised;
    };
    // Near misses of the refused forms. "..name" and "a..b\c" hold two dots but no component that
    // is exactly "..", console.txt only begins like the device name CON, and COM10 has one digit
    // more than a device such as COM3. Forward slashes come out as backslashes: bin/sub/tool.dll
    // gives bin\sub\tool.dll.
    const Case cases[] = {
        {L"tool.dll", L"tool.dll"},
        {L"bin\\tool.dll", L"bin\\tool.dll"},
        {L"bin/sub/tool.dll", L"bin\\sub\\tool.dll"},
        {L"..name", L"..name"},
        {L".hidden", L".hidden"},
        {L"a..b\\c", L"a..b\\c"},
        {L"console.txt", L"console.txt"},
        {L"COM10", L"COM10"},
        {L"Gr\u00F6\u00DFe.txt", L"Gr\u00F6\u00DFe.txt"},
    };
    renovotest::CScratchFolder folder;
    for (const Case& c : cases) {
        WT_TRACE(wintest::utf8(c.path));
        WT_CHECK_EQ(renovo::checkRelativePath(c.path), std::wstring(c.normalised));
        WT_CHECK_EQ(renovo::resolveInside(folder.path(), c.path), folder / c.normalised);
        // A folder that already ends with a backslash must give the same result, without a doubled
        // separator.
        WT_CHECK_EQ(renovo::resolveInside(folder.path() + L"\\", c.path), folder / c.normalised);
    }
}

WT_TEST(SafePathRefusesPathsThatCouldLeaveTheirFolder)
{
    const wchar_t* const cases[] = {
        L"",
        L"..",
        L".",
        L"../evil.txt",
        L"..\\evil.txt",
        L"bin\\..\\..\\evil.txt",
        L"bin/../tool.dll",
        L"bin\\.\\tool.dll",
        L"C:\\evil.txt",
        L"C:evil.txt",
        L"c:/evil.txt",
        L"\\abs.txt",
        L"/abs.txt",
        L"\\\\server\\share\\evil.txt",
        L"//server/share/evil.txt",
        L"\\\\?\\C:\\evil.txt",
        L"bin\\\\tool.dll",
        L"bin\\",
        L"tool.dll:stream",
        L"... \\evil.txt",
        L".. \\evil.txt",
        L"tool.dll.",
        L"tool.dll ",
        L"CON",
        L"bin\\nul.txt",
        L"LPT1.dll",
        L"com3",
        L"a<b",
        L"a|b",
        L"a?b",
        L"a*b",
        L"a\"b",
        L"a\tb",
    };
    renovotest::CScratchFolder folder;
    for (const wchar_t* path : cases) {
        WT_TRACE(wintest::utf8(path));
        EXPECT_THROW_AS(renovo::CUnsafePathError, renovo::checkRelativePath(path));
        EXPECT_THROW_AS(renovo::CUnsafePathError, renovo::resolveInside(folder.path(), path));
    }
    // The explicit length 3 keeps the embedded null; built from the bare literal, the string would
    // end after "a" and test nothing.
    EXPECT_THROW_AS(renovo::CUnsafePathError, renovo::checkRelativePath(std::wstring(L"a\0b", 3)));
    // One character past the limit and made of plain letters, so its length is the one thing that
    // can get it refused.
    EXPECT_THROW_AS(
        renovo::CUnsafePathError,
        renovo::checkRelativePath(std::wstring(renovo::kMaxRelativePathLength + 1, L'a')));
}

} // namespace
