// The actions on an entry: running its uninstaller and modify command and waiting for them,
// removing its key, measuring its size, and opening its folders, readme and web page only when
// they are what they claim to be.
#include "tests/tools/common/ToolTestSupport.h"
#include "tests/tools/purgalink/TestEntries.h"
#include "tools/purgalink/CUninstallItem.h"
#include "tools/common/CRegistryKey.h"
#include "tools/common/ModulePaths.h"
#include "tools/common/TQvRef.h"
#include "tests/windows/WinTest.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using purgalink::IUninstallItem;
using purgatest::Value;

// Fixed texts for the messages, so that the checks don't depend on any language file. "Cannot
// start" is compared with the text of a real message box below.
constexpr const wchar_t* kLanguageText =
    L"[Strings]\nuPurgalo001=Not known\nuPurgalo002=Cannot start\nuPurgalo005=Uninstalling\n";

// Starts the services with the fixed texts before the item is made, then loads it from the
// registry. Values written to the key after this call are not in the returned object, so tests
// create the entry completely first.
qv::TQvRef<IUninstallItem> loadEntry(HKEY root, const std::wstring& keyName)
{
    purgatest::startServices(kLanguageText);
    qv::TQvRef<IUninstallItem> item(new purgalink::CUninstallItem());
    WT_REQUIRE(item->Load(root, keyName.c_str(), nullptr, 0) == S_OK);
    return item;
}

// The fake uninstaller writes its wide characters as raw bytes without a byte order mark, so they
// are taken back unchanged. A marker that was never written gives an empty text, which the tests
// use to show that a command did not run.
std::wstring markerText(const std::wstring& path)
{
    const std::string bytes = tooltest::readFile(path);
    return std::wstring(reinterpret_cast<const wchar_t*>(bytes.data()),
                        bytes.size() / sizeof(wchar_t));
}

/// The stored "EstimatedSize", -1 without one.
long long storedSize(HKEY root, const std::wstring& keyName)
{
    const auto size = qv::CRegistryKey::open(root, purgatest::CTestEntries::entryPath(keyName))
                          .readDword(L"EstimatedSize");
    // A missing value becomes -1 so that it can be told from a stored size of 0.
    return size ? static_cast<long long>(*size) : -1;
}

// The two commands have different markers and delays, so the test can tell which one ran and
// whether the call waited for it.
WT_TEST(uninstall_and_modify_run_their_commands_and_wait_for_the_end)
{
    tooltest::CTempFolder folder;
    const std::wstring uninstalled = folder.path() + L"uninstalled.txt";
    const std::wstring modified = folder.path() + L"modified.txt";
    purgatest::CTestEntries entries;
    const std::wstring name =
        entries.create(HKEY_CURRENT_USER, L"Runs",
                       {{L"DisplayName", L"Runs"},
                        {L"UninstallString", purgatest::fakeUninstallerCommand(uninstalled, 1500)},
                        {L"ModifyPath", purgatest::fakeUninstallerCommand(modified, 800)}});
    const auto entry = loadEntry(HKEY_CURRENT_USER, name);

    const ULONGLONG start = GetTickCount64();
    WT_CHECK(entry->Uninstall() == S_OK);
    // The marker is the uninstaller's last act: it exists only when the call waited for the end.
    WT_CHECK(GetTickCount64() - start >= 1400);
    WT_CHECK_EQ(markerText(uninstalled), L"done " + uninstalled + L" 1500");
    // Uninstalling must not touch the modify command; its marker appears only after the call
    // below.
    WT_CHECK(markerText(modified).empty());

    WT_CHECK(entry->Modify() == S_OK);
    WT_CHECK_EQ(markerText(modified), L"done " + modified + L" 800");
    // Running the uninstaller leaves the entry to the uninstaller.
    WT_CHECK(purgatest::CTestEntries::entryExists(HKEY_CURRENT_USER, name));
}

