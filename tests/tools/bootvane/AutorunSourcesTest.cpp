// The places of autorun entries: Run keys, startup folders, win.ini lists and autoexec.bat, each
// listed, switched between active and inactive, and removed.
#include "tests/tools/common/ToolTestSupport.h"
#include "tools/bootvane/CAutoexecSource.h"
#include "tools/bootvane/CAutoruns.h"
#include "tools/bootvane/CRunKeySource.h"
#include "tools/bootvane/CStartupFolderSource.h"
#include "tools/bootvane/CWinIniSource.h"
#include "tools/common/CRegistryKey.h"
#include "tools/common/CToolError.h"
#include "tools/common/ModulePaths.h"
#include "tools/common/PluginInterfaces.h"
#include "tools/common/TQvRef.h"
#include "tools/common/TextConvert.h"
#include "tests/windows/WinTest.h"

#include <objbase.h>
#include <shlobj.h>

#include <string>
#include <vector>

namespace {

using namespace bootvane;

// Gives a borrowed pointer to the first entry of that name. The entry stays owned by the list, so
// the pointer is good only while the list keeps it. Callers test for nullptr before they read the
// record.
AutorunEntry* findEntry(const AutorunEntries& entries, std::wstring_view name)
{
    for (const auto& entry : entries) {
        if (entry->record.name == name)
            return entry.get();
    }
    return nullptr;
}

// GetSystemDirectoryW gives the folder without a closing backslash, so one is put in before the
// name. The spelling may differ in case from an expanded %SystemRoot%, which is why the tests
// compare such paths without regard to case.
std::wstring systemFile(const wchar_t* name)
{
    wchar_t folder[MAX_PATH] = {};
    GetSystemDirectoryW(folder, MAX_PATH);
    return std::wstring(folder) + L"\\" + name;
}

WT_TEST(win_ini_lists_split_at_blanks_and_commas)
{
    struct Case
    {
        const wchar_t* list;
        const wchar_t* program;
        bool removed;
        const wchar_t* rest;
    };
    // In the first case B.EXE matches b.exe without regard to case, the empty items between the
    // commas vanish, and the rest is joined again with single blanks: "a.exe c.exe d". The third
    // shows that a whole item must match: "b" does not remove b.exe, and the list stays as it was.
    const Case cases[] = {
        {L"a.exe b.exe,c.exe,, \td", L"B.EXE", true, L"a.exe c.exe d"},
        {L"a.exe", L"a.exe", true, L""},
        {L"a.exe b.exe", L"b", false, L"a.exe b.exe"},
        {L"", L"a.exe", false, L""},
    };
    for (const Case& test : cases) {
        WT_TRACE(wintest::utf8(test.list));
        // removeFromList edits its argument in place, so each case works on a copy and both the
        // result and the changed list are checked.
        std::wstring list = test.list;
        WT_CHECK_EQ(CWinIniSource::removeFromList(list, test.program), test.removed);
        WT_CHECK_EQ(list, std::wstring(test.rest));
    }
    // The blanks at both ends and the doubled one in the middle yield no empty items.
    WT_CHECK_EQ(CWinIniSource::splitList(L" a.exe,b.exe  c.exe ").size(), size_t{3});
}

WT_TEST(autoexec_lines_that_start_programs)
{
    struct Case
    {
        const wchar_t* line;
        bool program;
    };
    // A program counts also behind LH or in quotes. Lines for the command interpreter itself do
    // not, whatever their case and even with a dot attached as in "echo.". A line already switched
    // off by "REM [bootvane]" is not a program line either, though the next test shows that it is
    // still listed, as an inactive entry.
    const Case cases[] = {
        {L"C:\\DOS\\MOUSE.COM /Y", true},
        {L"LH C:\\DOS\\SMARTDRV.EXE", true},
        {L"\"C:\\My Tools\\t.exe\"", true},
        {L"@ECHO OFF", false},
        {L"echo.", false},
        {L"SET TEMP=C:\\TEMP", false},
        {L"PATH C:\\DOS", false},
        {L"REM a comment", false},
        {L"rem", false},
        {L":label", false},
        {L"   ", false},
        {L"REM [bootvane] C:\\X.EXE", false},
        {L"call other.bat", false},
        {L"if exist x goto y", false},
    };
    for (const Case& test : cases) {
        WT_TRACE(wintest::utf8(test.line));
        WT_CHECK_EQ(CAutoexecSource::isProgramLine(test.line), test.program);
    }
}

// Takes one file through the whole life of its entries: listed, switched off and on, removed,
// changed from outside, and deleted. The file's exact bytes are compared on the way, so a lost
// blank or line end would show.
WT_TEST(autoexec_commands_are_switched_by_a_comment_and_removed)
{
    tooltest::CTempFolder folder;
    const std::wstring path = folder.path() + L"AUTOEXEC.BAT";
    // Lines keep their indentation when they are switched.
    tooltest::writeFile(path,
                        "@ECHO OFF\r\nSET TEMP=C:\\TEMP\r\n  C:\\DOS\\MOUSE.COM /Y\r\n"
                        "\tREM [bootvane] C:\\TOOLS\\OLD.EXE\r\nC:\\DOS\\KEYB.COM gr\r\n");
    // The list takes over the sources it is given. With this single source it sees the temporary
    // file and none of the machine's real autorun places.
    std::vector<std::unique_ptr<CAutorunSource>> sources;
    sources.push_back(std::make_unique<CAutoexecSource>(path));
    qv::TQvRef<qv::IAutoruns> autoruns(new CAutoruns(std::move(sources)));
    WT_CHECK_EQ(autoruns->Refresh(true), S_OK);
    // Of the five lines, @ECHO OFF and SET are no entries, while the commented OLD.EXE is one,
    // which makes three. The test must stop here on another count because the three items are
    // dereferenced below.
    WT_REQUIRE(autoruns->GetCount() == 3);
    // The record pointers are kept across the calls that follow: ToggleEnabled changes the record
    // in place, so the same pointer shows the new state. They are not used again after the last
    // Refresh.
    const qv::AutorunRecord* mouse = autoruns->GetItem(0);
    const qv::AutorunRecord* old = autoruns->GetItem(1);
    const qv::AutorunRecord* keyboard = autoruns->GetItem(2);
    WT_CHECK_EQ(mouse->name.str(), std::wstring(L"MOUSE.COM"));
    WT_CHECK_EQ(mouse->command.str(), std::wstring(L"C:\\DOS\\MOUSE.COM /Y"));
    WT_CHECK_EQ(mouse->detail1.str(), path);
    WT_CHECK(mouse->enabled && !old->enabled && keyboard->enabled);
    WT_CHECK(!mouse->fileExists);
    WT_CHECK_EQ(static_cast<int>(mouse->kind), static_cast<int>(qv::kAutorunAutoexecBat));
    WT_CHECK(autoruns->GetItem(-1) == nullptr && autoruns->GetItem(3) == nullptr);

    WT_CHECK_EQ(autoruns->ToggleEnabled(mouse), S_OK);
    WT_CHECK(!mouse->enabled);
    // The mark goes in behind the two blanks of indentation, and the other lines keep their bytes.
    WT_CHECK_EQ(
        tooltest::readFile(path),
        std::string("@ECHO OFF\r\nSET TEMP=C:\\TEMP\r\n  REM [bootvane] C:\\DOS\\MOUSE.COM /Y\r\n"
                    "\tREM [bootvane] C:\\TOOLS\\OLD.EXE\r\nC:\\DOS\\KEYB.COM gr\r\n"));
    WT_CHECK_EQ(autoruns->ToggleEnabled(mouse), S_OK);
    WT_CHECK_EQ(autoruns->ToggleEnabled(old), S_OK);
    WT_CHECK(mouse->enabled && old->enabled);

    // OLD.EXE has just been switched on, so this removes an active entry. Its whole line goes,
    // which moves KEYB.COM from the fifth line to the fourth.
    WT_CHECK_EQ(autoruns->Remove(old), S_OK);
    WT_CHECK_EQ(autoruns->GetCount(), 2);
    // The lines after it moved up: the next entry is still found.
    WT_CHECK_EQ(autoruns->ToggleEnabled(keyboard), S_OK);
    WT_CHECK_EQ(tooltest::readFile(path),
                std::string("@ECHO OFF\r\nSET TEMP=C:\\TEMP\r\n  C:\\DOS\\MOUSE.COM /Y\r\nREM "
                            "[bootvane] C:\\DOS\\KEYB.COM gr\r\n"));

    // Changed by someone else since it was read: refused, the file left as it is.
    tooltest::writeFile(path, "C:\\OTHER.EXE\r\n");
    WT_CHECK_EQ(autoruns->ToggleEnabled(mouse), E_FAIL);
    WT_CHECK_EQ(tooltest::readFile(path), std::string("C:\\OTHER.EXE\r\n"));

    // A record that the list did not hand out is turned down with E_INVALIDARG, as is a null
    // pointer, before anything is changed.
    qv::AutorunRecord foreign;
    WT_CHECK_EQ(autoruns->ToggleEnabled(&foreign), E_INVALIDARG);
    WT_CHECK_EQ(autoruns->Remove(&foreign), E_INVALIDARG);
    WT_CHECK_EQ(autoruns->Remove(nullptr), E_INVALIDARG);

    // A file that does not exist counts as an empty list and not as a failure.
    DeleteFileW(path.c_str());
    WT_CHECK_EQ(autoruns->Refresh(true), S_OK);
    WT_CHECK_EQ(autoruns->GetCount(), 0);
}

/// Test values in the current user's Run key, removed at the end with the inactive store.
struct RunValues
{
    CRunKeySource source{HKEY_CURRENT_USER, L"Run"};
    ~RunValues()
    {
        // Runs however the test's scope is left, so values written to the user's real Run key do
        // not stay behind. The right to set values is enough for deleting them.
        qv::CRegistryKey run =
            qv::CRegistryKey::open(HKEY_CURRENT_USER, source.activeKey(), KEY_SET_VALUE);
        for (const wchar_t* name : {L"QvTestEntry", L"QvMissing"})
            run.deleteValue(name);
        // Takes the whole subtree with everything below it, not just the values moved there by the
        // test.
        qv::CRegistryKey::deleteTree(HKEY_CURRENT_USER, L"Software\\Pendravel\\Bootvane");
    }
};

// Works on the real registry of the current user: two values are written, scanned, moved to the
// inactive store and back, then blocked by a value of the same name, and one is removed.
WT_TEST(run_key_values_move_to_the_inactive_store_and_back)
{
    // Must be declared before the first value is written, so that its destructor covers everything
    // that follows.
    RunValues values;
    {
        qv::CRegistryKey run =
            qv::CRegistryKey::create(HKEY_CURRENT_USER, values.source.activeKey());
        // The quotes, the variable and the argument make the scan do three things: expand the
        // path, take the quotes off and cut "/x" away for detail3. The command itself is expected
        // exactly as stored.
        run.writeString(L"QvTestEntry", L"\"%SystemRoot%\\system32\\notepad.exe\" /x",
                        REG_EXPAND_SZ);
        run.writeString(L"QvMissing", L"C:\\nowhere\\x.exe -y");
    }
    AutorunEntries entries;
    values.source.scan(entries);
    AutorunEntry* entry = findEntry(entries, L"QvTestEntry");
    WT_REQUIRE(entry != nullptr);
    WT_CHECK(entry->record.enabled && entry->record.fileExists);
    WT_CHECK(qv::equalsIgnoreAsciiCase(entry->record.detail3.view(), systemFile(L"notepad.exe")));
    WT_CHECK(entry->record.imageIndex >= 0);
    WT_CHECK_EQ(
        entry->record.detail1.str(),
        std::wstring(L"HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Run"));
    WT_CHECK_EQ(entry->record.command.str(),
                std::wstring(L"\"%SystemRoot%\\system32\\notepad.exe\" /x"));
    const AutorunEntry* missing = findEntry(entries, L"QvMissing");
    WT_REQUIRE(missing != nullptr);
    WT_CHECK(!missing->record.fileExists);
    // The argument is cut off even though the file does not exist: "C:\nowhere\x.exe -y" gives
    // "C:\nowhere\x.exe".
    WT_CHECK_EQ(missing->record.detail3.str(), std::wstring(L"C:\\nowhere\\x.exe"));

    values.source.toggle(*entry);
    WT_CHECK(!entry->record.enabled);
    // Opened after the first switch, since the inactive store may not exist before it. Registry
    // handles show later changes too, so these two serve for all checks below.
    const qv::CRegistryKey run =
        qv::CRegistryKey::open(HKEY_CURRENT_USER, values.source.activeKey());
    const qv::CRegistryKey disabled =
        qv::CRegistryKey::open(HKEY_CURRENT_USER, values.source.disabledKey());
    WT_CHECK(!run.hasValue(L"QvTestEntry"));
    // The type has to survive the move: stored as plain REG_SZ, %SystemRoot% would no longer be
    // expanded once the value is back in the Run key.
    WT_CHECK_EQ(disabled.valueType(L"QvTestEntry"), static_cast<DWORD>(REG_EXPAND_SZ));
    // A fresh scan shows that the state comes from the registry and not merely from the entry that
    // was switched.
    AutorunEntries rescanned;
    values.source.scan(rescanned);
    WT_REQUIRE(findEntry(rescanned, L"QvTestEntry") != nullptr);
    WT_CHECK(!findEntry(rescanned, L"QvTestEntry")->record.enabled);

    values.source.toggle(*entry);
    WT_CHECK(entry->record.enabled && run.hasValue(L"QvTestEntry")
             && !disabled.hasValue(L"QvTestEntry"));

    // A value of the same name in the other place is never overwritten.
    qv::CRegistryKey::create(HKEY_CURRENT_USER, values.source.disabledKey())
        .writeString(L"QvTestEntry", L"other");
    // The source reports the clash by throwing CToolError. Afterwards the entry, its value in the
    // Run key and the other value must all be as they were.
    bool refused = false;
    try {
        values.source.toggle(*entry);
    } catch (const qv::CToolError&) {
        refused = true;
    }
    WT_CHECK(refused && entry->record.enabled && run.hasValue(L"QvTestEntry"));
    WT_CHECK(disabled.readString(L"QvTestEntry") == std::wstring(L"other"));

    // Removes the active value. The clashing one in the inactive store is left for the destructor
    // of RunValues.
    values.source.remove(*entry);
    WT_CHECK(!run.hasValue(L"QvTestEntry"));
}

WT_TEST(machine_run_keys_are_read_and_switched_in_their_registry_view)
{
    // The 32-bit view of this 64-bit program stands for the 64-bit view of a 32-bit one.
    CRunKeySource source(HKEY_LOCAL_MACHINE, L"Run", KEY_WOW64_32KEY);
    // Every access to this source's keys has to carry the flag. Without it a 64-bit program
    // reaches the 64-bit view, where the entry does not exist. Writing below HKEY_LOCAL_MACHINE
    // also normally needs administrator rights.
    const REGSAM view = KEY_WOW64_32KEY;
    qv::CRegistryKey::create(HKEY_LOCAL_MACHINE, source.activeKey(), KEY_READ | KEY_WRITE | view)
        .writeString(L"QvViewEntry", L"C:\\view\\tool.exe");
    AutorunEntries entries;
    source.scan(entries);
    AutorunEntry* entry = findEntry(entries, L"QvViewEntry");
    WT_REQUIRE(entry != nullptr);
    // The suffix tells this key from the one of the same path in the other view.
    WT_CHECK_EQ(
        entry->record.detail1.str(),
        std::wstring(
            L"HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Run (32-bit)"));
    // A source without the flag reads this program's own view and must not find the entry.
    AutorunEntries ownView;
    CRunKeySource(HKEY_LOCAL_MACHINE, L"Run").scan(ownView);
    WT_CHECK(findEntry(ownView, L"QvViewEntry") == nullptr);

    source.toggle(*entry);
    // The inactive store lies in the same view as the Run key: the value is found with the flag
    // and not without it.
    WT_CHECK(qv::CRegistryKey::open(HKEY_LOCAL_MACHINE, source.disabledKey(), KEY_READ | view)
                 .hasValue(L"QvViewEntry"));
    WT_CHECK(!qv::CRegistryKey::open(HKEY_LOCAL_MACHINE, source.disabledKey(), KEY_READ)
                  .hasValue(L"QvViewEntry"));
    // The entry is inactive here, so this removes it from the store. The new scan covers both
    // places.
    source.remove(*entry);
    AutorunEntries after;
    source.scan(after);
    WT_CHECK(findEntry(after, L"QvViewEntry") == nullptr);
    // RegDeleteTreeW has no parameter for the view. The parent is therefore opened in the right
    // one and the tree deleted relative to that handle.
    const qv::CRegistryKey product =
        qv::CRegistryKey::open(HKEY_LOCAL_MACHINE, L"Software\\Pendravel", KEY_ALL_ACCESS | view);
    RegDeleteTreeW(product.handle(), L"Bootvane");
}

// Gives an empty text on success and otherwise the step that failed, so that a failing comparison
// shows the reason. COM must be initialised on the calling thread.
std::wstring createShortcut(const std::wstring& path, const std::wstring& target,
                            const wchar_t* arguments)
{
    IShellLinkW* link = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(&link))))
        return L"no shell link";
    link->SetPath(target.c_str());
    link->SetArguments(arguments);
    IPersistFile* file = nullptr;
    // Starts as a failure, so a link object without IPersistFile is also reported as "not saved".
    HRESULT saved = E_FAIL;
    if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
        saved = file->Save(path.c_str(), TRUE);
        file->Release();
    }
    link->Release();
    return SUCCEEDED(saved) ? L"" : L"not saved";
}

