// assistix's helpers: system kinds, size texts, web addresses, icon locations, folders, folder
// sizes and the program files of command lines.
#include "tests/tools/common/ToolTestSupport.h"
#include "tools/assistix/CDiskHelper.h"
#include "tools/assistix/CHelper.h"
#include "tools/assistix/CShellDialogsHelper.h"
#include "tools/assistix/CShellHelper.h"
#include "tools/common/ModulePaths.h"
#include "tools/common/TQvRef.h"
#include "tools/common/TextConvert.h"
#include "tests/windows/WinTest.h"

#include <string>

namespace {

using assistix::CHelper;

// Pairs sit on the borders between kinds: under the 9x platform 4.10 is still Windows 9x while
// 4.90 is Me, and under NT both 4.0 and 5.0 count as Windows 2000 and 10.0 shares its kind with
// 6.1. The same 5.1 that means XP under NT is unknown under platform 0, so the platform has to be
// judged before the numbers.
WT_TEST(windows_kinds_of_system_versions)
{
    struct Case
    {
        DWORD platform, major, minor;
        int kind;
    };
    const Case cases[] = {
        {VER_PLATFORM_WIN32_WINDOWS, 4, 0, qv::kWindows9x},
        {VER_PLATFORM_WIN32_WINDOWS, 4, 10, qv::kWindows9x},
        {VER_PLATFORM_WIN32_WINDOWS, 4, 90, qv::kWindowsMe},
        {VER_PLATFORM_WIN32_NT, 4, 0, qv::kWindows2000},
        {VER_PLATFORM_WIN32_NT, 5, 0, qv::kWindows2000},
        {VER_PLATFORM_WIN32_NT, 5, 1, qv::kWindowsXP},
        {VER_PLATFORM_WIN32_NT, 5, 2, qv::kWindowsServer2003},
        {VER_PLATFORM_WIN32_NT, 6, 0, qv::kWindowsVista},
        {VER_PLATFORM_WIN32_NT, 6, 1, qv::kWindows7OrLater},
        {VER_PLATFORM_WIN32_NT, 10, 0, qv::kWindows7OrLater},
        {VER_PLATFORM_WIN32_NT, 0, 0, qv::kWindowsUnknown},
        {0, 5, 1, qv::kWindowsUnknown},
    };
    for (const Case& test : cases) {
        WT_TRACE(std::to_string(test.platform) + " " + std::to_string(test.major) + "."
                 + std::to_string(test.minor));
        WT_CHECK_EQ(CHelper::windowsKind(test.platform, test.major, test.minor), test.kind);
    }
    // This Wine reports a current Windows, whatever the program's manifest says.
    qv::TQvRef<qv::IHelper> helper(new CHelper());
    WT_CHECK_EQ(helper->GetWindowsKind(), static_cast<int>(qv::kWindows7OrLater));
}

// Units step by 1024, and the digit limit takes decimals away as the whole part grows: 126362 /
// 1024 is 123.4004, shown as "123.4 KB", while five times 1024 to the fifth power bytes stays in
// the largest unit here as "5120 TB". Negative sizes read as zero bytes.
WT_TEST(sizes_as_text)
{
    struct Case
    {
        int64_t bytes;
        // Digits before and after the separator together; with 4 of them 10.50 keeps two decimals,
        // 123.4 one and 5120 none.
        int digits;
        // The most decimals shown. With 0 the value is rounded to a whole number, so 1536 bytes
        // (1.5 KB) give "2KB".
        int decimals;
        // Index of the lowest unit allowed, counted from bytes at 0. With 2 the text starts at MB,
        // so 1536 bytes become "0.00 MB".
        int smallestUnit;
        const wchar_t* separator;
        const wchar_t* decimalSeparator;
        const wchar_t* text;
    };
    const Case cases[] = {
        {0, 4, 2, 0, L" ", L".", L"0 bytes"},
        {1023, 4, 2, 0, L" ", L".", L"1023 bytes"},
        {1024, 4, 2, 0, L" ", L".", L"1.00 KB"},
        {1536, 4, 2, 0, L" ", L",", L"1,50 KB"},
        {10 * 1024 + 512, 4, 2, 0, L" ", L".", L"10.50 KB"},
        {126362, 4, 2, 0, L" ", L".", L"123.4 KB"},
        {1048474, 4, 2, 0, L" ", L".", L"1.00 MB"}, // 1023.9 KB rounds up to the next unit
        {5LL * 1024 * 1024 * 1024, 4, 2, 0, L" ", L".", L"5.00 GB"},
        {5LL * 1024 * 1024 * 1024 * 1024 * 1024, 4, 2, 0, L" ", L".", L"5120 TB"},
        {1536, 4, 2, 2, L" ", L".", L"0.00 MB"},
        {1536, 4, 0, 0, L"", L".", L"2KB"},
        {-5, 4, 2, 0, L" ", L".", L"0 bytes"},
    };
    for (const Case& test : cases) {
        WT_TRACE(std::to_string(test.bytes));
        // The call takes the separator second and the byte count third, unlike the order of the
        // fields in Case.
        WT_CHECK_EQ(CHelper::sizeText(test.digits, test.separator, test.bytes, test.decimals,
                                      test.smallestUnit, test.decimalSeparator),
                    std::wstring(test.text));
    }
    qv::TQvRef<qv::IHelper> helper(new CHelper());
    // FormatSize has no argument for the decimal separator, so the check stops short of it: 1536
    // bytes end in "50 KB" whether a point or a comma comes before.
    WT_CHECK(helper->FormatSize(4, L" ", 1536, 2, 0, 0).view().ends_with(L"50 KB"));
    // A last argument other than 0 gives an empty text, even with the rest unchanged from the call
    // above.
    WT_CHECK(helper->FormatSize(4, L" ", 1536, 2, 0, 1).empty());
}

// Refusal covers other schemes, plain paths, a scheme with nothing after it, line breaks inside
// the address and excessive length. The scheme is matched without regard to case, and mailto
// counts as a web address.
WT_TEST(only_web_addresses_are_opened)
{
    struct Case
    {
        std::wstring url;
        bool web;
    };
    const Case cases[] = {
        {L"https://www.pendravel.example/", true},
        {L"HTTP://EXAMPLE.ORG", true},
        {L"mailto:support@pendravel.example", true},
        {L"http://", false},
        {L"file:///C:/windows/notepad.exe", false},
        {L"C:\\windows\\system32\\calc.exe", false},
        {L"javascript:alert(1)", false},
        {L"https://a.example/\r\ncalc.exe", false},
        {L"", false},
        {L"https://" + std::wstring(3000, L'a'), false},
    };
    qv::TQvRef<qv::IHelper> helper(new CHelper());
    for (const Case& test : cases) {
        // The longest address has 8 + 3000 characters; the trace keeps the first 60.
        WT_TRACE(wintest::utf8(test.url.substr(0, 60)));
        WT_CHECK_EQ(CHelper::isWebAddress(test.url), test.web);
        // OpenURL is called just for addresses it must refuse, because an accepted one would
        // really be opened on the machine running the test.
        if (!test.web)
            WT_CHECK_EQ(helper->OpenURL(test.url.c_str()), E_INVALIDARG);
    }
    // Null can't be a row of the table, since a std::wstring can't be built from it.
    WT_CHECK_EQ(helper->OpenURL(nullptr), E_INVALIDARG);
}

// A comma splits the location when an integer that fits follows it. In "C:\a,b\c.exe" the rest is
// no number, and 99999999999 is beyond the int range, so both stay whole with index 0. Quotes and
// outer blanks are dropped, and variables are expanded.
WT_TEST(icon_locations_split_into_file_and_index)
{
    wchar_t systemRoot[MAX_PATH] = {};
    // Expanded here as well, so the expected path holds wherever Windows is installed.
    ExpandEnvironmentStringsW(L"%SystemRoot%", systemRoot, MAX_PATH);
    struct Case
    {
        const wchar_t* location;
        std::wstring file;
        int index;
    };
    const Case cases[] = {
        {L"C:\\x\\y.exe,3", L"C:\\x\\y.exe", 3},
        {L"\"C:\\Program Files\\z.dll\",-101", L"C:\\Program Files\\z.dll", -101},
        {L"shell32.dll", L"shell32.dll", 0},
        {L"C:\\a,b\\c.exe", L"C:\\a,b\\c.exe", 0},
        {L" file.exe , 2 ", L"file.exe", 2},
        {L"%SystemRoot%\\system32\\shell32.dll,4",
         std::wstring(systemRoot) + L"\\system32\\shell32.dll", 4},
        {L"x.exe,99999999999", L"x.exe,99999999999", 0},
        {L"", L"", 0},
    };
    qv::TQvRef<qv::IHelper> helper(new CHelper());
    for (const Case& test : cases) {
        WT_TRACE(wintest::utf8(test.location));
        // File and index come from two separate calls on the same text, which must agree on
        // whether the comma splits it.
        WT_CHECK_EQ(helper->GetIconFile(test.location).str(), test.file);
        WT_CHECK_EQ(helper->GetIconIndex(test.location), test.index);
    }
}

// Callers may append a file name directly to these folders, as the kernel32.dll check does.
WT_TEST(system_folders_end_with_a_backslash)
{
    qv::TQvRef<qv::IHelper> helper(new CHelper());
    const std::wstring windows = helper->GetWindowsFolder().str();
    const std::wstring system = helper->GetSystemFolder().str();
    WT_CHECK(windows.ends_with(L"\\") && qv::folderExists(windows));
    WT_CHECK(system.ends_with(L"\\") && qv::folderExists(system));
    WT_CHECK(qv::fileExists(system + L"kernel32.dll"));
}

WT_TEST(folder_size_adds_the_files_below_it)
{
    tooltest::CTempFolder folder;
    const std::wstring& root = folder.path();
    CreateDirectoryW((root + L"sub").c_str(), nullptr);
    // CreateDirectoryW makes one level at a time, so "sub" has to exist before "sub\deeper".
    CreateDirectoryW((root + L"sub\\deeper").c_str(), nullptr);
    CreateDirectoryW((root + L"empty").c_str(), nullptr);
    tooltest::writeFile(root + L"a.txt", "abc");
    tooltest::writeFile(root + L"sub\\b.bin", std::string(1000, 'b'));
    tooltest::writeFile(root + L"sub\\deeper\\c.dat", std::string(24, 'c'));

    qv::TQvRef<qv::IDiskHelper> disk(new assistix::CDiskHelper());
    // 3 + 1000 + 24 bytes, from three levels of folders.
    WT_CHECK_EQ(disk->GetFolderSize(root.c_str()), int64_t{1027});
    // Without a trailing backslash the folder is found just the same: 1000 + 24.
    WT_CHECK_EQ(disk->GetFolderSize((root + L"sub").c_str()), int64_t{1024});
    WT_CHECK_EQ(disk->GetFolderSize((root + L"empty\\").c_str()), int64_t{0});
    // A missing folder, null and an empty path count as size 0, the same answer as for an empty
    // folder.
    WT_CHECK_EQ(disk->GetFolderSize((root + L"missing\\").c_str()), int64_t{0});
    WT_CHECK_EQ(disk->GetFolderSize(nullptr), int64_t{0});
    WT_CHECK_EQ(disk->GetFolderSize(L""), int64_t{0});
}

// Where an unquoted command has blanks, the existing file decides how far the program's path
// reaches: "With Space\tool.exe /s -x" is found whole, whereas "C:\not there\x.exe arg" names no
// file and is cut at the first blank. A missing ".exe" is added, and a bare name is found in the
// system folder.
WT_TEST(command_lines_give_their_program_files)
{
    tooltest::CTempFolder folder;
    const std::wstring spaced = folder.path() + L"With Space\\";
    CreateDirectoryW(spaced.c_str(), nullptr);
    tooltest::writeFile(spaced + L"tool.exe", "MZ");
    // The value ends with a backslash, so "%QVTEST_FOLDER%tool.exe" expands to a full path without
    // one in between.
    SetEnvironmentVariableW(L"QVTEST_FOLDER", spaced.c_str());
    wchar_t system[MAX_PATH] = {};
    GetSystemDirectoryW(system, MAX_PATH);

    struct Case
    {
        std::wstring commandLine;
        std::wstring program;
    };
    const Case cases[] = {
        {L"\"" + spaced + L"tool.exe\" /s", spaced + L"tool.exe"},
        {spaced + L"tool.exe /s -x", spaced + L"tool.exe"},
        {spaced + L"tool /s", spaced + L"tool.exe"},
        {L"%QVTEST_FOLDER%tool.exe -x", spaced + L"tool.exe"},
        {L"   \"" + spaced + L"tool.exe\"", spaced + L"tool.exe"},
        {L"rundll32.exe shell32.dll,Control_RunDLL", std::wstring(system) + L"\\rundll32.exe"},
        {L"C:\\not there\\x.exe arg", L"C:\\not"},
        {L"", L""},
        {std::wstring(40000, L'x'), L""},
    };
    qv::TQvRef<qv::IShellHelper> shell(new assistix::CShellHelper());
    for (const Case& test : cases) {
        WT_TRACE(wintest::utf8(test.commandLine.substr(0, 80)));
        // Windows file names ignore case, so a path spelled with other capitals still names the
        // same program.
        WT_CHECK(qv::equalsIgnoreAsciiCase(
            shell->GetCommandFileName(test.commandLine.c_str()).view(), test.program));
    }
    WT_CHECK(shell->GetCommandFileName(nullptr).empty());
}

WT_TEST(properties_dialog_needs_an_existing_file_and_zero_reserved_arguments)
{
    qv::TQvRef<qv::IShellDialogsHelper> dialogs(new assistix::CShellDialogsHelper());
    WT_CHECK(SUCCEEDED(dialogs->Prepare()));
    // The test's own program file surely exists, so the two refusals that use it can come only
    // from the nonzero argument.
    const std::wstring program = qv::programFile();
    WT_CHECK_EQ(dialogs->ShowFileProperties(nullptr, program.c_str(), 1, 0), E_INVALIDARG);
    WT_CHECK_EQ(dialogs->ShowFileProperties(nullptr, program.c_str(), 0, 2), E_INVALIDARG);
    WT_CHECK_EQ(dialogs->ShowFileProperties(nullptr, nullptr, 0, 0), E_INVALIDARG);
    // A well-formed path to no file gets its own error, distinct from the one for bad arguments.
    WT_CHECK_EQ(dialogs->ShowFileProperties(nullptr, L"C:\\no\\such\\file.exe", 0, 0),
                HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
}

} // namespace