WT_TEST(command_that_cannot_start_is_reported_with_the_system_reason)
{
    tooltest::CTempFolder folder;
    const std::wstring missing = L"\"" + folder.path() + L"missing.exe\" /uninstall";
    purgatest::CTestEntries entries;
    const std::wstring name =
        entries.create(HKEY_CURRENT_USER, L"Missing",
                       {{L"DisplayName", L"Missing"}, {L"UninstallString", missing}});
    const auto entry = loadEntry(HKEY_CURRENT_USER, name);
    HRESULT result = E_FAIL;
    // Uninstall blocks while its message box is open, so the helper presses OK from another thread
    // and returns the box's text.
    const std::wstring text =
        purgatest::answerOwnMessageBox(IDOK, [&] { result = entry->Uninstall(); });
    // S_FALSE overwrites the E_FAIL set beforehand, which shows that the call really ran and
    // returned.
    WT_CHECK(result == S_FALSE);
    WT_CHECK(text.starts_with(L"Cannot start " + missing + L" "));
    // The reason comes from the system and its wording varies with the language, so the test only
    // requires that something follows the command.
    WT_CHECK(text.size() > (L"Cannot start " + missing + L" ").size());

    // Empty commands are not run at all.
    const std::wstring empty =
        entries.create(HKEY_CURRENT_USER, L"Empty", {{L"DisplayName", L"Empty"}});
    const auto emptyEntry = loadEntry(HKEY_CURRENT_USER, empty);
    // These calls run without the helper that answers boxes: an entry without commands must return
    // quietly, as a message box here would stop the test.
    WT_CHECK(emptyEntry->Uninstall() == S_FALSE);
    WT_CHECK(emptyEntry->Modify() == S_FALSE);
}

WT_TEST(removing_an_entry_deletes_its_key_and_nothing_else)
{
    purgatest::CTestEntries entries;
    const std::wstring name =
        entries.create(HKEY_CURRENT_USER, L"Gone", {{L"DisplayName", L"Gone"}});
    // A key below the entry makes sure that removal takes the whole tree, since a plain delete
    // fails on a key that has subkeys.
    qv::CRegistryKey::create(HKEY_CURRENT_USER,
                             purgatest::CTestEntries::entryPath(name) + L"\\Inner")
        .writeString(L"Value", L"x");
    // This name begins with the whole name of the removed entry, so it would be lost if keys were
    // matched by their beginning.
    const std::wstring sibling =
        entries.create(HKEY_CURRENT_USER, L"GoneToo", {{L"DisplayName", L"Sibling"}});
    const std::wstring machine =
        entries.create(HKEY_LOCAL_MACHINE, L"Gone", {{L"DisplayName", L"Machine's"}});
    // The prefix is the same for both roots, so the two entries differ only in their root. The
    // checks below rely on this to show that the machine's entry survives.
    WT_REQUIRE(machine == name);

    const auto entry = loadEntry(HKEY_CURRENT_USER, name);
    WT_CHECK(entry->Remove() == S_OK);
    WT_CHECK(!purgatest::CTestEntries::entryExists(HKEY_CURRENT_USER, name));
    WT_CHECK(purgatest::CTestEntries::entryExists(HKEY_CURRENT_USER, sibling));
    WT_CHECK(purgatest::CTestEntries::entryExists(HKEY_LOCAL_MACHINE, name));
    // The key is already gone, so a second removal has to report failure and not success.
    WT_CHECK(entry->Remove() == E_FAIL);

    // Entries that name no key of their own delete nothing.
    for (const wchar_t* keyName : {L"", L"..\\Uninstall", L"\\"}) {
        WT_TRACE(wintest::utf8(keyName));
        // Loading accepts these names, so the refusal has to come from Remove. Appended to the
        // path of the uninstall key, an empty name would mean that key itself, and with it the
        // entries of all programs.
        const auto nameless = loadEntry(HKEY_LOCAL_MACHINE, keyName);
        WT_CHECK(nameless->Remove() != S_OK);
        WT_CHECK(
            qv::CRegistryKey::open(HKEY_LOCAL_MACHINE, purgalink::CUninstallItem::kUninstallKey)
                .isOpen());
        // The machine's entry from above serves as the witness: it must survive each of the
        // attempts.
        WT_CHECK(purgatest::CTestEntries::entryExists(HKEY_LOCAL_MACHINE, name));
    }
}

