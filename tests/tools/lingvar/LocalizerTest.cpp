// The localiser: language files in their order, language names that stay in their folder, and
// the translation of a window with its controls, list columns and groups and its menu.
#include "tests/tools/common/ToolTestSupport.h"
#include "tools/common/CForm.h"
#include "tools/common/CLabel.h"
#include "tools/common/CListView.h"
#include "tools/common/PluginInterfaces.h"
#include "tools/common/TQvRef.h"
#include "tools/lingvar/CLocalizer.h"
#include "tests/windows/WinTest.h"

#include <string>

namespace {

using lingvar::CLocalizer;

// The same keys are defined in several files so that each level shows through once. The checks
// expect the order common.EN, mod.EN, common.RU, mod.RU, with a later file winning: c goes from
// "common EN" through "module EN" to "common RU". The key a keeps its common English text because
// other.RU.lng belongs to another module and is not read.
WT_TEST(english_is_read_first_then_the_language_and_module_files_over_it)
{
    tooltest::CTempFolder folder;
    const std::wstring& lang = folder.path();
    tooltest::writeFile(lang + L"common.EN.lng",
                        "[Strings]\na=common EN\nb=common EN\nc=common EN\nd=common EN\n");
    tooltest::writeFile(lang + L"mod.EN.lng", "[Strings]\nb=module EN\nc=module EN\n");
    tooltest::writeFile(lang + L"common.RU.lng", "[Strings]\nc=common RU\n");
    tooltest::writeFile(lang + L"mod.RU.lng", "[Strings]\nd=module RU\n");
    tooltest::writeFile(lang + L"other.RU.lng", "[Strings]\na=other module\n");

    qv::TQvRef<qv::ILocalizer> localizer(new CLocalizer());
    // The files above are written by appending names straight to the path, so it ends in a
    // backslash. Passing it without one checks that the localiser puts the separator in by itself.
    localizer->SetLanguageFolder(lang.substr(0, lang.size() - 1).c_str()); // without its backslash
    localizer->SetModuleFileName(L"C:\\Program Files\\Pendravel\\mod.exe");
    localizer->SetLanguage(L"RU");
    // The extra text adds a key found in none of the files. Its backslash and n must come back as
    // a carriage return and line feed, and the lookup below asks for E although the key is written
    // e. A key without a text returns itself.
    localizer->SetExtraText(L"[Strings]\ne=extra\\n2");
    struct Case
    {
        const wchar_t* key;
        const wchar_t* text;
    };
    for (const Case& test : {Case{L"a", L"common EN"}, Case{L"b", L"module EN"},
                             Case{L"c", L"common RU"}, Case{L"d", L"module RU"},
                             Case{L"E", L"extra\r\n2"}, Case{L"missing key", L"missing key"}}) {
        WT_TRACE(wintest::utf8(test.key));
        WT_CHECK_EQ(localizer->GetString(test.key).str(), std::wstring(test.text));
    }

    // A change is read on the next use.
    localizer->SetLanguage(L"EN");
    // With English chosen the RU files drop out, so c falls back from "common RU" to the module's
    // English text.
    WT_CHECK_EQ(localizer->GetString(L"c").str(), std::wstring(L"module EN"));
    tooltest::writeFile(lang + L"mod.EN.lng", "[Strings]\nc=rewritten\n");
    // The name changes from mod.exe to mod.dll, but both lead to mod.EN.lng. Setting it again is
    // what makes the rewritten file count; the test doesn't claim that a changed file is noticed
    // without such a call.
    localizer->SetModuleFileName(L"mod.dll");
    WT_CHECK_EQ(localizer->GetString(L"c").str(), std::wstring(L"rewritten"));
    WT_CHECK(localizer->GetString(nullptr).empty());
}

WT_TEST(language_names_never_leave_the_language_folder)
{
    struct Case
    {
        const wchar_t* language;
        const wchar_t* used;
    };
    // Spaces around a name are trimmed and a hyphen is accepted. Separators, dots, a colon,
    // Cyrillic letters and the empty name all fall back to EN, and so does the last Latin one,
    // which is 17 letters long.
    const Case cases[] = {
        {L"RU", L"RU"},     {L"pt-BR", L"pt-BR"},
        {L" de ", L"de"},   {L"", L"EN"},
        {L"..\\x", L"EN"},  {L"a/b", L"EN"},
        {L"C:", L"EN"},     {L"ABCDEFGHIJKLMNOPQ", L"EN"},
        {L"ru.lng", L"EN"}, {L"\u0420\u0423", L"EN"},
    };
    for (const Case& test : cases) {
        WT_TRACE(wintest::utf8(test.language));
        WT_CHECK_EQ(CLocalizer::checkedLanguage(test.language), std::wstring(test.used));
    }
    CLocalizer localizer;
    localizer.SetLanguageFolder(L"C:\\Lang");
    localizer.SetModuleFileName(L"C:\\Tools\\tool.exe");
    // This takes the same check through the setter, so a refused name must not reach the file
    // paths either.
    localizer.SetLanguage(L"..\\..\\secret");
    const std::vector<std::wstring> files = localizer.languageFiles();
    // The fallback language is English itself, so the common and module files are listed once and
    // not a second time as the chosen language. The count is required first because the next lines
    // index the list.
    WT_REQUIRE(files.size() == 2);
    WT_CHECK_EQ(files[0], std::wstring(L"C:\\Lang\\common.EN.lng"));
    WT_CHECK_EQ(files[1], std::wstring(L"C:\\Lang\\tool.EN.lng"));
}

// The name is the section looked up in the language text, and the caption "Design" is what remains
// when nothing translates it.
qv::FormDesign probeDesign(const wchar_t* name)
{
    qv::FormDesign design;
    design.name = name;
    design.caption = L"Design";
    return design;
}

// A window with one part for every situation the translation test checks: named and nameless
// controls, a name that has a text only in another window's section, list columns and groups, and
// menus with and without a name.
class CProbeForm : public qv::CForm
{
public:
    explicit CProbeForm(const wchar_t* name) : CForm(probeDesign(name)) {}

