// Reading the uninstall entries: fields of both roots, entries left out, updates, dates, sizes,
// categories and icons, and the list's own operations.
#include "tests/tools/common/ToolTestSupport.h"
#include "tests/tools/purgalink/TestEntries.h"
#include "tools/purgalink/CUninstallItem.h"
#include "tools/purgalink/CUninstalls.h"
#include "tools/purgalink/SpywareList.h"
#include "tools/common/TextConvert.h"
#include "tools/common/TQvRef.h"
#include "tests/windows/WinTest.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>

namespace {

using purgalink::IUninstallItem;
using purgatest::Value;

// Writes sample uninstall entries to the registry, lets CUninstalls read them and checks what the
// resulting items report. Apart from the check of the built-in name list, a test creates its
// entries through CTestEntries first and calls loadedList() afterwards, because Reload() reads the
// registry as it is at that moment. Entries are found again by the key name that create()
// returned, since the list also holds the programs installed on the machine. The larger tests are
// tables: rows become entries, one load serves the whole table, and results are compared by row
// index. The language text supplies "Not known", which the tables expect for a missing date or
// size.
constexpr const wchar_t* kEntriesLanguageText = L"[Strings]\nuPurgalo001=Not known\n";
/// 31 December 2007 in days since 30 December 1899.
constexpr double kLastDayOf2007 = 39447;
/// A date that depends on the order of the user's date format.
constexpr double kNotChecked = -1;

// Starts the services with this file's language text before the list is made, then fills the list
// from the registry. Entries created after this call are not in the returned list.
qv::TQvRef<purgalink::CUninstalls> loadedList()
{
    purgatest::startServices(kEntriesLanguageText);
    qv::TQvRef<purgalink::CUninstalls> list(new purgalink::CUninstalls());
    // Comparing with S_OK, not with SUCCEEDED, also rejects other success codes such as S_FALSE.
    WT_REQUIRE(list->Reload() == S_OK);
    return list;
}

/// The one entry of `keyName`, or null when it was left out.
IUninstallItem* onlyEntry(purgalink::IUninstalls& list, const std::wstring& keyName)
{
    // Both roots are searched, so a key name used under two roots would give two entries and fail
    // the check below. Tests that expect two call entriesNamed() themselves.
    const auto found = purgatest::entriesNamed(list, keyName);
    WT_CHECK(found.size() <= 1);
    // The callers do not release this pointer and use it while their list is still alive.
    return found.empty() ? nullptr : found.front();
}

// Builds the expected date text at run time, because it depends on the user's regional settings.
// With a US format 31 December 2007 is first 12/31/2007 and then 12.31.2007; a format that already
// uses dots stays as it is.
std::wstring shortDate(WORD year, WORD month, WORD day)
{
    // The day of the week may stay zero: GetDateFormatW works it out from the date.
    SYSTEMTIME date{};
    date.wYear = year;
    date.wMonth = month;
    date.wDay = day;
    wchar_t text[64] = {};
    GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &date, nullptr, text, 64);
    std::wstring result = text;
    std::replace(result.begin(), result.end(), L'/', L'.');
    return result;
}

