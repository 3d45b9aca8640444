// Alt and a letter reaches one menu or control in each window of the program, in English and
// in German: the main window on each of its pages with its menus and the design page's
// context menu, the dialogs its pages and menus open (formats, the format editor's pages,
// drives, about, language, information checks, disc choice) and the windows of the editors.
// No button that deletes or discards takes a key that opens a menu by habit, and Quit's key
// does not answer the question that follows with Don't Save.
#include "app/core/Questions.h"
#include "app/disc/CFreeDBSelectDiscDialog.h"
#include "app/editor/CEditor.h"
#include "app/editor/dialogs/CEditTableDialog.h"
#include "app/editor/dialogs/CEditTextDialog.h"
#include "app/document/CGraphicTable.h"
#include "app/printing/CWizardDialog.h"
#include "app/wizard/CEditorPanel.h"
#include "app/wizard/CStandAloneWizard.h"
#include "app/wizard/CThemeFrame.h"
#include "app/wizard/flow/CommandIds.h"
#include "app/wizard/flow/CWizardPage.h"
#include "app/wizard/inet/CInfoCheckSettingsDialog.h"
#include "tests/app/support/WxTestSupport.h"
#include "tests/app/wizard/AccessKeys.h"
#include "tests/app/wizard/InteractionSupport.h"
#include "tests/app/wizard/ProgramLanguage.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/fileconf.h>
#include <wx/listctrl.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/sstream.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using wizardtest::AccessKeys;
using wizardtest::ProgramLanguage;

/// Whether the button deletes or discards the user's work, which a user who presses Alt and
/// the key of a menu he knows must not reach: the resource's buttons by their names, the
/// editors' (made in code, all named "button") by their ids.
bool IsDestructive(wxWindow& button)
{
    static const wxString names[] = {
        "RemoveButton",         // a row of the content page, at once
        "ClearButton",          // every row of the content page, after a question
        "DeleteButton",         // a paper format, after a question
        "ClearThumbnailButton", // a theme's thumbnail, at once
    };
    if (std::find(std::begin(names), std::end(names), button.GetName()) != std::end(names))
        return true;
    // What was typed in the text or table editor, and a table's rows, at once.
    wxWindow* editor = wxGetTopLevelParent(&button);
    if (dynamic_cast<slx::CEditTextDialog*>(editor))
        return button.GetId() == slx::CEditTextDialog::ID_CANCEL;
    if (dynamic_cast<slx::CEditTableDialog*>(editor))
        return button.GetId() == slx::CEditTableDialog::ID_CANCEL
            || button.GetId() == slx::CEditTableDialog::ID_DELETE_ROWS;
    return false;
}

/// The menu keys a user presses by habit, from the menu bars of most programs in the
/// language (GTK's and Windows' alike); the program's own menu bar adds its keys to them.
/// English: File, Edit, View, Insert, F&ormat, Tools, Window, Help. German: Datei,
/// Bearbeiten, Ansicht, Einfügen, F&ormat, E&xtras, Fenster (F, also English File's key),
/// Hilfe.
std::set<wxChar> HabitMenuKeys(const std::string& language)
{
    const wxString keys = language == "de-de" ? "dbaefoxh" : "feviotwh";
    std::set<wxChar> set;
    for (const wxUniChar key : keys)
        set.insert(wxTolower(key));
    return set;
}

/// The access key of Don't Save in the question asked before changes would be lost, as GTK
/// shows it ("Do_n't Save"); 0 when it has none.
wxChar DiscardKey()
{
    class Reader : public wxModalDialogHook
    {
    public:
        Reader() { Register(); }
        ~Reader() override { Unregister(); }
        wxString label;

    protected:
        int Enter(wxDialog* dialog) override
        {
            if (auto* box = dynamic_cast<wxMessageDialog*>(dialog))
                label = box->GetNoLabel();
            return wxID_CANCEL;
        }
        void Exit(wxDialog*) override {}
    } reader;
    slx::AskSaveChanges("Save?", "Warning", nullptr);
    wxString label = reader.label;
    label.Replace("_", "&");
    return wizardtest::AccessKeyOf(label);
}

