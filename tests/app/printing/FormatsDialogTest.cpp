// The formats dialog: the sorted list of one target's formats with its preview, and adding,
// editing, copying and deleting formats of the user's formats file.
#include "app/printing/CFormatsDialog.h"

#include "app/document/CFormatsManager.h"
#include "app/editor/view/CView.h"
#include "app/core/ControlUtilities.h"
#include "app/printing/CFormatEditorWizard.h"
#include "tests/app/printing/FormatsTestSupport.h"
#include "tests/app/support/WxTestSupport.h"
#include "tests/app/wizard/flow/FlowTestSupport.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/listctrl.h>
#include <wx/modalhook.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using formatstest::Format;
using formatstest::FormatsDatabase;
using testsupport::DialogRecorder;

// The variable exists so that its initialiser registers the environment before `main` starts the
// tests; GoogleTest owns the object and sets it up ahead of the first one. The tests count on the
// same start whichever ran before: six formats in all, four of them listed for the jewel case.
const testing::Environment* const database = testing::AddGlobalTestEnvironment(new FormatsDatabase);

constexpr int kJewelCase = 3;
constexpr int kBooklet = 1;

/// The dialog with the format editor played by `editor`, whose calls are recorded.
class FormatsTestDialog : public slx::CFormatsDialog
{
public:
    // One request for the format editor. It is recorded even when the editor is cancelled, so
    // tests can tell "asked and cancelled" from "never asked".
    struct Call
    {
        // Holding the format here keeps it alive after the dialog lets go of it, so a test can
        // still read a discarded copy and compare its address.
        tovu::P<slx::CDocumentFormat> format;
        bool isNewFormat;
    };
    using Editor = std::function<bool(slx::CDocumentFormat&)>;

    explicit FormatsTestDialog(int target, slx::CWizard* help = nullptr)
        : slx::CFormatsDialog(target, help, nullptr)
    {}

    /// Sends a click to the button of that resource name.
    void Click(const char* name)
    {
        // `FindWindow` searches nested children too. A wrong name or another kind of control gives
        // null, and the assertion then leaves only this helper, not the calling test.
        auto* button = dynamic_cast<wxButton*>(FindWindow(name));
        ASSERT_NE(button, nullptr) << name;
        wxCommandEvent click(wxEVT_BUTTON, button->GetId());
        click.SetEventObject(button);
        // The handler runs before this returns, including any modal dialog it opens, so results
        // can be checked right after. The event also reaches a disabled button, which lets a test
        // prove that the handler itself copes without a selected row.
        button->ProcessWindowEvent(click);
    }
    /// Sends the command of a shortcut of the dialog: the button's id as a menu command.
    void Shortcut(const char* name)
    {
        // The event goes to the dialog and not to the button, so it exercises the menu binding
        // separately from `Click`. The name must exist: the result of `FindWindow` is used
        // unchecked.
        wxCommandEvent command(wxEVT_MENU, FindWindow(name)->GetId());
        ProcessWindowEvent(command);
    }
    void SelectRow(const wxString& text)
    {
        // The search starts before the first row and compares the whole text of the first column;
        // a missing text gives -1.
        const long row = GetList()->FindItem(-1, text);
        ASSERT_GE(row, 0) << text;
        // Setting the state raises the list's selection event as a user's choice would, so the
        // dialog updates its preview before the next statement.
        GetList()->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    }
    // Names from the first column, top to bottom, in the order the list shows them. It is a
    // snapshot and must be taken again after the list is refilled.
    std::vector<wxString> Rows() const
    {
        std::vector<wxString> rows;
        for (long row = 0; row < GetList()->GetItemCount(); ++row)
            rows.push_back(GetList()->GetItemText(row));
        return rows;
    }
    // The control must exist, since the pointer is not checked.
    bool Enabled(const char* name) { return FindWindow(name)->IsEnabled(); }

    // Returning false stands for a cancelled editor, so a test that sets no editor of its own
    // changes no format.
    Editor editor = [](slx::CDocumentFormat&) { return false; };
    std::vector<Call> calls;
    /// Runs the real format editor instead of `editor`.
    bool realEditor = false;

protected:
    // Replaces the step that would open the wizard, so add, edit and copy run through the dialog's
    // real code without waiting for a user.
    bool RunFormatEditor(const tovu::P<slx::CDocumentFormat>& format, bool isNewFormat) override
    {
        // Recorded before the editor changes anything, but the pointer is shared: reading `calls`
        // later shows the format as the editor left it.
        calls.push_back({format, isNewFormat});
        if (realEditor)
            return slx::CFormatsDialog::RunFormatEditor(format, isNewFormat);
        return editor(*format);
    }
};