// Moves the last access time of a folder into the past, so that a test can decide whether a
// program counts as rarely used.
void setLastAccess(const std::wstring& folder, int daysAgo)
{
    // A folder can be opened as a handle only with FILE_FLAG_BACKUP_SEMANTICS, and SetFileTime
    // needs the right to write attributes.
    const HANDLE handle =
        CreateFileW(folder.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    WT_REQUIRE(handle != INVALID_HANDLE_VALUE);
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    // The two halves of a FILETIME are joined into one 64-bit number, so that the subtraction can
    // borrow from the high half.
    ULARGE_INTEGER time{};
    time.LowPart = now.dwLowDateTime;
    time.HighPart = now.dwHighDateTime;
    // FILETIME counts steps of 100 nanoseconds: 86,400 seconds times 10,000,000 make
    // 864,000,000,000 steps a day. Sixty days are 51,840,000,000,000 steps.
    time.QuadPart -= static_cast<ULONGLONG>(daysAgo) * 864000000000ULL;
    const FILETIME access{time.LowPart, time.HighPart};
    // The null arguments leave the creation and last write times unchanged.
    WT_CHECK(SetFileTime(handle, nullptr, &access, nullptr));
    CloseHandle(handle);
}

// Puts the same key name under both roots, with every value filled in for the user and two for the
// machine, and expects two separate entries instead of one merged or hidden one.
WT_TEST(entries_of_both_roots_load_with_their_fields)
{
    purgatest::CTestEntries entries;
    const std::vector<Value> full{
        {L"DisplayName", L"Sample Editor"},
        {L"Publisher", L"Sample Works"},
        {L"DisplayVersion", L"2.5.1"},
        {L"EstimatedSize", DWORD{1500}},
        {L"HelpLink", L"https://help.sample.example/"},
        {L"HelpTelephone", L"+1 555 0100"},
        {L"InstallDate", L"20071231"},
        {L"InstallLocation", L"%ProgramFiles%\\Sample Editor", REG_EXPAND_SZ},
        {L"ModifyPath", L"C:\\Sample\\setup.exe /modify"},
        {L"UninstallString", L"C:\\Sample\\setup.exe /remove"},
        {L"Contact", L"Support desk"},
        {L"Comments", L"A sample"},
        {L"InstallSource", L"D:\\Setup\\"},
        {L"UrlInfoAbout", L"https://sample.example/"},
        {L"UrlInfoUpdate", L"https://sample.example/update"},
        {L"ProductID", L"12345-OEM"},
        {L"Readme", L"C:\\Sample\\readme.txt"},
    };
    const std::wstring name = entries.create(HKEY_CURRENT_USER, L"Both", full);
    // The returned name is dropped because it equals the one above: it is made from the test's
    // prefix and "Both", without the root.
    entries.create(HKEY_LOCAL_MACHINE, L"Both",
                   {{L"DisplayName", L"Sample Editor"}, {L"Publisher", L"Machine"}});

    const auto list = loadedList();
    const auto found = purgatest::entriesNamed(*list.get(), name);
    // Guards the access to both elements below.
    WT_REQUIRE(found.size() == 2);
    // The user's entries come first.
    IUninstallItem& user = *found[0];
    // The display names are equal, so the publisher is what tells the two entries apart.
    WT_CHECK_EQ(found[1]->GetPublisher().str(), std::wstring(L"Machine"));
    WT_CHECK_EQ(user.GetKeyName().str(), name);
    WT_CHECK_EQ(user.GetDisplayName().str(), std::wstring(L"Sample Editor"));
    WT_CHECK_EQ(user.GetPublisher().str(), std::wstring(L"Sample Works"));
    WT_CHECK_EQ(user.GetDisplayVersion().str(), std::wstring(L"2.5.1"));
    WT_CHECK_EQ(user.GetEstimatedSize(), 1500);
    // The stored size is in kilobytes: 1500 / 1024 = 1.4648, shown with two decimals as 1.46 MB.
    WT_CHECK_EQ(user.GetSizeText().str(), std::wstring(L"1.46 MB"));
    WT_CHECK_EQ(user.GetHelpLink().str(), std::wstring(L"https://help.sample.example/"));
    WT_CHECK_EQ(user.GetHelpTelephone().str(), std::wstring(L"+1 555 0100"));
    WT_CHECK_EQ(user.GetInstallDateText().str(), shortDate(2007, 12, 31));
    WT_CHECK_EQ(user.GetInstallDate(), kLastDayOf2007);
    // Kept as stored, not expanded.
    WT_CHECK_EQ(user.GetInstallLocation().str(), std::wstring(L"%ProgramFiles%\\Sample Editor"));
    WT_CHECK_EQ(user.GetModifyPath().str(), std::wstring(L"C:\\Sample\\setup.exe /modify"));
    WT_CHECK_EQ(user.GetUninstallString().str(), std::wstring(L"C:\\Sample\\setup.exe /remove"));
    WT_CHECK_EQ(user.GetContact().str(), std::wstring(L"Support desk"));
    WT_CHECK_EQ(user.GetComments().str(), std::wstring(L"A sample"));
    WT_CHECK_EQ(user.GetInstallSource().str(), std::wstring(L"D:\\Setup\\"));
    WT_CHECK_EQ(user.GetUrlInfoAbout().str(), std::wstring(L"https://sample.example/"));
    WT_CHECK_EQ(user.GetUrlInfoUpdate().str(), std::wstring(L"https://sample.example/update"));
    WT_CHECK_EQ(user.GetProductID().str(), std::wstring(L"12345-OEM"));
    WT_CHECK_EQ(user.GetReadme().str(), std::wstring(L"C:\\Sample\\readme.txt"));
    // This text is empty here, not the "Not known" that a missing date or size gives.
    WT_CHECK_EQ(user.GetReservedText().str(), std::wstring());
    WT_CHECK(!user.IsSystemComponent());
    WT_CHECK(!user.IsUpdate());
    WT_CHECK_EQ(static_cast<int>(user.GetCategory()), static_cast<int>(purgalink::kCategoryOther));
}

// Under HKEY_LOCAL_MACHINE the 32-bit and the 64-bit registry view can hold different keys of the
// same name. The test checks which copy is listed and that Remove() goes back to the view the
// entry was read from.
WT_TEST(machine_entries_of_both_registry_views_are_listed_once_and_removed_from_their_view)
{
    purgatest::CTestEntries entries;
    const std::wstring only32 = entries.create(HKEY_LOCAL_MACHINE, L"Only32",
                                               {{L"DisplayName", L"Thirty-two"}}, KEY_WOW64_32KEY);
    // The publishers "64" and "32" mark the two copies, so the list shows by its publisher which
    // one it took.
    const std::wstring both =
        entries.create(HKEY_LOCAL_MACHINE, L"Both",
                       {{L"DisplayName", L"Both"}, {L"Publisher", L"64"}}, KEY_WOW64_64KEY);
    entries.create(HKEY_LOCAL_MACHINE, L"Both", {{L"DisplayName", L"Both"}, {L"Publisher", L"32"}},
                   KEY_WOW64_32KEY);

    const auto list = loadedList();
    const auto found32 = purgatest::entriesNamed(*list.get(), only32);
    WT_REQUIRE(found32.size() == 1);
    WT_CHECK_EQ(found32[0]->GetDisplayName().str(), std::wstring(L"Thirty-two"));
    // A key name of both views once, from the 64-bit view.
    const auto foundBoth = purgatest::entriesNamed(*list.get(), both);
    WT_REQUIRE(foundBoth.size() == 1);
    WT_CHECK_EQ(foundBoth[0]->GetPublisher().str(), std::wstring(L"64"));

    // This key exists in the 32-bit view alone, so a removal that looked in the 64-bit view would
    // leave it behind.
    WT_CHECK(found32[0]->Remove() == S_OK);
    WT_CHECK(!purgatest::CTestEntries::entryExists(HKEY_LOCAL_MACHINE, only32, KEY_WOW64_32KEY));
    WT_CHECK(foundBoth[0]->Remove() == S_OK);
    WT_CHECK(!purgatest::CTestEntries::entryExists(HKEY_LOCAL_MACHINE, both, KEY_WOW64_64KEY));
    // The copy that was not listed has to survive; a removal by key name in both views would fail
    // here.
    WT_CHECK(purgatest::CTestEntries::entryExists(HKEY_LOCAL_MACHINE, both, KEY_WOW64_32KEY));
}

// Loads accepted and rejected entries together and checks for each row whether its key name is in
// the list.
WT_TEST(system_components_and_entries_without_a_display_name_are_left_out)
{
    struct Case
    {
        const wchar_t* name;
        std::vector<Value> values;
        bool listed;
    };
    // The value types matter as much as the values. SystemComponent hides an entry when it is a
    // nonzero number, so 0 and the text "1" do not. DisplayName must be text that is not empty:
    // the number 7 does not count as a name, while expandable text does.
    const Case cases[] = {
        {L"Plain", {{L"DisplayName", L"Plain"}}, true},
        {L"Component", {{L"DisplayName", L"Component"}, {L"SystemComponent", DWORD{1}}}, false},
        {L"NoComponent", {{L"DisplayName", L"No component"}, {L"SystemComponent", DWORD{0}}}, true},
        {L"ComponentText",
         {{L"DisplayName", L"Component as text"}, {L"SystemComponent", L"1"}},
         true},
        {L"Nameless", {{L"Publisher", L"Nobody"}, {L"UninstallString", L"C:\\x.exe"}}, false},
        {L"EmptyName", {{L"DisplayName", L""}}, false},
        {L"NumberName", {{L"DisplayName", DWORD{7}}}, false},
        {L"Expandable", {{L"DisplayName", L"%Expandable%", REG_EXPAND_SZ}}, true},
    };
    purgatest::CTestEntries entries;
    // Runs parallel to the table: names[i] is the full key name of cases[i].
    std::vector<std::wstring> names;
    for (const Case& test : cases)
        names.push_back(entries.create(HKEY_LOCAL_MACHINE, test.name, test.values));
    const auto list = loadedList();
    for (size_t i = 0; i < std::size(cases); ++i) {
        WT_TRACE(wintest::utf8(cases[i].name));
        WT_CHECK_EQ(onlyEntry(*list.get(), names[i]) != nullptr, cases[i].listed);
    }
}

// Varies one registry value per row and checks the update flag, date and size together, so a row
// also shows that its value leaves the other fields alone.
WT_TEST(updates_dates_and_sizes_are_read_from_their_values)
{
    struct Case
    {
        const wchar_t* name;
        std::vector<Value> values;
        bool update;
        std::optional<std::wstring> dateText; // none: as shortDate(2007, 12, 31)
        double date;                          // days, or kNotChecked
        int32_t size;
        const wchar_t* sizeText;
    };
    // ReleaseType is compared without regard to letter case, and a service pack is no update.
    // Eight digits that form a real date are reformatted; 20071331 has month 13 and stays as
    // stored with the number 0. An empty date stays empty instead of becoming "Not known". The
    // size 0xFFFFFFFF is limited to INT32_MAX, 2,147,483,647 KB, which rounds to 2.00 TB; read as
    // a signed number it would be -1.
    const Case cases[] = {
        {L"SecurityUpdate",
         {{L"ReleaseType", L"Security Update"}},
         true,
         L"Not known",
         0,
         0,
         L"Not known"},
        {L"Hotfix", {{L"ReleaseType", L"HOTFIX"}}, true, L"Not known", 0, 0, L"Not known"},
        {L"ServicePack",
         {{L"ReleaseType", L"Service Pack"}},
         false,
         L"Not known",
         0,
         0,
         L"Not known"},
        {L"TerminalServer", {{L"TSAware", DWORD{1}}}, true, L"Not known", 0, 0, L"Not known"},
        {L"TerminalServerOff", {{L"TSAware", DWORD{0}}}, false, L"Not known", 0, 0, L"Not known"},
        {L"Date",
         {{L"InstallDate", L"20071231"}},
         false,
         std::nullopt,
         kLastDayOf2007,
         0,
         L"Not known"},
        {L"DateWithHyphens",
         {{L"InstallDate", L"2007-12-31"}},
         false,
         L"2007-12-31",
         0,
         0,
         L"Not known"},
        {L"NoDay", {{L"InstallDate", L"20071331"}}, false, L"20071331", 0, 0, L"Not known"},
        {L"Letters", {{L"InstallDate", L"2007Dec1"}}, false, L"2007Dec1", 0, 0, L"Not known"},
        {L"Slashes",
         {{L"InstallDate", L"2007/1/2"}},
         false,
         L"2007.1.2",
         kNotChecked,
         0,
         L"Not known"},
        {L"EmptyDate", {{L"InstallDate", L""}}, false, L"", 0, 0, L"Not known"},
        {L"Kilobytes", {{L"EstimatedSize", DWORD{1}}}, false, L"Not known", 0, 1, L"1.00 KB"},
        {L"SizeAsText", {{L"EstimatedSize", L"1500"}}, false, L"Not known", 0, 0, L"Not known"},
        {L"HugeSize",
         {{L"EstimatedSize", DWORD{0xFFFFFFFF}}},
         false,
         L"Not known",
         0,
         INT32_MAX,
         L"2.00 TB"},
    };
    purgatest::CTestEntries entries;
    std::vector<std::wstring> names;
    for (const Case& test : cases) {
        std::vector<Value> values = test.values;
        // Without a display name the entry would be left out of the list, whatever the row tests.
        // The table is const, so the name goes into a copy.
        values.push_back({L"DisplayName", std::wstring(L"Entry ") + test.name});
        names.push_back(entries.create(HKEY_CURRENT_USER, test.name, values));
    }
    const auto list = loadedList();
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& test = cases[i];
        WT_TRACE(wintest::utf8(test.name));
        IUninstallItem* entry = onlyEntry(*list.get(), names[i]);
        WT_REQUIRE(entry != nullptr);
        WT_CHECK_EQ(entry->IsUpdate(), test.update);
        // The rows with no text expect the user's own date format, which cannot be written as a
        // literal.
        WT_CHECK_EQ(entry->GetInstallDateText().str(),
                    test.dateText.value_or(shortDate(2007, 12, 31)));
        // Comparing doubles with == is exact here, because the expected dates are whole numbers of
        // days.
        if (test.date != kNotChecked)
            WT_CHECK_EQ(entry->GetInstallDate(), test.date);
        WT_CHECK_EQ(entry->GetEstimatedSize(), test.size);
        WT_CHECK_EQ(entry->GetSizeText().str(), std::wstring(test.sizeText));
    }
}