class CommandedMainWindow : public slx::CStandAloneWizard
{
public:
    void Command(int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(GetFrame());
        GetFrame()->ProcessWindowEvent(event);
    }

protected:
    void ExitMainLoop() override {}
};

class AccessKeysTest : public testing::TestWithParam<const char*>
{
protected:
    /// Notes the clashes of the window and of its menus under its name, and with `sized` (a
    /// window at the size the program shows it) the controls too small for their text.
    void Check(wxWindow& window, const std::string& name, bool sized = true)
    {
        const AccessKeys keys = wizardtest::WindowKeys(window);
        for (const std::string& clash : keys.Clashes())
            clashes.push_back(name + ": " + clash);
        if (auto* frame = dynamic_cast<wxFrame*>(&window))
            for (const std::string& clash : wizardtest::MenuClashes(*frame))
                clashes.push_back(name + ": " + clash);
        AddDestructiveKeys(window, name);
        std::vector<std::string> small;
        if (sized)
            wizardtest::AddCutControls(window, small);
        for (const std::string& control : small)
            cut.push_back(name + ": " + control);
        checked.push_back(name);
    }

    /// Clicks the button and checks each dialog it opens, the dialogs those open too, each
    /// of which `inside` may drive further before it is cancelled.
    void CheckDialogsOf(wxWindow& button, const std::function<void(wxDialog&)>& inside = {})
    {
        const wizardtest::ModalDriver driver([&](wxDialog& dialog) {
            // As the user sees it once it settled.
            testsupport::RunEventLoop(100);
            Check(dialog, dialog.GetTitle().utf8_string());
            if (inside)
                inside(dialog);
            if (dialog.IsModal())
                dialog.EndModal(wxID_CANCEL);
        });
        wizardtest::Click(button);
        testsupport::RunEventLoop(100);
    }

    /// Notes the label of each shown destructive button below `window`.
    void AddDestructiveKeys(wxWindow& window, const std::string& name)
    {
        for (wxWindow* child : window.GetChildren()) {
            if (!child->IsShown() || child->IsTopLevel())
                continue;
            if (dynamic_cast<wxAnyButton*>(child) && IsDestructive(*child))
                destructive.push_back(
                    {name + ": " + wxStripMenuCodes(child->GetLabel()).utf8_string(),
                     child->GetLabel()});
            AddDestructiveKeys(*child, name);
        }
    }

    /// Notes the access keys of the frame's menu bar.
    void AddMenuBarKeys(wxFrame& frame)
    {
        if (wxMenuBar* bar = frame.GetMenuBar())
            for (size_t i = 0; i < bar->GetMenuCount(); ++i)
                if (const wxChar key = wizardtest::AccessKeyOf(bar->GetMenuLabel(i)))
                    menuKeys.insert(key);
    }

    std::vector<std::string> clashes;
    std::vector<std::string> cut;
    std::vector<std::string> checked;
    /// Each destructive button met, by where it is, with its label.
    std::vector<std::pair<std::string, wxString>> destructive;
    /// The keys of the main window's menus on all its pages.
    std::set<wxChar> menuKeys;
    /// The main window's Quit on each page, which asks before changes would be lost.
    std::vector<wxString> quitLabels;
};

/// Ticks the first kind of item the editor's items page shows, as a click does.
void TickFirstItem(slx::CWizardDialog& editor)
{
    wxWindow* page = editor.GetCurrentPage();
    for (const char* kind :
         {"DVD", "Booklet", "SlimCase", "JewelCaseFront", "JewelCaseBack", "Disc", "BluRay"}) {
        auto* box = dynamic_cast<wxCheckBox*>(
            page->FindWindow(XRCID((std::string(kind) + "Checkbox").c_str())));
        if (box && box->IsShown()) {
            box->SetValue(true);
            wxCommandEvent click(wxEVT_CHECKBOX, box->GetId());
            click.SetEventObject(box);
            click.SetInt(1);
            box->ProcessWindowEvent(click);
            return;
        }
    }
}