// Each case stores an entry, asks for its size and compares the value left in the registry. The
// folder must be found from the install location or, failing that, from the uninstaller's path,
// and system folders must never be measured.
WT_TEST(calculated_size_measures_the_program_folder_and_skips_system_folders)
{
    tooltest::CTempFolder program;
    tooltest::writeFile(program.path() + L"tool.exe", std::string(5000, 'x'));
    // The larger file lies in a subfolder, so a size that leaves out subfolders would come to 4
    // KB.
    CreateDirectoryW((program.path() + L"data").c_str(), nullptr);
    tooltest::writeFile(program.path() + L"data\\big.bin", std::string(300000, 'y'));
    // The two files hold 5000 + 300000 = 305000 bytes. Divided by 1024 that is 297.8, and
    // whole-number division drops the rest: 297.
    constexpr DWORD kKilobytes = 305000 / 1024;
    wchar_t windows[MAX_PATH] = {};
    GetWindowsDirectoryW(windows, MAX_PATH);
    std::wstring upperSystem = std::wstring(windows) + L"\\SYSTEM32\\whatever.exe /x";
    // Upper case here and lower case for the program folder below check that system folders are
    // recognised whatever the case of their letters.
    CharUpperBuffW(upperSystem.data(), static_cast<DWORD>(upperSystem.size()));
    wchar_t programFiles[MAX_PATH] = {};
    GetEnvironmentVariableW(L"ProgramFiles", programFiles, MAX_PATH);
    std::wstring lowerProgramFiles = programFiles;
    CharLowerBuffW(lowerProgramFiles.data(), static_cast<DWORD>(lowerProgramFiles.size()));

    // The last field is the value expected in the registry afterwards; std::nullopt means that the
    // entry must still have none.
    struct Case
    {
        const wchar_t* name;
        std::vector<Value> values;
        std::optional<DWORD> stored;
    };
    // A stored 0 asks for measuring, while a 5 is kept although the folder holds 297 KB. The
    // refused places include a drive root, a relative path and the Windows folder reached by a
    // detour such as C:\Windows\..\Windows, which compares equal only after the path has been
    // resolved.
    const std::vector<Case> cases{
        {L"Location",
         {{L"InstallLocation", program.path()}, {L"EstimatedSize", DWORD{0}}},
         kKilobytes},
        {L"QuotedLocation",
         {{L"InstallLocation", L"\"" + program.path() + L"\""}, {L"EstimatedSize", DWORD{0}}},
         kKilobytes},
        {L"UninstallerFolder",
         {{L"UninstallString", L"\"" + program.path() + L"tool.exe\" /S"},
          {L"EstimatedSize", DWORD{0}}},
         kKilobytes},
        // Only an entry that keeps a size gets one.
        {L"NoSizeValue", {{L"InstallLocation", program.path()}}, std::nullopt},
        {L"KnownSize",
         {{L"InstallLocation", program.path()}, {L"EstimatedSize", DWORD{5}}},
         DWORD{5}},
        // Commands whose program lies in no folder of its own are not measured.
        {L"Installer",
         {{L"UninstallString", L"MsiExec.exe /X{12345678-1234-1234-1234-123456789012}"},
          {L"EstimatedSize", DWORD{0}}},
         DWORD{0}},
        {L"BareName",
         {{L"UninstallString", L"qvnosuchuninstaller.exe /S"}, {L"EstimatedSize", DWORD{0}}},
         DWORD{0}},
        {L"SystemFolder",
         {{L"UninstallString", upperSystem}, {L"EstimatedSize", DWORD{0}}},
         DWORD{0}},
        {L"Drive", {{L"InstallLocation", L"C:\\"}, {L"EstimatedSize", DWORD{0}}}, DWORD{0}},
        {L"WindowsByDetour",
         {{L"InstallLocation", std::wstring(windows) + L"\\..\\" + qv::fileNameOf(windows)},
          {L"EstimatedSize", DWORD{0}}},
         DWORD{0}},
        {L"ProgramFiles",
         {{L"InstallLocation", lowerProgramFiles}, {L"EstimatedSize", DWORD{0}}},
         DWORD{0}},
        {L"Relative", {{L"InstallLocation", L"."}, {L"EstimatedSize", DWORD{0}}}, DWORD{0}},
        {L"Nothing", {{L"EstimatedSize", DWORD{0}}}, DWORD{0}},
    };
    purgatest::CTestEntries entries;
    for (const Case& test : cases) {
        WT_TRACE(wintest::utf8(test.name));
        std::vector<Value> values = test.values;
        values.push_back({L"DisplayName", test.name});
        const std::wstring name = entries.create(HKEY_CURRENT_USER, test.name, values);
        const auto entry = loadEntry(HKEY_CURRENT_USER, name);
        // Success is expected just where the new size is stored. KnownSize expects 5 and
        // NoSizeValue nothing, so both must return something other than S_OK.
        const bool measured = test.stored.has_value() && *test.stored == kKilobytes;
        WT_CHECK_EQ(entry->CalculateSize() == S_OK, measured);
        WT_CHECK_EQ(storedSize(HKEY_CURRENT_USER, name),
                    test.stored ? static_cast<long long>(*test.stored) : -1);
        // The object keeps the size it was loaded with.
        WT_CHECK_EQ(entry->GetEstimatedSize(), test.name == std::wstring(L"KnownSize") ? 5 : 0);
    }
}