// Checks which category wins when several could apply, and where the limits for size and last use
// lie.
WT_TEST(categories_follow_name_publisher_size_and_last_use)
{
    tooltest::CTempFolder oldFolder;
    tooltest::CTempFolder recentFolder;
    // The times are set before the list is loaded. The limit for rarely used programs lies
    // somewhere between these 5 and 60 days.
    setLastAccess(oldFolder.path(), 60);
    setLastAccess(recentFolder.path(), 5);
    struct Case
    {
        const wchar_t* name;
        std::vector<Value> values;
        purgalink::UninstallCategory category;
        // Whether a last access date above zero is expected, which in this table needs an install
        // folder that exists.
        bool accessRead;
    };
    // The rows show the order of precedence: a listed name beats the publisher Microsoft, and that
    // publisher beats a size of 90000 KB. Listed names are found inside a longer name and in any
    // letter case. Large begins above 20000 KB, so 20001 is large and 20000 is not. Quotes around
    // an install folder are ignored. "Old" must stay the seventh row, because the end of the test
    // reads names[6].
    const Case cases[] = {
        {L"Kazaa",
         {{L"DisplayName", L"Kazaa Media Desktop"}, {L"Publisher", L"Microsoft Corporation"}},
         purgalink::kCategoryDangerous,
         false},
        {L"LowerCase",
         {{L"DisplayName", L"my limewire pro"}},
         purgalink::kCategoryDangerous,
         false},
        {L"DomainClient",
         {{L"DisplayName", L"Toolbarhub.net Client 2"}},
         purgalink::kCategoryDangerous,
         false},
        {L"Microsoft",
         {{L"DisplayName", L"Office Helper"},
          {L"Publisher", L"MICROSOFT Corp."},
          {L"EstimatedSize", DWORD{90000}}},
         purgalink::kCategoryMicrosoft,
         false},
        {L"Large",
         {{L"DisplayName", L"Big Game"}, {L"EstimatedSize", DWORD{20001}}},
         purgalink::kCategoryLarge,
         false},
        {L"NotLarge",
         {{L"DisplayName", L"Twenty"}, {L"EstimatedSize", DWORD{20000}}},
         purgalink::kCategoryOther,
         false},
        {L"Old",
         {{L"DisplayName", L"Old Tool"}, {L"InstallLocation", oldFolder.path()}},
         purgalink::kCategoryRarelyUsed,
         true},
        {L"OldQuoted",
         {{L"DisplayName", L"Old Quoted"}, {L"InstallLocation", L"\"" + oldFolder.path() + L"\""}},
         purgalink::kCategoryRarelyUsed,
         true},
        {L"Recent",
         {{L"DisplayName", L"Recent Tool"}, {L"InstallLocation", recentFolder.path()}},
         purgalink::kCategoryOther,
         true},
        // A folder whose last access cannot be read is not taken for rarely used.
        {L"Missing",
         {{L"DisplayName", L"Lost Tool"}, {L"InstallLocation", recentFolder.path() + L"gone\\"}},
         purgalink::kCategoryOther,
         false},
    };
    purgatest::CTestEntries entries;
    std::vector<std::wstring> names;
    for (const Case& test : cases)
        names.push_back(entries.create(HKEY_CURRENT_USER, test.name, test.values));
    const auto list = loadedList();
    for (size_t i = 0; i < std::size(cases); ++i) {
        WT_TRACE(wintest::utf8(cases[i].name));
        IUninstallItem* entry = onlyEntry(*list.get(), names[i]);
        WT_REQUIRE(entry != nullptr);
        WT_CHECK_EQ(static_cast<int>(entry->GetCategory()), static_cast<int>(cases[i].category));
        WT_CHECK_EQ(entry->GetLastAccessDate() > 0, cases[i].accessRead);
    }
    // The last access in local time, in days.
    IUninstallItem* old = onlyEntry(*list.get(), names[6]);
    FILETIME nowUtc;
    GetSystemTimeAsFileTime(&nowUtc);
    FILETIME nowLocal;
    // Uses the time zone offset in force now, not the one of sixty days ago.
    FileTimeToLocalFileTime(&nowUtc, &nowLocal);
    ULARGE_INTEGER local{};
    local.LowPart = nowLocal.dwLowDateTime;
    local.HighPart = nowLocal.dwHighDateTime;
    // Dividing by the steps in a day gives days since 1 January 1601. From there to 30 December
    // 1899 are 109205 days, so subtracting them gives the day count used by the entries.
    const double localNow = static_cast<double>(local.QuadPart) / 864000000000.0 - 109205.0;
    // The tolerance of 0.01 days is about 14 minutes and covers the time between setting the
    // folder's date and this line.
    WT_CHECK(std::fabs(localNow - 60 - old->GetLastAccessDate()) < 0.01);
}