/// An editor that names the format, gives it an id and a jewel case front, and finishes.
FormatsTestDialog::Editor Naming(const char* id, const char* name)
{
    // The lambda keeps the two pointers, not the text, so callers must pass strings that outlive
    // the editor, such as literals. A copied format already has its jewel case item; the target
    // check keeps it from getting a second one.
    return [id, name](slx::CDocumentFormat& format) {
        format.id = id;
        format.name = name;
        if (!format.HasTargetType(kJewelCase))
            format.GetSheet(0)->AddItem(slx::CSheetItemFormat::NewInstance(3));
        return true;
    };
}

TEST(FormatsDialog, ListsTheTargetsFormatsSortedWithoutCaseAndMarksWriteProtectedOnes)
{
    // A temporary format (taken over from a project) is never listed.
    auto temporary = slx::CDocumentFormat::Create();
    temporary->id = "project.1";
    temporary->name = "Project jewel";
    temporary->isTemporary = true;
    // Giving it a jewel case item makes the target match, so only `isTemporary` can be what keeps
    // it out of the list.
    temporary->GetSheet(0)->AddItem(slx::CSheetItemFormat::NewInstance(3));
    slx::CFormatsManager::GetInstance()->AddFormat(temporary);

    FormatsTestDialog dialog(kJewelCase);
    EXPECT_EQ(dialog.GetTitle(), "Available paper formats [Jewel Case]");
    for (const char* hidden : {"ImportButton", "DefaultButton", "StandardButton"})
        EXPECT_FALSE(dialog.FindWindow(hidden)->IsShown()) << hidden;

    // Fills the list without `Run`, so no modal loop starts. Null means that no particular format
    // is to be selected.
    dialog.FillList(nullptr);
    const std::vector<wxString> rows = dialog.Rows();
    ASSERT_EQ(rows.size(), 4u);
    // The two alpha names differ only in case: they compare equal, in either order.
    EXPECT_EQ(rows[0].Lower(), "alpha jewel");
    EXPECT_EQ(rows[1].Lower(), "alpha jewel");
    EXPECT_EQ(rows[2], "Jewel inserts");
    EXPECT_EQ(rows[3], "Zeta jewel");
    wxListItem shipped;
    // Row 2 is "Jewel inserts", the write-protected one. `GetItem` fills in only what the mask
    // asks for, hence the image mask; image 1 is the mark, and -1 on row 3 below means no image.
    shipped.SetId(2);
    shipped.SetMask(wxLIST_MASK_IMAGE);
    ASSERT_TRUE(dialog.GetList()->GetItem(shipped));
    EXPECT_EQ(shipped.GetImage(), 1);
    EXPECT_EQ(dialog.GetList()->GetItemText(2, 1), Format("ship.jewel")->GetSizeText());
    wxListItem own;
    own.SetId(3);
    own.SetMask(wxLIST_MASK_IMAGE);
    ASSERT_TRUE(dialog.GetList()->GetItem(own));
    EXPECT_EQ(own.GetImage(), -1);
}

TEST(FormatsDialog, CompareNamesIgnoresCaseAndPutsPrefixesFirst)
{
    // Pairs chosen to expose a plain comparison of character codes: 'a' (97) sorts after 'B' (66),
    // yet "alpha" must come before "Beta". In the last pair '_' (95) sorts after '-' (45) once the
    // letters are equal.
    const struct
    {
        const char* first;
        const char* second;
        int sign;
    } cases[] = {
        {"Jewel", "jEWEL", 0}, {"abc", "ABCD", -1}, {"ABCD", "abc", 1}, {"alpha", "Beta", -1},
        {"b", "A", 1},         {"", "", 0},         {"", "a", -1},      {"a_b", "A-B", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " / " + c.second);
        const int result = slx::CFormatsDialog::CompareNames(wxString::FromUTF8(c.first),
                                                             wxString::FromUTF8(c.second));
        // Only the sign counts, so any size of result is reduced to -1, 0 or 1: 32 gives 1 - 0 = 1
        // and -5 gives 0 - 1 = -1.
        EXPECT_EQ((result > 0) - (result < 0), c.sign);
    }
}