    // Null until createControls has run, so it may be used only after create().
    qv::CListView* list = nullptr;

protected:
    void createControls() override
    {
        add<qv::CLabel>(L"lblOne", L"Label", qv::Bounds{0, 0, 100, 20});
        add<qv::CLabel>(L"", L"Unnamed", qv::Bounds{0, 20, 100, 20});
        add<qv::CLabel>(L"btnTwo", L"Other's", qv::Bounds{0, 40, 100, 20});
        list = &add<qv::CListView>(L"lvList", qv::Bounds{0, 60, 300, 100}, true, true);
        list->setColumns({{L"Name", 100}, {L"Size", 100}});
        // The numbers are group ids, not positions: the key lvList.Group2 refers to the id 2 given
        // on the next line.
        list->addGroup(1, L"First");
        list->addGroup(2, L"Second");
        // The F3 shortcut shows up in the menu text after a tab, which lets the test see that
        // translating the words leaves it in place.
        auto& open = addAction(L"actOpen", L"&Open", {VK_F3, 0});
        setMenu({qv::MenuItem::sub(L"mnuFile", L"&File",
                                   {qv::MenuItem::of(open), qv::MenuItem::separator()}),
                 qv::MenuItem::sub(L"", L"&Help", {})});
    }
};

// Asks the list control itself for the header text, so the result is what the window holds and not
// what the form class remembers. The buffer starts zeroed, which gives an empty text if the
// control writes nothing.
std::wstring columnText(HWND list, int column)
{
    wchar_t text[64] = {};
    LVCOLUMNW info{};
    info.mask = LVCF_TEXT;
    info.pszText = text;
    info.cchTextMax = 64;
    SendMessageW(list, LVM_GETCOLUMNW, static_cast<WPARAM>(column),
                 reinterpret_cast<LPARAM>(&info));
    return text;
}

/// The group headers set through the list's messages (this system's list may not report them back).
std::vector<std::wstring> groupHeadersSet;
// The list's own window procedure, kept when the recorder is put in front of it. The recorder
// passes its messages on to it.
WNDPROC listProcedure = nullptr;

// Notes group headers as "id=header", for example "2=Zweite Gruppe", since wParam carries the
// group id in this message. Every message is still passed on, so the list goes on working as
// before.
LRESULT CALLBACK recordGroupHeaders(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == LVM_SETGROUPINFO) {
        const auto* group = reinterpret_cast<const LVGROUP*>(lParam);
        // The header pointer has a meaning only when its mask bit is set.
        if (group->mask & LVGF_HEADER)
            groupHeadersSet.push_back(std::to_wstring(wParam) + L"=" + group->pszHeader);
    }
    return CallWindowProcW(listProcedure, window, message, wParam, lParam);
}

