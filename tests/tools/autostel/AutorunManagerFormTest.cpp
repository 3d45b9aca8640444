// The autorun window on a list of entries of its own: sections and placeholders, check marks and
// Apply, the check commands, removal, details of the program files, the shell commands and the
// stored section states.
#include "tests/tools/common/ToolTestSupport.h"
#include "tools/assistix/COptions.h"
#include "tools/autostel/CAutorunManagerForm.h"
#include "tools/autostel/CAutostelGlobals.h"
#include "tools/common/CButton.h"
#include "tools/common/CCheckBox.h"
#include "tools/common/CListView.h"
#include "tools/common/CStatusBar.h"
#include "tools/common/CRegistryKey.h"
#include "tools/common/CSharedGlobals.h"
#include "tools/common/CommandFileName.h"
#include "tools/common/TQvRef.h"
#include "tests/windows/WinTest.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using autostel::CAutorunManagerForm;

// A key for these tests alone; Window deletes it before and after use, so nothing carries over
// from one test to the next.
constexpr const wchar_t* kSettingsKey = L"Software\\Pendravel\\QvAutostelTest";

/// A list of entries kept in memory. Every rescan hands out new records and marks the old ones
/// stale, so that a record used after a rescan shows.
class CFakeAutoruns : public qv::IAutoruns
{
public:
    // An entry as it stands at its source. Records are copies taken by Refresh, so a change made
    // here by a test reaches the window with the next scan.
    struct Place
    {
        std::wstring name;
        std::wstring command;
        std::wstring detail2;
        // One of the library's kinds, or a number it doesn't define, such as the 9 of "Strange".
        uint8_t kind;
        bool enabled;
        // Makes ToggleEnabled answer E_ACCESSDENIED and leave the entry as it was.
        bool failsToToggle = false;
    };