TEST(FormatsDialog, DistinguishingPartRunsToTheWordThatTellsANameFromItsNeighbours)
{
    // The list holds the tested name itself as well, so an identical entry must not count as a
    // neighbour to be told apart from.
    const std::vector<wxString> jewel = {"Jewel Case Inserts, A4 Sheet",
                                         "Jewel Case Inserts, Letter Sheet",
                                         "Jewel Case Inserts, Folded Booklet, A4 Sheet",
                                         "Jewel Case Inserts, Folded Booklet, Letter Sheet"};
    // For the first name, "Jewel Case Inserts," is shared with the other entries and "A4" is the
    // first word that differs, so the part ends there and drops "Sheet". Punctuation stays with
    // its word, as in "5691,". When the only other name is identical, nothing has to be told apart
    // and the part is empty.
    const struct
    {
        const char* name;
        std::vector<wxString> others;
        const char* part;
    } cases[] = {
        {"Jewel Case Inserts, A4 Sheet", jewel, "Jewel Case Inserts, A4"},
        {"Jewel Case Inserts, Folded Booklet, Letter Sheet", jewel,
         "Jewel Case Inserts, Folded Booklet, Letter"},
        {"OL6775 CD/DVD Labels",
         {"OL6775 CD/DVD Hub Labels", "OL5050 CD/DVD Labels"},
         "OL6775 CD/DVD Labels"},
        {"Avery 5691, 5692, 5694 CD/DVD Labels", {"Avery 8960 CD/DVD Labels"}, "Avery 5691,"},
        // Another name begins with all of it.
        {"Disc 120/41 mm", {"Disc 120/41 mm (Print direct on CD)"}, "Disc 120/41 mm"},
        {"Disc", {"Disc"}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(slx::CFormatsDialog::DistinguishingPart(c.name, c.others), c.part);
    }
}

TEST(FormatsDialog, TargetWithoutFormatsShowsNoPreviewAndDisablesTheRowButtons)
{
    FormatsTestDialog dialog(kBooklet);
    // Must exist before `Run`, because it answers the modal dialog; with no user present the call
    // would otherwise not return.
    DialogRecorder answer(wxID_OK);
    EXPECT_TRUE(dialog.Run(nullptr));
    EXPECT_TRUE(dialog.Rows().empty());
    for (const char* name : {"EditButton", "DeleteButton", "CopyButton"})
        EXPECT_FALSE(dialog.Enabled(name)) << name;
    EXPECT_TRUE(dialog.Enabled("AddButton"));
    EXPECT_EQ(dialog.GetPreview()->statusText, "<No preview available>");
    // Placement 0 goes with the notice shown in place of a preview; a previewed format's name uses
    // 1, as the next test checks.
    EXPECT_EQ(dialog.GetPreview()->statusPlacement, 0);
    EXPECT_FALSE(dialog.GetPreview()->GetDocument());
    // Edit, copy and delete without a row do nothing.
    for (const char* name : {"EditButton", "CopyButton", "DeleteButton"})
        dialog.Click(name);
    EXPECT_TRUE(dialog.calls.empty());
    // Only the dialog itself was shown: no message.
    EXPECT_EQ(answer.GetShown().size(), 1u);
}

TEST(FormatsDialog, RunSelectsTheGivenFormatAndPreviewsTheSelectedRow)
{
    FormatsTestDialog dialog(kJewelCase);
    {
        // The scope ends this recorder before the one that answers OK is made further down.
        DialogRecorder cancel(wxID_CANCEL);
        // Cancelling makes `Run` return false, but the list and its selection stay and can still
        // be inspected.
        EXPECT_FALSE(dialog.Run(Format("ship.jewel")));
    }
    EXPECT_EQ(dialog.GetSelectedFormat().get(), Format("ship.jewel"));
    // The same view serves the whole life of the dialog here, so the reference stays good while
    // the selection changes.
    slx::CView& preview = *dialog.GetPreview();
    ASSERT_TRUE(preview.GetDocument());
    EXPECT_GT(preview.GetDocument()->GetCount(), 0);
    EXPECT_EQ(preview.statusText, "Jewel inserts");
    EXPECT_EQ(preview.statusPlacement, 1);
    // The hint bar follows the selected format: on for the write-protected `ship.jewel`, off again
    // for the user's own `me.2`.
    EXPECT_TRUE(preview.showHintBar);

    dialog.SelectRow("Zeta jewel");
    EXPECT_EQ(dialog.GetSelectedFormat().get(), Format("me.2"));
    EXPECT_EQ(preview.statusText, "Zeta jewel");
    EXPECT_FALSE(preview.showHintBar);

    // Without a format the first row is selected.
    DialogRecorder ok(wxID_OK);
    EXPECT_TRUE(dialog.Run(nullptr));
    EXPECT_EQ(slx::GetSelectedListItem(*dialog.GetList()), 0);
}

TEST(FormatsDialog, AddStoresTheFinishedNewFormatInTheUserFile)
{
    FormatsTestDialog dialog(kJewelCase);
    dialog.FillList(nullptr);
    // The whole text is kept, so the comparison after the cancelled editor catches any rewrite
    // that alters the file, not just an added format.
    const std::string before = FormatsDatabase::UserFileText();

    // An editor that is cancelled adds nothing.
    dialog.Click("AddButton");
    ASSERT_EQ(dialog.calls.size(), 1u);
    EXPECT_TRUE(dialog.calls[0].isNewFormat);
    // A new format reaches the editor without an id but with one sheet ready, which is what lets
    // `Naming` use `GetSheet(0)`.
    EXPECT_TRUE(dialog.calls[0].format->id.empty());
    EXPECT_EQ(dialog.calls[0].format->GetSheetCount(), 1);
    EXPECT_EQ(FormatsDatabase::UserFileText(), before);

    dialog.editor = Naming("me.new", "Beta jewel");
    dialog.Shortcut("AddButton");
    ASSERT_EQ(dialog.calls.size(), 2u);
    // The addresses are compared: the database takes the very object the editor worked on, not a
    // copy of it.
    EXPECT_EQ(Format("me.new"), dialog.calls[1].format.get());
    EXPECT_NE(FormatsDatabase::UserFileText().find("id=\"me.new\""), std::string::npos);
    // Four jewel case formats at the start plus the new one.
    EXPECT_EQ(dialog.Rows().size(), 5u);
    EXPECT_EQ(dialog.GetSelectedFormat().get(), Format("me.new"));
}

TEST(FormatsDialog, EditWorksOnACopyAndTakesItOverWhenFinished)
{
    FormatsTestDialog dialog(kJewelCase);
    dialog.FillList(Format("me.2"));
    // Kept as a plain pointer to check identity later: a finished edit must change this object in
    // place, since others may hold it.
    slx::CDocumentFormat* edited = Format("me.2");

    dialog.Click("EditButton");
    ASSERT_EQ(dialog.calls.size(), 1u);
    EXPECT_FALSE(dialog.calls[0].isNewFormat);
    EXPECT_NE(dialog.calls[0].format.get(), edited);
    EXPECT_EQ(dialog.calls[0].format->name, "Zeta jewel");
    // A cancelled edit must not be reported as a change to whoever reads this list after the
    // dialog.
    EXPECT_TRUE(dialog.GetEditedFormats().empty());

    dialog.editor = [](slx::CDocumentFormat& format) {
        format.name = "Omega jewel";
        return true;
    };
    // Double click or Enter on a row edits it too.
    wxListEvent activate(wxEVT_LIST_ITEM_ACTIVATED, dialog.GetList()->GetId());
    // The event is built by hand, so its source has to be set here as the real control would do
    // it.
    activate.SetEventObject(dialog.GetList());
    dialog.GetList()->ProcessWindowEvent(activate);
    ASSERT_EQ(dialog.calls.size(), 2u);
    EXPECT_EQ(Format("me.2"), edited);
    EXPECT_EQ(edited->name, "Omega jewel");
    ASSERT_EQ(dialog.GetEditedFormats().size(), 1u);
    EXPECT_EQ(dialog.GetEditedFormats()[0].get(), edited);
    // This text is also the reference for the refused edit below, which must leave the file
    // identical.
    const std::string file = FormatsDatabase::UserFileText();
    EXPECT_NE(file.find("Omega jewel"), std::string::npos);
    EXPECT_EQ(file.find("Zeta jewel"), std::string::npos);
    EXPECT_EQ(dialog.GetSelectedFormat().get(), edited);

    // A check that refuses the finished edit leaves the format and its file as they were.
    std::vector<wxString> checked;
    // The check receives the format still in the database first and the finished copy second,
    // before anything is taken over. Returning false drops the copy.
    dialog.SetEditCheck([&](const slx::CDocumentFormat& format, const slx::CDocumentFormat& copy) {
        checked = {format.name, copy.name};
        return false;
    });
    dialog.editor = [](slx::CDocumentFormat& format) {
        format.name = "Refused jewel";
        return true;
    };
    dialog.Click("EditButton");
    EXPECT_EQ(checked, (std::vector<wxString>{"Omega jewel", "Refused jewel"}));
    EXPECT_EQ(edited->name, "Omega jewel");
    EXPECT_EQ(FormatsDatabase::UserFileText(), file);
}

TEST(FormatsDialog, CopyOfAWriteProtectedFormatBecomesAnUnnamedUserFormat)
{
    FormatsTestDialog dialog(kJewelCase);
    dialog.FillList(Format("ship.jewel"));
    // Shares ownership of the format given to the editor, so it can be compared with the database
    // entry after the click has returned.
    tovu::P<slx::CDocumentFormat> offered;
    dialog.editor = [&offered](slx::CDocumentFormat& format) {
        offered = tovu::P<slx::CDocumentFormat>(&format);
        EXPECT_TRUE(format.id.empty() && format.name.empty() && format.vendor.empty()
                    && format.printerName.empty());
        EXPECT_FALSE(format.isDefault || format.isBuiltIn);
        // The copied sheet already has a jewel case item, so `Naming` sets only the id and the
        // name here.
        return Naming("me.copy", "Copied jewel")(format);
    };
    dialog.Click("CopyButton");
    ASSERT_EQ(dialog.calls.size(), 1u);
    EXPECT_TRUE(dialog.calls[0].isNewFormat);
    EXPECT_EQ(offered->GetSheetCount(), Format("ship.jewel")->GetSheetCount());
    EXPECT_EQ(Format("me.copy"), offered.get());
    EXPECT_NE(FormatsDatabase::UserFileText().find("Copied jewel"), std::string::npos);
    // The copy must carry no trace of the source's id into the user's file, and the
    // write-protected source itself must not be saved there.
    EXPECT_EQ(FormatsDatabase::UserFileText().find("ship.jewel"), std::string::npos);
    EXPECT_EQ(dialog.Rows().size(), 5u);
}

TEST(FormatsDialog, WriteProtectedFormatsRefuseEditAndDelete)
{
    const struct
    {
        const char* control;
        bool shortcut;
        const char* message;
    } cases[] = {
        {"EditButton", false,
         "This format is write protected. Please make a copy first and edit the duplicate."},
        {"DeleteButton", false, "You can't delete this paper format."},
        {"DeleteButton", true, "You can't delete this paper format."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.control);
        FormatsTestDialog dialog(kJewelCase);
        dialog.FillList(Format("ship.jewel"));
        // Yes would confirm a deletion if the dialog asked for one. The unchanged count of six
        // therefore shows that the refusal comes instead of the question.
        DialogRecorder answer(wxID_YES);
        if (c.shortcut)
            dialog.Shortcut(c.control);
        else
            dialog.Click(c.control);
        ASSERT_EQ(answer.GetShown().size(), 1u);
        // The face of every refusal, as in the editors' dialogs.
        EXPECT_EQ(answer.GetShown()[0].title, "Information");
        EXPECT_EQ(answer.GetShown()[0].message, c.message);
        EXPECT_TRUE(dialog.calls.empty());
        EXPECT_EQ(slx::CFormatsManager::GetInstance()->GetFormatCount(), 6);
    }
}

TEST(FormatsDialog, DeleteRemovesTheFormatFromTheUserFileOnlyWhenConfirmed)
{
    FormatsTestDialog dialog(kJewelCase);
    dialog.FillList(Format("me.2"));
    {
        // Each answer has its own scope, so only one recorder is active per click and its count
        // starts at zero.
        DialogRecorder no(wxID_NO);
        dialog.Click("DeleteButton");
        ASSERT_EQ(no.GetShown().size(), 1u);
        EXPECT_EQ(no.GetShown()[0].title, "Delete");
        EXPECT_EQ(no.GetShown()[0].message, "Really delete selected format?");
    }
    // A declined question must leave the saved file alone as well as the list.
    EXPECT_NE(FormatsDatabase::UserFileText().find("me.2"), std::string::npos);
    {
        DialogRecorder yes(wxID_YES);
        dialog.Shortcut("DeleteButton");
    }
    EXPECT_EQ(slx::CFormatsManager::GetInstance()->FindFormat("me.2"), nullptr);
    EXPECT_EQ(FormatsDatabase::UserFileText().find("me.2"), std::string::npos);
    // Four jewel case rows less the deleted one.
    EXPECT_EQ(dialog.Rows().size(), 3u);
}

TEST(FormatsDialog, DatabaseAndFileErrorsAreShownNotPassedOn)
{
    FormatsTestDialog dialog(kJewelCase);
    dialog.FillList(nullptr);
    // The editor hands back an id the database holds already.
    dialog.editor = Naming("me.1", "Second alpha");
    // One recorder serves both failures, so its count runs on: one box after the first click, two
    // after the second.
    DialogRecorder answer(wxID_OK);
    dialog.Click("AddButton");
    ASSERT_EQ(answer.GetShown().size(), 1u);
    EXPECT_EQ(answer.GetShown()[0].title, "Error");
    // The duplicate id is refused before the format gets into the database, so neither the count
    // nor the file changes.
    EXPECT_EQ(slx::CFormatsManager::GetInstance()->GetFormatCount(), 6);
    EXPECT_EQ(FormatsDatabase::UserFileText().find("Second alpha"), std::string::npos);

    // The user file cannot be replaced: the failure is shown, the list shows the database.
    const std::filesystem::path file = FormatsDatabase::UserFile();
    std::filesystem::remove(file);
    // Writing below the file's own path turns that path into a folder with something in it, which
    // a save cannot replace with a file.
    testsupport::WriteFile(file / "blocker", "x");
    dialog.editor = Naming("me.new", "Beta jewel");
    dialog.Click("AddButton");
    ASSERT_EQ(answer.GetShown().size(), 2u);
    EXPECT_EQ(answer.GetShown()[1].title, "Error");
    // Saving fails after the format has entered the database. It stays there in memory and is
    // listed and selected, although the user's file was not written.
    EXPECT_EQ(dialog.GetSelectedFormat().get(), Format("me.new"));
    EXPECT_TRUE(std::filesystem::is_directory(file));
}

TEST(FormatsDialog, HelpShowsTheFormatEditorTopic)
{
    // Declared before the dialog, which is given a pointer to it, so that it is destroyed after
    // the dialog.
    flowtest::TestWizard wizard(1);
    FormatsTestDialog dialog(kJewelCase, &wizard);
    dialog.Click("HelpButton");
    dialog.Shortcut("HelpButton");
    EXPECT_EQ(wizard.helpTopics, (std::vector<wxString>{"slx_format_editor", "slx_format_editor"}));
}

/// Plays the user in the real format editor: a named jewel-case front on one sheet, finished
/// page by page. Any other dialog shown meanwhile is recorded and answered with OK.
class FinishNewFormatInEditor : public wxModalDialogHook
{
public:
    // Registration lasts as long as the object, so the hook sees the modal dialogs opened within
    // its scope and none after it.
    FinishNewFormatInEditor() { Register(); }
    ~FinishNewFormatInEditor() override { Unregister(); }

    std::vector<wxString> others;
    // The page ids in the order visited, noted before each step forward, so the test can check the
    // route through the wizard.
    std::vector<int> pageIds;

protected:
    // wxWidgets calls this before a modal dialog appears. `wxID_NONE` lets it open normally; any
    // other value becomes the result of `ShowModal` and the dialog is never shown.
    int Enter(wxDialog* dialog) override
    {
        auto* wizard = dynamic_cast<slx::CFormatEditorWizard*>(dialog);
        if (!wizard) {
            others.push_back(dialog->GetTitle());
            return wxID_OK;
        }
        // The modal loop has not started yet at this point. `CallAfter` queues the work so that it
        // runs inside that loop, when the wizard is open and can turn pages.
        wizard->CallAfter([this, wizard] {
            // Looks the page up at each call, because the current page changes as the loop
            // advances. The control must be on that page; the result is used unchecked.
            auto text = [wizard](const char* name) {
                return dynamic_cast<wxTextCtrl*>(wizard->GetCurrentPage()->FindWindow(name));
            };
            text("NameTextCtrl2")->SetValue("Round trip jewel");
            // One round for each of the four pages, the last of which finishes the wizard. The
            // bound keeps a page that refuses to advance from looping for ever, and `IsModal`
            // stops the loop once the wizard has closed.
            for (int step = 0; step < 4 && wizard->IsModal(); ++step) {
                wxWindow* page = wizard->GetCurrentPage();
                pageIds.push_back(page->GetId());
                if (auto* front =
                        dynamic_cast<wxCheckBox*>(page->FindWindow("JewelCaseFrontCheckbox"))) {
                    // `SetValue` on a checkbox sends no event, so the wizard would not learn of
                    // the tick; the event is therefore sent by hand, with 1 as its checked state.
                    front->SetValue(true);
                    wxCommandEvent tick(wxEVT_CHECKBOX, front->GetId());
                    tick.SetEventObject(front);
                    tick.SetInt(1);
                    front->ProcessWindowEvent(tick);
                }
                // The distances can be typed only while the measures page is current, as `text`
                // searches that page alone.
                if (page->GetId() == slx::CFormatEditorWizard::kMeasuresPageId) {
                    text("LeftDistance1TextCtrl")->SetValue("12");
                    text("TopDistance1TextCtrl")->SetValue("8");
                }
                wizard->GoNext();
            }
            // If the wizard is still open after four steps, it is aborted; otherwise the modal
            // loop would wait for input that never comes and the test would hang.
            if (wizard->IsModal())
                wizard->EndModal(wxID_ABORT);
        });
        return wxID_NONE;
    }
    void Exit(wxDialog*) override {}
};

TEST(FormatsDialog, AFormatMadeInTheRealEditorIsListedAndStoredInTheUserFile)
{
    FormatsTestDialog dialog(kJewelCase);
    dialog.realEditor = true;
    dialog.FillList(nullptr);
    {
        FinishNewFormatInEditor user;
        dialog.Click("AddButton");
        // The message after `<<` is evaluated only when the expectation fails, so `front()` is not
        // called on an empty vector.
        EXPECT_TRUE(user.others.empty()) << user.others.front();
        using W = slx::CFormatEditorWizard;
        EXPECT_EQ(user.pageIds,
                  (std::vector<int>{W::kSheetPageId, W::kItemsPageId, W::kMeasuresPageId,
                                    W::kFinishedPageId}));
    }
    const std::vector<wxString> rows = dialog.Rows();
    EXPECT_NE(std::find(rows.begin(), rows.end(), "Round trip jewel"), rows.end());
    // The dialog selects the format it has just added, which gives the test access to it without
    // knowing the id the editor chose.
    const tovu::P<slx::CDocumentFormat> made = dialog.GetSelectedFormat();
    ASSERT_TRUE(made);
    EXPECT_EQ(made->name, "Round trip jewel");
    EXPECT_FALSE(made->id.empty());
    ASSERT_EQ(made->GetSheet(0)->GetItemCount(), 1);
    // Ties the saved value to the text "12" typed on the measures page, so the measure has passed
    // through the wizard into the format.
    EXPECT_DOUBLE_EQ(made->GetSheet(0)->GetItem(0)->leftDistance, 12);
    const std::string file = FormatsDatabase::UserFileText();
    EXPECT_NE(file.find("Round trip jewel"), std::string::npos);
    EXPECT_NE(file.find(made->id.utf8_string()), std::string::npos);
}

TEST(FormatsDialog, Screenshot)
{
    FormatsTestDialog dialog(kJewelCase);
    dialog.FillList(Format("ship.jewel"));
    // The list was filled without `Run`, so the preview is brought up to date explicitly before
    // the picture is taken.
    dialog.UpdatePreview();
    // Shown without a modal loop, so the test keeps control and can save the picture.
    dialog.Show();
    EXPECT_TRUE(flowtest::SaveScreenshot(&dialog, SCREENSHOT_DIR "/formats-dialog.png"));

    FormatsTestDialog empty(kBooklet);
    empty.FillList(nullptr);
    empty.UpdatePreview();
    empty.Show();
    EXPECT_TRUE(flowtest::SaveScreenshot(&empty, SCREENSHOT_DIR "/formats-dialog-empty.png"));
}

/// The program's own formats in the database while it lives, write-protected like the
/// fixture's, and taken out again after.
class ShippedFormats
{
public:
    ShippedFormats()
    {
        const wxFileName shipped(wxString::FromUTF8(SHIPPED_FORMATS_FILE));
        const auto file = slx::CFormatsManager::Create();
        // A separate manager does the loading, with an empty folder as the user's, so that no user
        // formats mix with the shipped ones.
        file->Load(wxFileName::DirName(shipped.GetPath()), wxFileName::DirName(m_empty.path()));
        for (int i = 0; i < file->GetFormatCount(); ++i) {
            // Shared ownership keeps the formats alive when the loading manager goes at the end of
            // the constructor.
            m_added.push_back(file->GetFormat(i));
            slx::CFormatsManager::GetInstance()->AddFormat(m_added.back());
        }
    }
    // Takes out exactly the objects added, by address, so the database is back to what other tests
    // expect. Dialogs listing these formats should be gone by then.
    ~ShippedFormats()
    {
        for (const auto& format : m_added)
            slx::CFormatsManager::GetInstance()->RemoveFormat(format.get());
    }
    // Counts only the formats added here, not the fixture's that serve the same target.
    size_t Count(int target) const
    {
        return std::count_if(m_added.begin(), m_added.end(), [target](const auto& format) {
            return format->HasTargetType(target);
        });
    }

private:
    ScratchFolder m_empty;
    std::vector<tovu::P<slx::CDocumentFormat>> m_added;
};

TEST(FormatsDialog, LabelStockIsListedByMakerAndProductWithEveryNameReadable)
{
    constexpr int kDisc = 5;
    // Made before the dialog so that the list includes these formats, and destroyed after it,
    // since locals go in reverse order.
    const ShippedFormats shipped;
    FormatsTestDialog dialog(kDisc);
    {
        DialogRecorder cancel(wxID_CANCEL);
        // Fills the list and selects the first row; the cancelled result does not matter here.
        dialog.Run(nullptr);
    }
    const std::vector<wxString> rows = dialog.Rows();
    const slx::CFormatsManager& formats = *slx::CFormatsManager::GetInstance();
    size_t listed = 0;
    for (int i = 0; i < formats.GetFormatCount(); ++i)
        listed += formats.GetFormat(i)->HasTargetType(kDisc) && !formats.GetFormat(i)->isTemporary;
    EXPECT_EQ(rows.size(), listed);
    ASSERT_GT(shipped.Count(kDisc), 80u);
    // Each maker's stock forms one block, in the order of the product numbers.
    std::vector<wxString> makers;
    for (long row = 0; row < long(rows.size()); ++row) {
        // The list is sorted, so a row number is not a position in the database; the row's item
        // data holds that index.
        const auto format =
            slx::CFormatsManager::GetInstance()->GetFormat(int(dialog.GetList()->GetItemData(row)));
        if (format->vendor.empty())
            continue;
        // A new block starts when the maker differs from the last one noted. For rows of makers A,
        // A, B the vector is A, B; another A after that is already counted once and fails the
        // expectation. Formats without a maker are skipped and do not break a block.
        if (makers.empty() || makers.back() != format->vendor) {
            EXPECT_EQ(std::count(makers.begin(), makers.end(), format->vendor), 0)
                << format->vendor << " is listed apart";
            makers.push_back(format->vendor);
        }
    }
    EXPECT_GT(makers.size(), 30u);
    // Index of the first row that starts with the text, or `rows.size()` if there is none, so a
    // result has to be checked before it is used as an index.
    const auto at = [&](const char* text) {
        return std::find_if(rows.begin(), rows.end(),
                            [&](const wxString& row) { return row.StartsWith(text); })
            - rows.begin();
    };
    EXPECT_LT(at("Avery 5824"), at("Avery L7676"));
    EXPECT_LT(at("Avery L7676"), at("Begalabel M-200"));
    EXPECT_LT(at("Rayfilm CD02"), at("Rayfilm CD35"));

    // The longest name, the 27 numbers of one Herma geometry, shows in full under the
    // pointer; a name the column holds shows no tip.
    const long herma = at("Herma 4093");
    ASSERT_LT(herma, long(rows.size()));
    EXPECT_TRUE(rows[herma].Contains("8885"));
    dialog.SelectRow(rows[herma]);
    EXPECT_EQ(dialog.GetPreview()->statusText, rows[herma]);
    dialog.Show();
    wxListCtrl& list = *dialog.GetList();
    // Puts the real pointer on a row's name and returns the tip of the window found there. The
    // event loop runs once so that scrolling settles before the position is measured, and again so
    // that the list can react to the pointer.
    const auto tipOver = [&](long row) {
        list.EnsureVisible(row);
        testsupport::RunEventLoop(100);
        wxRect name;
        EXPECT_TRUE(list.GetItemRect(row, name, wxLIST_RECT_LABEL));
        // The rectangle is relative to the list, while the pointer moves in screen coordinates.
        // The point lies 40 pixels into the name, at half the row's height.
        const wxPoint screen = list.ClientToScreen(wxPoint(name.x + 40, name.y + name.height / 2));
        wxUIActionSimulator().MouseMove(screen);
        testsupport::RunEventLoop(300);
        // The window under the pointer may be a child of the list rather than the list itself, so
        // the tip is read from whatever is really there.
        wxWindow* under = wxFindWindowAtPoint(screen);
        return under ? under->GetToolTipText() : wxString("(no window)");
    };
    EXPECT_EQ(tipOver(herma), rows[herma]);
    EXPECT_EQ(tipOver(at("Avery L7676")), "");

    // Typed names find their rows, blanks included: a blank starts no Edit (which refuses
    // write-protected formats with a message).
    list.SetFocus();
    // Focus arrives through the event loop, and simulated keys go to whichever window has it, so
    // typing must wait.
    EXPECT_TRUE(
        testsupport::WaitFor("the list to have the focus", [&] { return list.HasFocus(); }));
    size_t typed = 0;
    // The keys may arrive at a child window of the list, so the counter is bound to each of them.
    // `Skip` passes the key on; without it the list's own search would not see the typing.
    for (wxWindow* part : list.GetChildren())
        part->Bind(wxEVT_CHAR, [&](wxKeyEvent& event) {
            // Adds one for a blank or a printable character and nothing for Home, which has no
            // character, so the total can be compared with the length of the typed text.
            typed += event.GetUnicodeKey() >= ' ';
            event.Skip();
        });
    const auto typeAhead = [&](const std::string& text) {
        typed = 0;
        wxUIActionSimulator keys;
        keys.Char(WXK_HOME); // ends the name typed before
        keys.Text(text.c_str());
        EXPECT_TRUE(testsupport::InputHandled());
        // Tells keys lost on the way from a search that found the wrong row.
        EXPECT_EQ(typed, text.size()) << "keys lost";
        return slx::GetSelectedListItem(list);
    };
    // Records a message box raised while typing, such as Edit's refusal if a blank were taken as a
    // command to edit.
    DialogRecorder boxes;
    // The row's name starts with "Herma 4093", so finding it by 8624 shows that the search also
    // covers the later product numbers in a name.
    EXPECT_EQ(typeAhead("herma 8624"), herma);
    EXPECT_EQ(typeAhead("avery l7"), at("Avery L7676"));
    // "cd3" stops at CD32, the first match in list order; the further digit in the next line has
    // to move the selection on to CD35.
    EXPECT_EQ(typeAhead("rayfilm cd3"), at("Rayfilm CD32"));
    EXPECT_EQ(typeAhead("rayfilm cd35"), at("Rayfilm CD35"));
    EXPECT_TRUE(boxes.GetShown().empty()) << boxes.GetShown().front().message;

    dialog.SelectRow(rows[at("Avery L7676")]);
    EXPECT_TRUE(flowtest::SaveScreenshot(&dialog, SCREENSHOT_DIR "/formats-dialog-labels.png"));
}

} // namespace