// Uses the real startup folder with three files: a batch file that is switched and removed, a
// hidden one that must not be listed, and a shortcut that must be shown by its target.
WT_TEST(startup_folder_files_move_to_the_inactive_folder_and_back)
{
    // createShortcut needs COM on this thread; CoUninitialize at the end is the counterpart.
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    CStartupFolderSource source(false);
    const std::wstring active = source.activeFolder();
    // With an empty folder the names below would be relative and the files would land in the
    // current folder.
    WT_REQUIRE(!active.empty());
    const std::wstring batch = active + L"qvtest tool.bat";
    const std::wstring hidden = active + L"qvtest hidden.bat";
    const std::wstring shortcut = active + L"qvtest shortcut.lnk";
    tooltest::writeFile(batch, "@echo off\r\n");
    tooltest::writeFile(hidden, "@echo off\r\n");
    SetFileAttributesW(hidden.c_str(), FILE_ATTRIBUTE_HIDDEN);
    WT_CHECK_EQ(createShortcut(shortcut, systemFile(L"notepad.exe"), L"/a b"), std::wstring());

    AutorunEntries entries;
    source.scan(entries);
    WT_CHECK(findEntry(entries, L"qvtest hidden.bat") == nullptr);
    AutorunEntry* entry = findEntry(entries, L"qvtest tool.bat");
    WT_REQUIRE(entry != nullptr);
    WT_CHECK(entry->record.enabled && entry->record.fileExists);
    // The blank in the name is why the command is quoted, while detail3 holds the bare path.
    WT_CHECK_EQ(entry->record.command.str(), L"\"" + batch + L"\"");
    WT_CHECK_EQ(entry->record.detail3.str(), batch);
    WT_CHECK_EQ(static_cast<int>(entry->record.kind), static_cast<int>(qv::kAutorunStartupFolder));
    const AutorunEntry* link = findEntry(entries, L"qvtest shortcut.lnk");
    WT_REQUIRE(link != nullptr);
    // For a shortcut detail3 is the target and not the .lnk file, and the command is the quoted
    // target followed by the link's arguments.
    WT_CHECK(qv::equalsIgnoreAsciiCase(link->record.detail3.view(), systemFile(L"notepad.exe")));
    WT_CHECK(link->record.command.view().ends_with(L"notepad.exe\" /a b"));

    // Switching moves the file itself: it leaves the active folder and appears under the same name
    // in the inactive one.
    source.toggle(*entry);
    WT_CHECK(!entry->record.enabled);
    WT_CHECK(!qv::fileExists(batch));
    WT_CHECK(qv::fileExists(source.disabledFolder() + L"qvtest tool.bat"));
    source.toggle(*entry);
    WT_CHECK(entry->record.enabled && qv::fileExists(batch));

    source.remove(*entry);
    WT_CHECK(!qv::fileExists(batch));
    DeleteFileW(shortcut.c_str());
    SetFileAttributesW(hidden.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(hidden.c_str());
    CoUninitialize();
}

WT_TEST(win_ini_programs_move_between_the_lists)
{
    // Reads a list back through the profile functions, independently of the source under test. A
    // missing key gives an empty text.
    const auto list = [](const wchar_t* key) {
        wchar_t text[512] = {};
        GetProfileStringW(L"windows", key, L"", text, 512);
        return std::wstring(text);
    };
    // Replaces the whole load list, so the comparisons below can expect exactly these two
    // programs.
    WriteProfileStringW(L"windows", L"load", L"C:\\qvtest\\first.exe qvsecond.exe");
    CWinIniSource source;
    AutorunEntries entries;
    source.scan(entries);
    AutorunEntry* first = findEntry(entries, L"first.exe");
    AutorunEntry* second = findEntry(entries, L"qvsecond.exe");
    WT_REQUIRE(first != nullptr && second != nullptr);
    // The entry is named by the file name alone, while the command keeps the path as written in
    // the list.
    WT_CHECK_EQ(first->record.command.str(), std::wstring(L"C:\\qvtest\\first.exe"));
    WT_CHECK_EQ(first->record.detail1.str(), std::wstring(L"win.ini [windows] load"));

    // The program moves from "load" to "bootvane-load" and back. It was the last in the list, so
    // the original text comes out again.
    source.toggle(*second);
    WT_CHECK(!second->record.enabled);
    WT_CHECK_EQ(list(L"load"), std::wstring(L"C:\\qvtest\\first.exe"));
    WT_CHECK_EQ(list(L"bootvane-load"), std::wstring(L"qvsecond.exe"));
    source.toggle(*second);
    WT_CHECK_EQ(list(L"load"), std::wstring(L"C:\\qvtest\\first.exe qvsecond.exe"));
    WT_CHECK_EQ(list(L"bootvane-load"), std::wstring());

    source.remove(*first);
    WT_CHECK_EQ(list(L"load"), std::wstring(L"qvsecond.exe"));
    WriteProfileStringW(L"windows", L"load", L"");
}

// Reads the real places of the machine, whose entries are not known, so only what holds for any
// count is checked: success, a null item just past the end and the refusal of a null record.
WT_TEST(library_lists_the_system_entries)
{
    qv::IAutoruns* autoruns = qv::getAutoruns();
    WT_CHECK(SUCCEEDED(autoruns->Refresh(true)));
    WT_CHECK(autoruns->GetCount() >= 0);
    WT_CHECK(autoruns->GetItem(autoruns->GetCount()) == nullptr);
    WT_CHECK_EQ(autoruns->Remove(nullptr), E_INVALIDARG);
    WT_CHECK_EQ(autoruns->Refresh(false), S_OK);
}

} // namespace