// The installer's product keys and the uninstall entries are separate; the product code links
// them, as it stands both in the uninstall command and in the icon's path.
WT_TEST(installer_products_take_their_product_icon)
{
    purgatest::CTestEntries entries;
    // The process ID makes the code differ between test processes that run at the same time.
    // Adding it to 100000000000 keeps the last group at twelve digits: ID 4242 gives 100000004242.
    const std::wstring code = L"{5A1D0C3E-7B2F-4C11-9E0D-"
        + std::to_wstring(100000000000ULL + GetCurrentProcessId()) + L"}";
    const std::wstring icon = L"C:\\Windows\\Installer\\" + code + L"\\product.ico";
    entries.createProductIcon(L"Packed", icon);
    entries.createProductIcon(L"NoIcon", std::nullopt);
    const std::wstring program = tooltest::buildFolder() + L"qvfakeuninstaller.exe";
    struct Case
    {
        const wchar_t* name;
        std::wstring uninstall;
        std::wstring displayIcon;
        std::wstring expected;
    };
    // An empty expected text means that no icon is found. The "Unclosed" row has a brace without
    // its partner and gets none. The "OwnIcon" row shows that the stored DisplayIcon is passed
    // over for the uninstaller's program.
    const Case cases[] = {
        {L"Installer", L"MsiExec.exe /X" + code, L"", icon},
        // Product codes are matched in their letter case.
        {L"LowerCaseCode", L"MsiExec.exe /X" + qv::asciiLower(code), L"", L""},
        {L"UnknownProduct", L"MsiExec.exe /X{00000000-0000-0000-0000-000000000000}", L"", L""},
        {L"Unclosed", L"MsiExec.exe /X{5A1D0C3E", L"", L""},
        // Without a product code, or with an icon of its own, the uninstaller's program is taken.
        {L"Program", L"\"" + program + L"\" /remove", L"", program},
        {L"OwnIcon", L"\"" + program + L"\" /remove", L"C:\\Elsewhere\\app.exe,2", program},
        {L"NoUninstaller", L"", L"", L""},
    };
    std::vector<std::wstring> names;
    for (const Case& test : cases) {
        std::vector<Value> values{{L"DisplayName", std::wstring(L"Icon ") + test.name}};
        // An empty text in the table stands for a value that is not written at all, not for one
        // that is written empty.
        if (!test.uninstall.empty())
            values.push_back({L"UninstallString", test.uninstall});
        if (!test.displayIcon.empty())
            values.push_back({L"DisplayIcon", test.displayIcon});
        names.push_back(entries.create(HKEY_LOCAL_MACHINE, test.name, values));
    }
    const auto list = loadedList();
    const auto& lines = list->productIcons();
    WT_CHECK(std::find(lines.begin(), lines.end(), icon) != lines.end());
    // A product without an icon keeps its key name.
    WT_CHECK(std::find(lines.begin(), lines.end(), entries.prefix() + L"NoIcon") != lines.end());
    for (size_t i = 0; i < std::size(cases); ++i) {
        WT_TRACE(wintest::utf8(cases[i].name));
        IUninstallItem* entry = onlyEntry(*list.get(), names[i]);
        WT_REQUIRE(entry != nullptr);
        // Both sides are lowered because letter case makes no difference in a Windows path.
        WT_CHECK_EQ(qv::asciiLower(entry->GetDisplayIcon().view()),
                    qv::asciiLower(cases[i].expected));
    }
}