std::wstring menuText(HMENU menu, int position)
{
    wchar_t text[64] = {};
    GetMenuStringW(menu, static_cast<UINT>(position), text, 64, MF_BYPOSITION);
    return text;
}

WT_TEST(window_parts_are_translated_by_their_names)
{
    tooltest::CTempFolder folder;
    qv::TQvRef<qv::ILocalizer> localizer(new CLocalizer());
    localizer->SetLanguageFolder(folder.path().c_str());
    // The language folder is empty, so all translations come from this text. Column numbers count
    // from 0: lvList.Column1 is the second column, "Size". Group99 names an id the list doesn't
    // have and GroupX is no number.
    localizer->SetExtraText(
        L"[frmProbe]\nCaption=Übersetzt\nlblOne=Beschriftung\nlvList.Column1=Größe\n"
        L"lvList.Group2=Zweite Gruppe\nlvList.Group99=No such group\nlvList.GroupX=Bad id\n"
        L"mnuFile=&Datei\nactOpen=Ö&ffnen\n"
        L"[frmOther]\nbtnTwo=Not this window's\n");
    CProbeForm form(L"frmProbe");
    form.create();
    // The recorder goes in after create() and just before the translation, so that headers set
    // while the window was built are not counted.
    groupHeadersSet.clear();
    listProcedure = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
        form.list->handle(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&recordGroupHeaders)));
    WT_CHECK_EQ(localizer->TranslateForm(form.handle()), S_OK);

    WT_CHECK_EQ(form.text(), std::wstring(L"Übersetzt"));
    WT_CHECK_EQ(form.controlByName(L"lblOne")->text(), std::wstring(L"Beschriftung"));
    // The text for btnTwo stands under frmOther, so this window's control keeps its own.
    WT_CHECK_EQ(form.controlByName(L"btnTwo")->text(), std::wstring(L"Other's"));
    WT_CHECK_EQ(form.controls()[1]->text(), std::wstring(L"Unnamed"));
    WT_CHECK_EQ(columnText(form.list->handle(), 0), std::wstring(L"Name"));
    WT_CHECK_EQ(columnText(form.list->handle(), 1), std::wstring(L"Größe"));
    // Groups by their ids; ids that are no numbers are left out.
    WT_REQUIRE(groupHeadersSet.size() == 2);
    WT_CHECK_EQ(groupHeadersSet[0], std::wstring(L"2=Zweite Gruppe"));
    // An id without a group is still sent to the list, and it is left to the control to ignore it.
    // GroupX never gets that far, hence two records and not three.
    WT_CHECK_EQ(groupHeadersSet[1], std::wstring(L"99=No such group"));
    WT_CHECK_EQ(menuText(form.menuBar(), 0), std::wstring(L"&Datei"));
    WT_CHECK_EQ(menuText(form.menuBar(), 1), std::wstring(L"&Help"));
    // The shortcut after the tab stays.
    WT_CHECK_EQ(menuText(GetSubMenu(form.menuBar(), 0), 0), std::wstring(L"Ö&ffnen\tF3"));

    // Without a name there is no section to look in. The call reports S_FALSE and leaves the
    // caption alone, while a null window is an error.
    CProbeForm unnamed(L"");
    unnamed.create();
    WT_CHECK_EQ(localizer->TranslateForm(unnamed.handle()), S_FALSE);
    WT_CHECK_EQ(unnamed.text(), std::wstring(L"Design"));
    WT_CHECK_EQ(localizer->TranslateForm(nullptr), E_INVALIDARG);
}

WT_TEST(library_gives_each_module_a_localiser_of_its_own)
{
    void* first = nullptr;
    void* second = nullptr;
    auto* one = static_cast<qv::ILocalizer*>(
        qv::getPluginInterface(first, L"lingvar.dll", qv::ILocalizer::kGuidString, 0));
    auto* two = static_cast<qv::ILocalizer*>(
        qv::getPluginInterface(second, L"lingvar.dll", qv::ILocalizer::kGuidString, 0));
    WT_REQUIRE(one != nullptr && two != nullptr);
    WT_CHECK(one != two);
    // Both texts are set before either is read. If the two shared their state, the first would
    // answer "two".
    one->SetExtraText(L"[Strings]\nkey=one");
    two->SetExtraText(L"[Strings]\nkey=two");
    WT_CHECK_EQ(one->GetString(L"key").str(), std::wstring(L"one"));
    WT_CHECK_EQ(two->GetString(L"key").str(), std::wstring(L"two"));
}

} // namespace