    // After a Refresh, place i belongs to record i, and Remove and ToggleEnabled rely on that.
    // Tests that append places therefore refresh before anything else uses the list.
    std::vector<Place> places;
    /// GetItem answers null at these indexes of the list.
    std::vector<int> nullItems;
    // Names in the order the switches succeeded; refused attempts are left out.
    std::vector<std::wstring> toggled;
    int scans = 0;
    /// Lists the enabled places before the disabled ones, as places that move a switched-off
    /// entry elsewhere do.
    bool disabledLast = false;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** object) noexcept override
    {
        *object = nullptr;
        // The output is cleared before the refusal, as COM requires of a failed query.
        return E_NOINTERFACE;
    }
    // Constant counts: the list is a member of the test environment and ends with it, so
    // references must not delete it.
    ULONG STDMETHODCALLTYPE AddRef() noexcept override { return 2; }
    ULONG STDMETHODCALLTYPE Release() noexcept override { return 1; }

    int STDMETHODCALLTYPE GetCount() noexcept override
    {
        // Null entries are counted on top of the records: five places and one null give 6, which
        // is the number the status bar shows.
        return static_cast<int>(m_records.size() + nullItems.size());
    }
    const qv::AutorunRecord* STDMETHODCALLTYPE GetItem(int index) noexcept override
    {
        if (std::find(nullItems.begin(), nullItems.end(), index) != nullItems.end())
            return nullptr;
        // Positions in the list are turned into record numbers by subtracting the nulls in front.
        // With a null at 1, index 0 is record 0, index 2 is record 1 and index 5 is record 4.
        int record = index;
        for (int nullIndex : nullItems)
            record -= nullIndex < index ? 1 : 0;
        return record >= 0 && record < static_cast<int>(m_records.size())
            ? m_records[static_cast<size_t>(record)].get()
            : nullptr;
    }
    // Rebuilds all records from the places, so pointers the window got earlier turn stale even if
    // nothing changed.
    HRESULT STDMETHODCALLTYPE Refresh(bool) noexcept override
    {
        // Window::open waits for this count to rise, and tests use it to tell a rescan from a mere
        // refill.
        ++scans;
        retire();
        // Stable, so entries keep their order within the enabled and the disabled part. The places
        // themselves are rearranged, which keeps their indexes equal to those of the records.
        if (disabledLast)
            std::stable_partition(places.begin(), places.end(),
                                  [](const Place& place) { return place.enabled; });
        for (const Place& place : places) {
            auto record = std::make_unique<qv::AutorunRecord>();
            record->name = place.name;
            record->command = place.command;
            record->detail1 = L"place of " + place.name;
            record->detail2 = place.detail2;
            record->detail3 = qv::commandFileName(place.command);
            record->kind = place.kind;
            record->enabled = place.enabled;
            // Taken at the time of the scan: a file deleted later still counts as existing in this
            // record.
            record->fileExists =
                GetFileAttributesW(record->detail3.c_str()) != INVALID_FILE_ATTRIBUTES;
            // Records are held by pointer, so their addresses stay good while the vector grows.
            m_records.push_back(std::move(record));
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Remove(const qv::AutorunRecord* entry) noexcept override
    {
        // Entries are recognized by address, so a stale record or null is refused with
        // E_INVALIDARG.
        const size_t index = indexOf(entry);
        if (index == m_records.size())
            return E_INVALIDARG;
        // Place and record leave at the same index, which keeps the two lists in step without a
        // scan.
        places.erase(places.begin() + static_cast<std::ptrdiff_t>(index));
        m_records[index]->name = L"stale";
        m_stale.push_back(std::move(m_records[index]));
        m_records.erase(m_records.begin() + static_cast<std::ptrdiff_t>(index));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE ToggleEnabled(const qv::AutorunRecord* entry) noexcept override
    {
        const size_t index = indexOf(entry);
        if (index == m_records.size())
            return E_INVALIDARG;
        // Tested before anything is changed or noted, so a refused switch leaves no trace.
        if (places[index].failsToToggle)
            return E_ACCESSDENIED;
        toggled.push_back(places[index].name);
        places[index].enabled = !places[index].enabled;
        // The current record follows its place at once, so the window can see the new state
        // without a rescan.
        m_records[index]->enabled = places[index].enabled;
        return S_OK;
    }

private:
    // Gives the number of records when the entry isn't a current one; callers compare with that
    // before they index.
    size_t indexOf(const qv::AutorunRecord* entry) const
    {
        for (size_t i = 0; i < m_records.size(); ++i) {
            if (m_records[i].get() == entry)
                return i;
        }
        return m_records.size();
    }
    // Old records are renamed and kept, not freed. A window that holds on to one would then show
    // "stale", which fails a comparison, instead of reading freed memory.
    void retire()
    {
        for (auto& record : m_records) {
            record->name = L"stale";
            m_stale.push_back(std::move(record));
        }
        m_records.clear();
    }

    std::vector<std::unique_ptr<qv::AutorunRecord>> m_records;
    // Owns the retired records until the list itself is destroyed.
    std::vector<std::unique_ptr<qv::AutorunRecord>> m_stale;
};

/// The window's outside world, recorded: message boxes answered, shell commands only listed.
class CTestEnvironment : public autostel::CAutostelEnvironment
{
public:
    CFakeAutoruns entries;
    qv::TQvRef<qv::IOptions> settings;
    // The reply to every message box; tests set IDNO before a command to decline.
    int answer = IDYES;
    std::vector<std::wstring> messages;
    // Runs parallel to messages: flags at an index belong to the text at the same index.
    std::vector<UINT> messageFlags;
    std::vector<std::wstring> calls;

    // Settings exist from the start, so options() has an object to hand out; Window loads them
    // again once its key is prepared.
    CTestEnvironment() { loadSettings(); }

    /// Settings as the tool registers them, read from the test's key.
    void loadSettings()
    {
        // A new object each time, so that values held in memory by the previous one can't stand in
        // for what the registry holds.
        settings = qv::TQvRef<qv::IOptions>(new assistix::COptions());
        settings->SetLocation(HKEY_CURRENT_USER, kSettingsKey);
        settings->RegisterBool(autostel::kSkipBadSetting, true);
        settings->RegisterBool(autostel::kOnGuardSetting, false);
        for (const wchar_t* section : autostel::kSectionSettings)
            settings->RegisterBool(section, false);
        // Comes after the location and the registrations; stored values then replace the defaults,
        // true for skipping bad files and false for the rest.
        settings->Load();
    }

    // The environment keeps ownership and must outlive the window that uses this pointer.
    qv::IAutoruns* autoruns() override { return &entries; }
    qv::IOptions* options() override { return settings.get(); }
    std::wstring commandFileName(std::wstring_view command) override
    {
        // The same function fills detail3 of the records, so window and list agree on an entry's
        // program file.
        return qv::commandFileName(command);
    }
    int showMessage(std::wstring_view text, UINT flags) override
    {
        messages.emplace_back(text);
        messageFlags.push_back(flags);
        return answer;
    }
    void showFileProperties(HWND, const std::wstring& file) override
    {
        calls.push_back(L"properties " + file);
    }
    void openFolder(HWND, const std::wstring& folder) override
    {
        calls.push_back(L"folder " + folder);
    }
    void runProgram(const std::wstring& file) override { calls.push_back(L"run " + file); }
    void openWebAddress(const std::wstring& address) override
    {
        calls.push_back(L"web " + address);
    }

protected:
    // The key itself comes back in place of a translation; the tests expect the built-in English
    // texts.
    std::wstring localizedText(const wchar_t* key) override { return key; }
};

/// Program files of the entries: one with a version resource, a batch file, and one that is missing.
struct Files
{
    // Declared first because the paths below are built from it while the members are initialized
    // in order.
    tooltest::CTempFolder folder;
    std::wstring tool = folder.path() + L"tool.exe";
    std::wstring batch = folder.path() + L"plain.bat";
    // Just a path; the file is not created.
    std::wstring missing = folder.path() + L"gone.exe";

    Files()
    {
        CopyFileW((tooltest::buildFolder() + L"qvversioned.dll").c_str(), tool.c_str(), FALSE);
        tooltest::writeFile(batch, "@echo off\r\n");
    }
};

/// The entries the window tests start from, in the library's order.
std::vector<CFakeAutoruns::Place> standardPlaces(const Files& files)
{
    // Registry entries come before the startup folder's here, the reverse of the window's order,
    // so sorting into sections shows. Quoted, plain and argument-bearing commands are mixed, and
    // the dashes at the end of detail2 test its trimming.
    return {
        {L"Helper", files.batch + L" /x", L"Current user", qv::kAutorunRegistry, true},
        {L"Tool.exe", L"\"" + files.tool + L"\"", L"Current user", qv::kAutorunStartupFolder, true},
        {L"Gone.exe", files.missing + L" -q", L"abc-", qv::kAutorunRegistry, false},
        {L"Strange", files.batch, L"x", 9, true},
        {L"Old", files.batch, L"abc--", qv::kAutorunAutoexecBat, false},
    };
}

/// The window shown on the entries, after its first scan.
struct Window
{
    // Files and environment are declared before the form that depends on them, so they are also
    // destroyed after it.
    Files files;
    CTestEnvironment environment;
    std::unique_ptr<CAutorunManagerForm> form;

    explicit Window(bool skipBad = false)
    {
        // Removes what an aborted run may have left before the one setting the window starts with
        // is written.
        qv::CRegistryKey::deleteTree(HKEY_CURRENT_USER, kSettingsKey);
        qv::CRegistryKey::create(HKEY_CURRENT_USER, kSettingsKey)
            .writeDword(autostel::kSkipBadSetting, skipBad ? 1 : 0);
        // The environment's constructor has already read the settings, before this key was
        // written; without a second load skipBad would have no effect.
        environment.loadSettings();
        environment.entries.places = standardPlaces(files);
        // The null falls between Helper and Tool.exe, so the window has to go on past it to find
        // the rest.
        environment.entries.nullItems = {1};
        open();
    }
    ~Window()
    {
        // The form goes first because closing it stores section states; the key is deleted when
        // nothing can use it any more.
        form.reset();
        qv::CRegistryKey::deleteTree(HKEY_CURRENT_USER, kSettingsKey);
    }

    void open()
    {
        // When a form is already there, the new one is built before the old one is destroyed by
        // the assignment.
        form = std::make_unique<CAutorunManagerForm>(environment);
        form->create();
        form->show();
        // Counted after show(), so the wait relies on the first scan running later and not inside
        // show(). After 10000 ms without one the test stops here.
        const int scans = environment.entries.scans;
        WT_REQUIRE(tooltest::waitUntil([&] { return environment.entries.scans > scans; }, 10000));
    }

    qv::CListView& list() const { return form->list(); }
    int row(std::wstring_view caption) const
    {
        // Looks for the caption as shown, without an extension: "Gone", not "Gone.exe". The first
        // match wins, and -1 means none.
        for (int item = 0; item < list().itemCount(); ++item) {
            if (list().itemText(item) == caption)
                return item;
        }
        return -1;
    }
    // One character per item in list order, the placeholder included: "xx--x" has Tool, Helper and
    // Old ticked.
    std::wstring checks() const
    {
        std::wstring marks;
        for (int item = 0; item < list().itemCount(); ++item)
            marks += list().isChecked(item) ? L'x' : L'-';
        return marks;
    }
    bool enabled(const wchar_t* action) const
    {
        // An action's state is brought up to date by updateActions; asked without it, the action
        // would still answer for the situation before the last change.
        form->updateActions();
        return form->actionByName(action)->isEnabled();
    }
    void run(const wchar_t* action) const
    {
        form->updateActions();
        // Follows updateActions, so the command runs under the state the user would see.
        form->actionByName(action)->execute();
    }
    std::wstring label(const wchar_t* name) const { return form->controlByName(name)->text(); }
    bool shown(const wchar_t* name) const { return form->controlByName(name)->isVisible(); }
};

WT_TEST(entries_are_listed_in_their_sections_with_placeholders_for_empty_ones)
{
    Window window;
    const qv::CListView& list = window.list();
    struct Row
    {
        const wchar_t* caption;
        // Sections are numbered from 1 in display order; the empty third one is kept visible by
        // its placeholder.
        int group;
        bool checked;
        // False for the placeholder, which must have no record a command could act on.
        bool hasRecord;
        const wchar_t* detail2;
    };
    // Section order, then the library's order; the entry of an unknown kind and the null record are left out.
    const Row rows[] = {
        {L"Tool", 1, true, true, L"Current user"}, {L"Helper", 2, true, true, L"Current user"},
        {L"Gone", 2, false, true, L"abc"},         {L"(no entries)", 3, false, false, L""},
        {L"Old", 4, false, true, L"abc-"},
    };
    // The loop indexes five items, so a list of another length stops the test first.
    WT_REQUIRE(list.itemCount() == 5);
    for (int item = 0; item < 5; ++item) {
        const Row& row = rows[item];
        WT_TRACE(wintest::utf8(row.caption));
        WT_CHECK_EQ(list.itemText(item), std::wstring(row.caption));
        WT_CHECK_EQ(list.itemGroup(item), row.group);
        WT_CHECK_EQ(list.isChecked(item), row.checked);
        WT_CHECK_EQ(window.form->recordOf(item) != nullptr, row.hasRecord);
        // Column 3 shows detail2 less one trailing dash: "abc-" becomes "abc", and "abc--" becomes
        // "abc-".
        WT_CHECK_EQ(list.itemText(item, 3), std::wstring(row.detail2));
    }
    WT_CHECK_EQ(list.itemText(1, 1), window.files.batch + L" /x");
    WT_CHECK_EQ(list.itemText(1, 2), std::wstring(L"place of Helper"));

    // The placeholder stands for no entry: it shows no check box.
    for (int row = 0; row < list.rowCount(); ++row) {
        // Rows and items are counted separately because section headers take rows too; those have
        // a negative item and are skipped. Bits 12 and up of the state hold the check image: 0 is
        // no box, 1 an empty one and 2 a ticked one, and item 3 is the placeholder.
        if (list.rowItem(row) >= 0)
            WT_CHECK_EQ(ListView_GetItemState(list.handle(), row, LVIS_STATEIMAGEMASK) >> 12,
                        list.rowItem(row) == 3                  ? 0u
                            : list.isChecked(list.rowItem(row)) ? 2u
                                                                : 1u);
    }

    // The library's count, the null record included.
    WT_CHECK_EQ(
        static_cast<qv::CStatusBar*>(window.form->controlByName(L"StatusBar"))->panelText(0),
        std::wstring(L"Entries: 6"));
    // The first entry of the first section is selected and described.
    WT_CHECK_EQ(list.selectedItem(), 0);
    // The file name and the description from its version resource, shown without a click.
    WT_CHECK_EQ(window.label(L"lblDesc"), std::wstring(L"tool.exe (Qv test library)"));
}

WT_TEST(sections_are_drawn_as_captioned_headers)
{
    Window window;
    qv::CListView& list = window.list();
    // One section is collapsed, so headers are looked for in both states.
    list.setGroupCollapsed(CAutorunManagerForm::sectionGroup(2), true);
    // Paints what is pending at once, before the drawing is examined.
    UpdateWindow(list.handle());
    WT_CHECK(tooltest::groupsWithoutDrawnHeader(list).empty());
}

WT_TEST(apply_button_draws_its_caption_in_bold)
{
    Window window;
    auto* apply = dynamic_cast<qv::CButton*>(window.form->controlByName(L"btnUpdate"));
    // The cast gives null if the control is missing or no button, so this ends the test before the
    // pointer is used.
    WT_REQUIRE(apply != nullptr);
    WT_CHECK(tooltest::drawsCaptionBold(*apply));
}

WT_TEST(apply_is_enabled_exactly_while_a_check_mark_differs_from_its_entry)
{
    Window window;
    const int gone = window.row(L"Gone");
    WT_CHECK(!window.enabled(L"actUpdate"));
    window.list().setChecked(gone, true);
    WT_CHECK(window.form->hasChanges() && window.enabled(L"actUpdate"));
    // Ticking and unticking again must leave no change: the marks are compared with the entries,
    // not counted as clicks.
    window.list().setChecked(gone, false);
    WT_CHECK(!window.form->hasChanges() && !window.enabled(L"actUpdate"));
    // A placeholder's mark is no change.
    window.list().setChecked(window.row(L"(no entries)"), true);
    WT_CHECK(!window.enabled(L"actUpdate"));
}

WT_TEST(apply_switches_the_changed_entries_and_reports_what_did_not_take)
{
    Window window;
    CFakeAutoruns& entries = window.environment.entries;
    // Ticked in another order than the sections', to show that Apply goes by the list and not by
    // the clicks.
    window.list().setChecked(window.row(L"Old"), true);
    window.list().setChecked(window.row(L"Tool"), false);
    window.list().setChecked(window.row(L"Gone"), true);
    window.run(L"actUpdate");
    // In section order; rescanned afterwards, the marks now those of the entries.
    WT_CHECK(entries.toggled == std::vector<std::wstring>({L"Tool.exe", L"Gone.exe", L"Old"}));
    // One scan from opening the window and one after Apply.
    WT_CHECK_EQ(entries.scans, 2);
    WT_CHECK_EQ(window.checks(), std::wstring(L"-xx-x"));
    WT_CHECK(window.environment.messages.empty());
    WT_CHECK(!window.enabled(L"actUpdate"));

    // Places still stand in the library's order, so index 0 is Helper although it is the second
    // row.
    entries.places[0].failsToToggle = true; // Helper
    window.list().setChecked(window.row(L"Helper"), false);
    window.list().setChecked(window.row(L"Tool"), true);
    window.run(L"actUpdate");
    // Helper is ticked again because the rescan shows its real state, while Tool, switched in the
    // same Apply, did take.
    WT_CHECK_EQ(window.checks(), std::wstring(L"xxx-x"));
    // One message for the refused switch; the successful Apply before it showed none.
    WT_REQUIRE(window.environment.messages.size() == 1);
    WT_CHECK_EQ(window.environment.messages[0],
                autostel::CAutostelEnvironment::defaultText(L"uAutorunmanager005"));
}

WT_TEST(check_commands_set_every_mark_and_invalid_files_are_unchecked)
{
    struct Case
    {
        const wchar_t* action;
        // One character per row. The fourth is the placeholder's, which ends as "-" under all four
        // commands, even when it starts as "x".
        const wchar_t* before;
        const wchar_t* after;
    };
    // Rows: Tool, Helper, Gone, placeholder, Old. The placeholder has no box to tick.
    const Case cases[] = {
        {L"actCheckAll", L"--x--", L"xxx-x"},
        {L"actUncheckAll", L"xx-xx", L"-----"},
        {L"actInvert", L"x-x--", L"-x--x"},
        // Marked by whether the program file exists.
        {L"actCheckInvalid", L"--x--", L"xx--x"},
    };
    // One window serves all rows, since each sets the five marks before its command runs.
    Window window;
    for (const Case& test : cases) {
        WT_TRACE(wintest::utf8(test.action));
        for (int item = 0; item < 5; ++item)
            window.list().setChecked(item, test.before[item] == L'x');
        WT_CHECK(window.enabled(test.action));
        // The last command both ticks and unticks: from "--x--" Tool, Helper and Old gain marks
        // because their files exist, and Gone loses its own.
        window.run(test.action);
        WT_CHECK_EQ(window.checks(), std::wstring(test.after));
    }
}

// The automatic pass only takes marks away, unlike the actCheckInvalid command, which also ticks
// entries whose file exists.
WT_TEST(invalid_files_are_unchecked_after_each_scan_while_the_setting_asks_and_nothing_is_ticked)
{
    for (const bool skipBad : {true, false}) {
        WT_TRACE(skipBad ? "on" : "off");
        Window window(skipBad);
        auto& box = *static_cast<qv::CCheckBox*>(window.form->controlByName(L"checkSkipBad"));
        WT_CHECK_EQ(box.isChecked(), skipBad);
        // Standard places have Gone disabled, which would leave nothing to untick; enabled, it
        // differs from its mark once the pass has run.
        window.environment.entries.places[2].enabled = true; // Gone, whose file is missing
        window.run(L"actRefresh");
        WT_CHECK_EQ(window.list().isChecked(window.row(L"Gone")), !skipBad);
        // A disabled entry whose file exists stays disabled: the pass never ticks.
        WT_CHECK(!window.list().isChecked(window.row(L"Old")));
        // With the setting on, Gone is enabled but unticked, and that difference lights Apply;
        // with it off, marks and entries agree.
        WT_CHECK_EQ(window.enabled(L"actUpdate"), skipBad);
        // The status bar says why Apply is lit, until the mark is set back.
        const auto* status = static_cast<qv::CStatusBar*>(window.form->controlByName(L"StatusBar"));
        WT_CHECK_EQ(status->panelText(0),
                    std::wstring(skipBad ? L"Entries: 6 (1 unticked: program file missing)"
                                         : L"Entries: 6"));
        // Makes mark and entry agree again. With the setting off the mark is there already, so the
        // same checks hold in both rounds.
        window.list().setChecked(window.row(L"Gone"), true);
        WT_CHECK(!window.enabled(L"actUpdate"));
        WT_CHECK_EQ(status->panelText(0), std::wstring(L"Entries: 6"));

        // The box's state goes to the settings.
        SendMessageW(box.handle(), BM_CLICK, 0, 0);
        // The click turns the box over, so the setting must now be the opposite of what the round
        // began with.
        WT_CHECK_EQ(window.environment.settings->GetBool(autostel::kSkipBadSetting), !skipBad);
    }
}

WT_TEST(commands_of_the_selected_entry_follow_its_record)
{
    struct Case
    {
        const wchar_t* caption;
        // These need the program file on disk; Gone has a record but no file, so they are off for
        // it.
        bool fileCommands;
        // A record is enough for these: an entry can be removed or searched for although its file
        // is missing.
        bool entryCommands;
    };
    const Case cases[] = {
        {L"Tool", true, true},
        {L"Gone", false, true},
        {L"(no entries)", false, false},
    };
    Window window;
    for (const Case& test : cases) {
        WT_TRACE(wintest::utf8(test.caption));
        window.list().selectItem(window.row(test.caption));
        for (const wchar_t* action : {L"actFileProperties", L"actOpenFolder", L"actRunFile"})
            WT_CHECK_EQ(window.enabled(action), test.fileCommands);
        for (const wchar_t* action : {L"actRemove", L"actMoreInfo"})
            WT_CHECK_EQ(window.enabled(action), test.entryCommands);
        // Commands on the whole list don't depend on the selection, so they stay enabled even on
        // the placeholder.
        for (const wchar_t* action :
             {L"actRefresh", L"actCheckAll", L"actUncheckAll", L"actInvert"})
            WT_CHECK(window.enabled(action));
    }
    // Index -1 clears the selection, which must disable the same commands as the placeholder does.
    window.list().selectItem(-1);
    WT_CHECK(!window.enabled(L"actRemove") && !window.enabled(L"actFileProperties"));
}

WT_TEST(shell_commands_act_on_the_program_file_while_it_exists)
{
    Window window;
    // A reference, so calls recorded later and the clearing below are seen through it.
    const std::vector<std::wstring>& calls = window.environment.calls;
    window.list().selectItem(window.row(L"Tool"));
    for (const wchar_t* action :
         {L"actFileProperties", L"actOpenFolder", L"actRunFile", L"actMoreInfo"})
        window.run(action);
    WT_CHECK(calls
             == std::vector<std::wstring>({
                 L"properties " + window.files.tool,
                 L"folder " + window.files.folder.path(),
                 L"run " + window.files.tool,
                 L"web https://www.google.com/search?hl=en&ie=UTF-8&q=Tool.exe&btnG=Search",
             }));

    // Gone since the scan: nothing is opened or started.
    window.environment.calls.clear();
    // The record still says that the file exists, because no scan follows the deletion.
    DeleteFileW(window.files.tool.c_str());
    // Executed directly, without updateActions, so the actions keep their earlier state and the
    // command itself has to notice that the file is gone.
    for (const wchar_t* action : {L"actFileProperties", L"actOpenFolder", L"actRunFile"})
        window.form->actionByName(action)->execute();
    WT_CHECK(calls.empty());

    // The name is searched for as one encoded parameter.
    window.environment.entries.places[0].name = L"My App & \"more\"";
    // The new name gets into the window with this scan. Blank, "&" and quotes must appear as %20,
    // %26 and %22; a bare "&" would end the search parameter early.
    window.run(L"actRefresh");
    window.list().selectItem(window.row(L"My App & \"more\""));
    window.run(L"actMoreInfo");
    WT_REQUIRE(calls.size() == 1);
    WT_CHECK_EQ(
        calls[0],
        std::wstring(
            L"web https://www.google.com/search?hl=en&ie=UTF-8&q=My%20App%20%26%20%22more%22"
            L"&btnG=Search"));
}

WT_TEST(removal_asks_first_and_refills_the_list_without_a_rescan)
{
    Window window;
    CFakeAutoruns& entries = window.environment.entries;
    window.list().selectItem(window.row(L"Gone"));
    window.list().setChecked(window.row(L"Old"), true); // a pending mark, reset by the refill

    window.environment.answer = IDNO;
    // Runs to its end despite the No: the entry stays, but the list is refilled.
    window.run(L"actRemove");
    WT_REQUIRE(window.environment.messages.size() == 1);
    WT_CHECK_EQ(
        window.environment.messages[0],
        std::wstring(L"Do you really want to remove\r\n'Gone'\r\nfrom the Auto-Start List?"));
    // No is the default answer.
    WT_CHECK_EQ(window.environment.messageFlags[0] & MB_DEFMASK, UINT{MB_DEFBUTTON2});
    WT_CHECK_EQ(entries.places.size(), size_t{5});
    // The pending mark is gone even though nothing was removed.
    WT_CHECK(!window.list().isChecked(window.row(L"Old")));

    window.environment.answer = IDYES;
    window.list().selectItem(window.row(L"Gone"));
    window.run(L"actRemove");
    WT_CHECK_EQ(entries.places.size(), size_t{4});
    WT_CHECK_EQ(window.row(L"Gone"), -1);
    // Still the single scan from opening the window.
    WT_CHECK_EQ(entries.scans, 1);
    // Helper keeps its section filled, so no second placeholder takes the place of the removed
    // row.
    WT_CHECK_EQ(window.list().itemCount(), 4);
    // The first entry is selected and described again.
    WT_CHECK_EQ(window.list().selectedItem(), 0);
    WT_CHECK_EQ(window.label(L"lblDesc"), std::wstring(L"tool.exe (Qv test library)"));
}

WT_TEST(details_show_the_version_texts_of_the_program_file)
{
    struct Case
    {
        const wchar_t* caption;
        const wchar_t* description;
        // Null means that the label is hidden; company and version are null together in every row.
        const wchar_t* company;
        const wchar_t* version;
    };
    const Case cases[] = {
        {L"Tool", L"tool.exe (Qv test library)", L"Company: Qv Test Company", L"Version: 1.2.3.4"},
        {L"Helper", L"plain.bat <no description>", L"<no company information>", L" <no version>"},
        {L"Gone", L"<file not found>", nullptr, nullptr},
        {L"(no entries)", L"<no items selected>", nullptr, nullptr},
    };
    Window window;
    for (const Case& test : cases) {
        WT_TRACE(wintest::utf8(test.caption));
        window.list().selectItem(window.row(test.caption));
        WT_CHECK_EQ(window.label(L"lblDesc"), std::wstring(test.description));
        // A file without version texts still shows both labels with their substitute texts, while
        // a missing file or the placeholder hides them.
        WT_CHECK_EQ(window.shown(L"lblCompany"), test.company != nullptr);
        WT_CHECK_EQ(window.shown(L"lblVersion"), test.version != nullptr);
        // Guards the null texts, from which no std::wstring may be built.
        if (test.company != nullptr) {
            WT_CHECK_EQ(window.label(L"lblCompany"), std::wstring(test.company));
            WT_CHECK_EQ(window.label(L"lblVersion"), std::wstring(test.version));
        }
    }
}

WT_TEST(help_contents_opens_the_help_viewer_on_the_tool_s_own_page)
{
    // Another test in the same process may have started the shared globals already, so they are
    // started on demand.
    if (!qv::CSharedGlobals::started())
        qv::CSharedGlobals::startup();
    Window window;
    // The command is handed over as a callback, so it runs while openHelpViewer is ready to catch
    // the viewer it opens.
    const tooltest::HelpView view =
        tooltest::openHelpViewer([&window] { window.run(L"actHelpContents"); });
    WT_CHECK_EQ(view.caption, std::wstring(L"Pendravel Quenthalix Tools Help"));
    // The address form of HTML Help: the path of the help file, then "::/" and the page inside it.
    WT_CHECK_EQ(view.address,
                L"mk:@MSITStore:" + tooltest::buildFolder() + L"quenthalix.chm::/autostel.html");
    WT_CHECK(std::find(view.contents.begin(), view.contents.end(), L"Autorun Manager")
             != view.contents.end());

    // F1 opens the same page, from wherever the focus is.
    window.list().focus();
    const tooltest::HelpView fromKey = tooltest::openHelpViewer([&window] {
        // The key message is addressed to the list, which has the focus, and given to the form's
        // keyboard handling as a message loop would; true means that the form used it.
        MSG key{window.list().handle(), WM_KEYDOWN, VK_F1, 0, 0, {}};
        WT_CHECK(window.form->translateKeyboard(key));
    });
    WT_CHECK_EQ(fromKey.address, view.address);
}

/// Clicks the middle of a row of the list, as the mouse does.
void clickRow(const qv::CListView& list, int row, int x)
{
    RECT bounds{};
    // LVM_GETITEMRECT reads from the left field which rectangle is wanted, before it overwrites
    // the structure.
    bounds.left = LVIR_BOUNDS;
    SendMessageW(list.handle(), LVM_GETITEMRECT, static_cast<WPARAM>(row),
                 reinterpret_cast<LPARAM>(&bounds));
    // Halfway down the row: a top of 40 and a bottom of 60 give y = 50. The caller chooses x.
    const LPARAM point = MAKELPARAM(x, (bounds.top + bounds.bottom) / 2);
    SendMessageW(list.handle(), WM_LBUTTONDOWN, MK_LBUTTON, point);
    SendMessageW(list.handle(), WM_LBUTTONUP, 0, point);
}

/// The captions of the list's rows as shown, "-" for a header's rows.
std::wstring shownRows(const qv::CListView& list)
{
    std::wstring text;
    for (int row = 0; row < list.rowCount(); ++row) {
        const int item = list.rowItem(row);
        // A blank goes between rows but not before the first, so a header row followed by Tool
        // reads "- Tool".
        text += (text.empty() ? L"" : L" ") + (item >= 0 ? list.itemText(item) : L"-");
    }
    return text;
}

WT_TEST(a_refill_keeps_collapsed_sections_the_rows_and_the_selection)
{
    Window window;
    CTestEnvironment& environment = window.environment;
    // A switched-off entry moves behind the enabled ones at the next scan, which is what could
    // shuffle the rows.
    environment.entries.disabledLast = true;
    for (const wchar_t* name : {L"Alpha", L"Bravo", L"Charlie"})
        environment.entries.places.push_back(
            {name, window.files.batch, L"Current user", qv::kAutorunRegistry, true});
    window.run(L"actRefresh");
    qv::CListView& list = window.list();
    // Makes sure that there are rows to compare before a click is aimed at one.
    WT_REQUIRE(list.rowCount() > 4);

    // The user collapses the startup folder's section, unticks Alpha and applies.
    clickRow(list, 0, 100);
    WT_CHECK(list.isGroupCollapsed(CAutorunManagerForm::sectionGroup(0)));
    list.selectItem(window.row(L"Bravo"));
    list.setChecked(window.row(L"Alpha"), false);
    // Taken after the collapse and before Apply, as the picture that later refills must reproduce.
    const std::wstring rows = shownRows(list);
    window.run(L"actUpdate");
    WT_CHECK(environment.entries.toggled == std::vector<std::wstring>({L"Alpha"}));
    // The place lists Alpha after Charlie now, yet every entry is under the row it was.
    const auto placeOf = [&environment](const wchar_t* name) {
        const auto& places = environment.entries.places;
        // The distance from the start is the entry's index; a name not found would give the number
        // of places.
        return std::find_if(places.begin(), places.end(),
                            [name](const auto& place) { return place.name == name; })
            - places.begin();
    };
    // Proves that the source really changed its order, without which the unchanged rows below
    // would show nothing.
    WT_CHECK(placeOf(L"Alpha") > placeOf(L"Charlie"));
    WT_CHECK(list.isGroupCollapsed(CAutorunManagerForm::sectionGroup(0)));
    WT_CHECK_EQ(shownRows(list), rows);
    // The selection is checked by caption, since it should follow the entry and not a row number.
    WT_CHECK_EQ(list.itemText(list.selectedItem()), std::wstring(L"Bravo"));
    WT_CHECK(!list.isChecked(window.row(L"Alpha")));

    // A rescan and a removal refill the list the same way.
    window.run(L"actRefresh");
    WT_CHECK_EQ(shownRows(list), rows);
    list.selectItem(window.row(L"Charlie"));
    // The environment answers Yes unless told otherwise, so the removal goes through.
    window.run(L"actRemove");
    WT_CHECK(list.isGroupCollapsed(CAutorunManagerForm::sectionGroup(0)));
    std::wstring withoutCharlie = rows;
    // Eight characters: the blank in front and the seven letters of the name.
    withoutCharlie.erase(withoutCharlie.find(L" Charlie"), 8);
    WT_CHECK_EQ(shownRows(list), withoutCharlie);
}

WT_TEST(section_states_are_stored_when_the_window_closes)
{
    Window window;
    window.list().setGroupCollapsed(CAutorunManagerForm::sectionGroup(1), true);
    window.list().setGroupCollapsed(CAutorunManagerForm::sectionGroup(3), true);
    window.form->close();
    // Closing ends the window but not the form object, which the fixture still owns.
    WT_CHECK(!window.form->exists());
    // The closing window put its states into the settings object; they reach the registry with
    // this call.
    window.environment.settings->Save();
    const qv::CRegistryKey key = qv::CRegistryKey::open(HKEY_CURRENT_USER, kSettingsKey);
    // One per section: the second and the fourth were collapsed.
    const DWORD expected[] = {0, 1, 0, 1};
    for (int section = 0; section < 4; ++section)
        WT_CHECK(key.readDword(autostel::kSectionSettings[section]) == expected[section]);

    // A new window with the stored settings shows the sections so.
    window.environment.loadSettings();
    window.open();
    for (int section = 0; section < 4; ++section)
        WT_CHECK_EQ(window.list().isGroupCollapsed(CAutorunManagerForm::sectionGroup(section)),
                    expected[section] == 1);
}

WT_TEST(columns_share_the_list_width_with_and_without_a_scroll_bar)
{
    Window window;
    // Thirty more rows than the window can show at the size set below, so that a scroll bar is
    // needed.
    for (int i = 0; i < 30; ++i)
        window.environment.entries.places.push_back({L"Entry " + std::to_wstring(i),
                                                     window.files.batch, L"Current user",
                                                     qv::kAutorunRegistry, true});
    window.run(L"actRefresh");
    qv::CListView& list = window.list();
    // The shares add up to 95 percent and are rounded down one by one: a width of 850 gives 297,
    // 212, 127 and 170. The width is returned so that the states with and without a bar can be
    // compared.
    const auto followWidth = [&list] {
        const int width = list.clientWidth();
        const int percents[] = {35, 25, 15, 20};
        for (int column = 0; column < 4; ++column)
            WT_CHECK_EQ(list.columnWidth(column), width * percents[column] / 100);
        return width;
    };
    SetWindowPos(window.form->handle(), nullptr, 0, 0, 900, 600, SWP_NOMOVE | SWP_NOZORDER);
    const int withBar = followWidth();
    // The registry's section collapsed, the rest fits: the scroll bar goes, the columns follow.
    list.setGroupCollapsed(CAutorunManagerForm::sectionGroup(1), true);
    // The client area grows by the vanished bar, and the columns must be measured against the new
    // width.
    WT_CHECK(followWidth() > withBar);
    list.setGroupCollapsed(CAutorunManagerForm::sectionGroup(1), false);
    WT_CHECK_EQ(followWidth(), withBar);
}

} // namespace