// What counts as a link, a folder or a document is checked with the openers in tests/tools/common;
// here each entry opener hands its own value to them.
WT_TEST(entry_openers_open_their_own_value_only_when_it_is_what_it_claims)
{
    tooltest::CTempFolder folder;
    // The extension is in capitals to check that a document is recognised regardless of case.
    tooltest::writeFile(folder.path() + L"readme.TXT", "read me");
    tooltest::writeFile(folder.path() + L"setup.exe", "MZ");
    // The folder without its final backslash. The case that uses it expects the opener to add the
    // backslash again.
    const std::wstring base = folder.path().substr(0, folder.path().size() - 1);

    // Pairs a registry value with the method that opens it. The pointer to member lets one loop
    // run all four openers.
    struct Case
    {
        std::wstring value;
        HRESULT (STDMETHODCALLTYPE IUninstallItem::*open)();
        const wchar_t* valueName;
        std::wstring opened; // empty: refused
    };
    const std::wstring readme = folder.path() + L"readme.TXT";
    // Each opener gets values it must accept and values it must refuse: a program path or a script
    // in place of a web address, a file in place of a folder, a network share, and a program or a
    // folder in place of a readme. Quotes around a folder are removed before it is opened.
    const Case cases[] = {
        {L"https://sample.example/about?x=1#top", &IUninstallItem::OpenUrlInfoAbout,
         L"UrlInfoAbout", L"https://sample.example/about?x=1#top"},
        {L"C:\\windows\\notepad.exe", &IUninstallItem::OpenUrlInfoAbout, L"UrlInfoAbout", L""},
        {L"javascript:alert(1)", &IUninstallItem::OpenUrlInfoAbout, L"UrlInfoAbout", L""},
        {L"", &IUninstallItem::OpenUrlInfoAbout, L"UrlInfoAbout", L""},
        {base, &IUninstallItem::OpenInstallLocation, L"InstallLocation", folder.path()},
        {L"", &IUninstallItem::OpenInstallLocation, L"InstallLocation", L""},
        {folder.path() + L"setup.exe", &IUninstallItem::OpenInstallLocation, L"InstallLocation",
         L""},
        {L"\"" + folder.path() + L"\"", &IUninstallItem::OpenInstallSource, L"InstallSource",
         folder.path()},
        {L"\\\\server\\share\\", &IUninstallItem::OpenInstallSource, L"InstallSource", L""},
        {readme, &IUninstallItem::OpenReadme, L"Readme", readme},
        {L"https://sample.example/readme", &IUninstallItem::OpenReadme, L"Readme",
         L"https://sample.example/readme"},
        {folder.path() + L"setup.exe", &IUninstallItem::OpenReadme, L"Readme", L""},
        {folder.path(), &IUninstallItem::OpenReadme, L"Readme", L""},
    };
    purgatest::CTestEntries entries;
    tooltest::CShellRecorder shell;
    int number = 0;
    for (const Case& test : cases) {
        WT_TRACE(wintest::utf8(test.valueName) + " = " + wintest::utf8(test.value));
        // Calls left from the case before would break both the check for none and the check for
        // exactly one.
        shell.clear();
        // Several cases use the same value name, so the counter gives each a key of its own:
        // Open1, Open2 and so on. No values from an earlier case can then remain in the entry.
        const std::wstring name =
            entries.create(HKEY_CURRENT_USER, L"Open" + std::to_wstring(++number),
                           {{L"DisplayName", L"Opens"}, {test.valueName, test.value}});
        const auto entry = loadEntry(HKEY_CURRENT_USER, name);
        // A pointer to member is applied to the raw interface pointer, and the outer brackets are
        // needed because the call binds more tightly than the ->* operator.
        const HRESULT result = (entry.get()->*test.open)();
        if (test.opened.empty()) {
            WT_CHECK(result == S_FALSE);
            // The return value alone isn't enough: a refused value must not have reached the shell
            // at all.
            WT_CHECK(shell.calls().empty());
        } else {
            WT_CHECK(result == S_OK);
            // Exactly one call is required before its verb and target are read, so a missing call
            // ends the test and not in an index out of range.
            WT_REQUIRE(shell.calls().size() == 1);
            WT_CHECK_EQ(shell.calls()[0].verb, std::wstring(L"open"));
            WT_CHECK_EQ(shell.calls()[0].target, test.opened);
        }
    }
}

} // namespace