WT_TEST(spyware_names_are_sorted_and_complete)
{
    const auto& names = purgalink::spywareNames();
    WT_CHECK_EQ(names.size(), size_t{38});
    WT_CHECK(std::is_sorted(names.begin(), names.end(),
                            [](const std::wstring& a, const std::wstring& b) {
                                // A plain comparison would put capital Z (90) before small a (97),
                                // so both names are lowered first.
                                return qv::asciiLower(a) < qv::asciiLower(b);
                            }));
    // This also fails when the name is missing, because find() then returns end().
    WT_CHECK(std::find(names.begin(), names.end(), L"180Solutions") == names.begin());
    WT_CHECK(std::count_if(names.begin(), names.end(),
                           [](const std::wstring& name) { return name.ends_with(L".net Client"); })
             == 1);
}

// Checks indexes outside the list for reading and deleting, then the reference that GetItem()
// gives to its caller.
WT_TEST(list_hands_out_entries_with_a_reference_and_deletes_in_range)
{
    purgatest::CTestEntries entries;
    for (const wchar_t* name : {L"One", L"Two"})
        entries.create(HKEY_CURRENT_USER, name, {{L"DisplayName", name}});
    const auto list = loadedList();
    const int count = list->GetCount();
    WT_REQUIRE(count >= 2);
    for (const int index : {-1, count, INT_MAX, INT_MIN}) {
        WT_TRACE(std::to_string(index));
        // A pointer that is neither null nor valid shows that GetItem() itself writes the null.
        IUninstallItem* item = reinterpret_cast<IUninstallItem*>(1);
        list->GetItem(index, &item);
        WT_CHECK(item == nullptr);
    }

    IUninstallItem* first = nullptr;
    list->GetItem(0, &first);
    WT_REQUIRE(first != nullptr);
    // Copied into a string of its own, to compare with after the entry has left the list.
    const std::wstring firstName = first->GetKeyName().str();
    list->Delete(count);
    list->Delete(-1);
    WT_CHECK_EQ(list->GetCount(), count);
    list->Delete(0);
    WT_CHECK_EQ(list->GetCount(), count - 1);
    // The caller's reference keeps the deleted entry alive.
    WT_CHECK_EQ(first->GetKeyName().str(), firstName);
    // Zero means that the caller held the last reference: Delete() gave up the list's own. The
    // pointer must not be used after this.
    WT_CHECK_EQ(first->Release(), ULONG{0});
    list->Clear();
    WT_CHECK_EQ(list->GetCount(), 0);
}

} // namespace