/// Steps through the format editor's pages with the Next button, checking each: the sheet
/// named, one kind of item ticked, its measures, then the summary.
void WalkFormatEditor(slx::CWizardDialog& editor,
                      const std::function<void(wxWindow&, const std::string&)>& check)
{
    if (auto* name = dynamic_cast<wxTextCtrl*>(editor.FindWindow(XRCID("NameTextCtrl2"))))
        name->ChangeValue("Access keys");
    for (int page = 2; page <= 4; ++page) {
        wizardtest::Click(*editor.GetNextButton());
        testsupport::RunEventLoop(100);
        check(editor, "format editor page " + std::to_string(page));
        if (page == 2)
            TickFirstItem(editor);
    }
}

TEST_P(AccessKeysTest, EveryWindowGivesEachAccessKeyToOneMenuOrControlAndShowsWholeLabels)
{
    const ProgramLanguage language(GetParam());
    ASSERT_TRUE(language.selected);
    wxStringInputStream remembered("[target0]\ndesign=1\nformat=a4.dvd-case\n");
    wxFileConfig settings(remembered);
    CommandedMainWindow wizard;
    wizard.NewProject(&settings);
    wizard.Show();
    // The window at the size the program gives it.
    wxFrame* frame = wizard.GetFrame();
    testsupport::RunEventLoop(300);

    const auto check = [this](wxWindow& window, const std::string& name) { Check(window, name); };
    for (int page = 0; page < 5; ++page) {
        if (page > 0) {
            const wizardtest::ModalDriver answered(
                [](wxDialog& dialog) { dialog.EndModal(wxID_CANCEL); });
            wizardtest::Click(*wizard.GetNextButton());
            testsupport::RunEventLoop(300);
        }
        const auto info = wizard.GetPageInfo(wizard.GetCurrentPageIndex());
        ASSERT_TRUE(info);
        const std::string name = "main window, " + info->title.utf8_string();
        Check(*frame, name);
        AddMenuBarKeys(*frame);
        if (wxWindow* quit = frame->FindWindow("QuitButton"))
            quitLabels.push_back(quit->GetLabel());
        if (page == 0) {
            // Each target's formats, and from there the format editor with the kinds of
            // items that target holds.
            for (const char* target :
                 {"DVD", "Booklet", "SlimCase", "JewelCase", "BluRay", "Disc"}) {
                wxWindow* formats =
                    frame->FindWindow(XRCID((std::string(target) + "FormatButton").c_str()));
                ASSERT_NE(formats, nullptr) << target;
                CheckDialogsOf(*formats, [&](wxDialog& dialog) {
                    if (auto* editor = dynamic_cast<slx::CWizardDialog*>(&dialog)) {
                        WalkFormatEditor(*editor, check);
                        return;
                    }
                    // The sizes are written as the language writes numbers.
                    if (auto* list = dynamic_cast<wxListCtrl*>(
                            dialog.FindWindow(XRCID("FormatsListctrl")))) {
                        ASSERT_GT(list->GetItemCount(), 0);
                        const wxString size = list->GetItemText(0, 1);
                        EXPECT_TRUE(size.Contains(GetParam() == std::string("de-de") ? "," : "."))
                            << size;
                    }
                    if (wxWindow* add = dialog.FindWindow(XRCID("AddButton")))
                        wizardtest::Click(*add);
                });
            }
        }
        if (page == 1) {
            // The drives to import from.
            wxWindow* import = frame->FindWindow(XRCID("ImportButton"));
            ASSERT_NE(import, nullptr);
            CheckDialogsOf(*import);
        }
        if (auto* design = dynamic_cast<slx::CEditorPanel*>(info->page)) {
            wxMenu menu;
            design->GetEditor()->FillContextMenu(menu, 10, 10, true);
            wizardtest::AddMenuClashes(menu, wxString::FromUTF8(name + ", context menu"), clashes);
        }
    }

    // The dialogs of the menus.
    for (const int command : {slx::kCommandAbout, slx::kCommandLanguage}) {
        const wizardtest::ModalDriver driver([&](wxDialog& dialog) {
            // As the user sees it once it settled.
            testsupport::RunEventLoop(100);
            Check(dialog, dialog.GetTitle().utf8_string());
            dialog.EndModal(wxID_CANCEL);
        });
        wizard.Command(command);
        testsupport::RunEventLoop(100);
    }
    wizard.Command(slx::kCommandThemeEditor);
    testsupport::RunEventLoop(300);
    for (wxWindow* window : wxTopLevelWindows) {
        if (auto* editor = dynamic_cast<slx::CThemeFrame*>(window)) {
            Check(*editor, "theme editor");
            editor->Destroy();
        }
    }
    {
        // The dialogs the program shows as they are made.
        const wizardtest::ModalDriver driver([&](wxDialog& dialog) {
            // As the user sees it once it settled.
            testsupport::RunEventLoop(100);
            Check(dialog, dialog.GetTitle().utf8_string());
            dialog.EndModal(wxID_CANCEL);
        });
        tinet::CProductIdentity identity;
        identity.parent = frame;
        tinet::CInfoCheckSettingsDialog checks(frame, identity);
        checks.ShowModal();
        slx::CFreeDBSelectDiscDialog discs(&wizard, frame);
        discs.ShowModal();
    }
    // The editors' windows, whose size their element gives: their menus and access keys.
    auto* text = new slx::CEditTextDialog(frame, wxDEFAULT_FRAME_STYLE, true);
    Check(*text, "text editor", false);
    text->Destroy();
    // The table editor makes its buttons when it runs.
    auto* table = new slx::CEditTableDialog(frame);
    const tovu::P<slx::CGraphicTable> cells = slx::CGraphicTable::Create();
    cells->InitCells(2, 2);
    cells->SetSize(40, 16);
    wxTheApp->CallAfter([&] {
        Check(*table, "table editor", false);
        table->EndModal(wxID_CANCEL);
    });
    table->Execute(0, *cells);
    table->Destroy();
    testsupport::RunEventLoop(100);

    EXPECT_EQ(clashes, std::vector<std::string>());
    // The keys of the program's menus (Paper formats, Items, Import, Element, Print, ...) are
    // habits too: a user who just left a page presses them on the next.
    std::set<wxChar> forbidden = HabitMenuKeys(GetParam());
    forbidden.insert(menuKeys.begin(), menuKeys.end());
    std::vector<std::string> reachable;
    for (const auto& [where, label] : destructive)
        if (forbidden.count(wizardtest::AccessKeyOf(label)))
            reachable.push_back(where + " \"" + label.utf8_string() + "\"");
    EXPECT_EQ(reachable, std::vector<std::string>());
    // The content page's Remove and Clear, the six formats dialogs' Delete, the theme editor's
    // Clear thumbnail, the text editor's Cancel and the table editor's Remove and Cancel.
    EXPECT_GE(destructive.size(), 12u) << testing::PrintToString(destructive);
    // The key that quits does not also answer the question that follows with Don't Save:
    // pressed twice, it would throw the changes away.
    const wxChar discard = DiscardKey();
    EXPECT_NE(discard, 0);
    EXPECT_EQ(quitLabels.size(), 5u);
    for (const wxString& quit : quitLabels)
        EXPECT_NE(wizardtest::AccessKeyOf(quit), discard) << quit.utf8_string();
    // At the windows' default sizes every label and button shows its whole text.
    EXPECT_EQ(cut, std::vector<std::string>());
    // Five pages, six times the formats and four editor pages, drives, about, language,
    // theme editor, checks, discs, text and table editors.
    EXPECT_GE(checked.size(), 42u) << testing::PrintToString(checked);
}

INSTANTIATE_TEST_SUITE_P(Languages, AccessKeysTest, testing::Values("en-us", "de-de"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param) == "en-us" ? std::string("English")
                                                                       : std::string("German");
                         });

} // namespace
