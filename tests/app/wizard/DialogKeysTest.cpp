// Return and Escape in each dialog of the program, in English and in German, pressed as a user
// presses them (X events): Return does what the dialog's default button says, Escape cancels
// or closes. One key in one dialog per process, which then alone has the keyboard.
#include "app/core/Enumerations.h"
#include "app/core/FrameworkPackages.h"
#include "app/disc/CAnvil.h"
#include "app/disc/CFreeDBDiscDesc.h"
#include "app/disc/CFreeDBSelectDiscDialog.h"
#include "app/disc/CSelectDriveDialog.h"
#include "app/document/CDocumentFormat.h"
#include "app/printing/CFormatEditorWizard.h"
#include "app/printing/CFormatsDialog.h"
#include "app/printing/CWizardDialog.h"
#include "app/wizard/CAboutDialog.h"
#include "app/wizard/CSelectLanguageDialog.h"
#include "app/wizard/CTmlInetManager.h"
#include "app/wizard/inet/CInfoCheckSettingsDialog.h"
#include "app/wizard/inet/CProductIdentity.h"
#include "framework/core/CArray.h"
#include "framework/core/String.h"
#include "tests/app/support/WxTestSupport.h"
#include "tests/app/wizard/ProgramLanguage.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>
#include <wx/xrc/xmlres.h>

#include <fstream>
#include <ostream>
#include <functional>
#include <string>

namespace {

/// The end of a dialog's run: its end code, or kStaysOpen when the key left it running.
constexpr int kStaysOpen = -2;

/// A dialog as the program opens it, and what Return and Escape do to it.
struct DialogKeys
{
    const char* name;
    /// Opens the dialog through the program's own call, which runs it modally.
    std::function<void()> open;
    /// The end code Return gives (the default button's), or kStaysOpen.
    int onReturn;
    /// The end code Escape gives.
    int onEscape;
    /// For a wizard Return leaves running: the page it goes on to.
    int pageAfterReturn = -1;
    /// What the user fills in before the key, when anything.
    std::function<void(wxDialog&)> prepare = {};
};

/// One disc the lookup found twice, as the disc choice lists them.
tovu::P<tovu::IEnum> TwoMatches()
{
    tovu::P<tovu::IArray> matches;
    tovu::createArray(matches);
    for (const char* title : {"A / First", "B / Second"})
        matches->add(tovu::P<freedb::CFreeDBDiscDesc>(
                         freedb::CFreeDBDiscDesc::create(tovu::latin1Literal("rock"), 1,
                                                         tovu::latin1String(title)))
                         .get());
    return matches->getEnum();
}

const DialogKeys kDialogs[] = {
    {"About", [] { slx::ShowAboutDialog(nullptr); }, wxID_OK, wxID_OK},
    {"Language",
     [] {
         slx::CSelectLanguageDialog dialog(nullptr);
         dialog.Run(nullptr);
     },
     wxID_OK, wxID_CANCEL},
    {"SelectDriveWithoutDrives",
     [] {
         int index = -1;
         slx::CSelectDriveDialog(slx::CAnvil::Create({}), nullptr).Run(index);
     },
     wxID_OK, wxID_CANCEL},
    {"SelectDriveWithAnImage",
     [] {
         // A file named as a drive is listed like one, readable or not.
         const ScratchFolder folder;
         std::ofstream(folder / "disc.iso") << std::string(4000, 'x');
         int index = -1;
         slx::CSelectDriveDialog(slx::CAnvil::Create({wxString::FromUTF8(folder / "disc.iso")}),
                                 nullptr)
             .Run(index);
     },
     wxID_OK, wxID_CANCEL},
    {"SelectDisc",
     [] { slx::CFreeDBSelectDiscDialog(nullptr, nullptr).ChooseDisc(TwoMatches(), true); }, wxID_OK,
     wxID_CANCEL},
    {"Formats", [] { slx::CFormatsDialog(0, nullptr, nullptr).Run(nullptr); }, wxID_OK,
     wxID_CANCEL},
    // Return on its first page goes on to the second: Next is the default.
    {"FormatEditor",
     [] { slx::CFormatEditorWizard(nullptr, 0).Run(slx::CDocumentFormat::Create(), true); },
     kStaysOpen, wxID_CANCEL, 1,
     // The first page asks for the sheet's name before it lets the user on.
     [](wxDialog& dialog) {
         if (auto* name = dynamic_cast<wxTextCtrl*>(dialog.FindWindow(XRCID("NameTextCtrl2"))))
             name->ChangeValue("Mine");
     }},
    {"InformationChecks",
     [] {
         // Settings of the test's own, which OK stores in the framework's registry.
         slx::StartFrameworkPackages();
         tinet::CProductIdentity identity;
         identity.machineKey = identity.userKey =
             tovu::latin1Literal("Software\\Tormelin\\DialogKeysTest\\tml_inet");
         tinet::CInfoCheckSettingsDialog(nullptr, identity).ShowModal();
         slx::StopFrameworkPackages();
     },
     wxID_OK, wxID_CANCEL},
};

/// Presses `key` in the first dialog shown, once it has the keyboard, and keeps how its run
/// ended; a dialog the key left running is cancelled after a while. Message boxes the dialog
/// opens are answered with OK and kept.
class KeyPresser : public wxModalDialogHook
{
public:
    KeyPresser(int key, std::function<void(wxDialog&)> prepare)
        : m_key(key), m_prepare(std::move(prepare))
    {
        Register();
    }
    ~KeyPresser() override { Unregister(); }

    int ended = wxID_NONE;
    /// The page a wizard the key left running shows.
    int page = -1;
    bool pressed = false;
    std::vector<wxString> messages;

protected:
    int Enter(wxDialog* dialog) override
    {
        if (auto* box = dynamic_cast<wxMessageDialogBase*>(dialog)) {
            messages.push_back(box->GetMessage());
            return wxID_OK;
        }
        if (m_dialog)
            return wxID_CANCEL;
        m_dialog = dialog;
        wxTheApp->CallAfter([this, dialog] {
            EXPECT_TRUE(testsupport::WaitFor("the dialog to show",
                                             [&] { return dialog->IsShownOnScreen(); }));
            if (m_prepare)
                m_prepare(*dialog);
            // Without a window manager the keyboard goes where the pointer is.
            wxUIActionSimulator input;
            input.MouseMove(dialog->GetScreenRect().GetPosition() + wxSize(4, 4));
            EXPECT_TRUE(testsupport::InputHandled());
            auto* wizard = dynamic_cast<slx::CWizardDialog*>(dialog);
            const int firstPage = wizard ? wizard->GetCurrentPageIndex() : -1;
            input.Char(m_key);
            pressed = true;
            // A default button pressed by a key clicks a quarter of a second later (GTK shows
            // it pressed meanwhile).
            EXPECT_TRUE(testsupport::WaitFor("the key to end the dialog or turn its page", [&] {
                return !dialog->IsModal() || (wizard && wizard->GetCurrentPageIndex() != firstPage);
            }));
            if (dialog->IsModal()) {
                m_stayedOpen = true;
                if (wizard)
                    page = wizard->GetCurrentPageIndex();
                dialog->EndModal(wxID_CANCEL);
            }
        });
        return wxID_NONE;
    }
    void Exit(wxDialog* dialog) override
    {
        if (dialog == m_dialog)
            ended = m_stayedOpen ? kStaysOpen : dialog->GetReturnCode();
    }

private:
    int m_key;
    std::function<void(wxDialog&)> m_prepare;
    wxDialog* m_dialog = nullptr;
    bool m_stayedOpen = false;
};

struct Case
{
    const DialogKeys* dialog;
    const char* language;
    bool escape;
};

void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.dialog->name << " " << c.language << (c.escape ? " Escape" : " Return");
}

class DialogKeysTest : public testing::TestWithParam<Case>
{};

TEST_P(DialogKeysTest, ReturnDoesWhatTheDefaultButtonSaysAndEscapeCancels)
{
    const Case& c = GetParam();
    const wizardtest::ProgramLanguage language(c.language);
    ASSERT_TRUE(language.selected);
    KeyPresser presser(c.escape ? WXK_ESCAPE : WXK_RETURN, c.dialog->prepare);
    c.dialog->open();
    EXPECT_TRUE(presser.pressed);
    std::string messages;
    for (const wxString& message : presser.messages)
        messages += message.utf8_string() + "\n";
    EXPECT_EQ(presser.ended, c.escape ? c.dialog->onEscape : c.dialog->onReturn) << messages;
    if (!c.escape && c.dialog->pageAfterReturn >= 0) {
        EXPECT_EQ(presser.page, c.dialog->pageAfterReturn);
    }
}

std::vector<Case> AllCases()
{
    std::vector<Case> cases;
    for (const DialogKeys& dialog : kDialogs)
        for (const char* language : {"en-us", "de-de"})
            for (const bool escape : {false, true})
                cases.push_back({&dialog, language, escape});
    return cases;
}

/// Where the keyboard is in the format editor, as a user pressing keys meets it.
struct EditorPageFocus
{
    int page = -1;
    /// The focused window lies in the page shown.
    bool inPage = false;
    /// It is the first of the page's controls that takes the keyboard.
    bool first = false;
};

/// The first shown, enabled control below `window` that the keyboard reaches.
wxWindow* FirstKeyboardControl(wxWindow& window)
{
    for (wxWindow* child : window.GetChildren()) {
        if (!child->IsShown() || !child->IsEnabled())
            continue;
        if (wxWindow* inner = FirstKeyboardControl(*child))
            return inner;
        if (child->GetChildren().empty() && child->AcceptsFocusFromKeyboard())
            return child;
    }
    return nullptr;
}

/// Answers each message box with OK before it shows, and keeps what it said.
class AnsweredBoxes : public wxModalDialogHook
{
public:
    AnsweredBoxes() { Register(); }
    ~AnsweredBoxes() override { Unregister(); }
    AnsweredBoxes(const AnsweredBoxes&) = delete;
    AnsweredBoxes& operator=(const AnsweredBoxes&) = delete;
    std::vector<std::string> said;

protected:
    int Enter(wxDialog* dialog) override
    {
        auto* box = dynamic_cast<wxMessageDialog*>(dialog);
        if (!box)
            return wxID_NONE;
        said.push_back(box->GetMessage().utf8_string());
        return wxID_OK;
    }
    void Exit(wxDialog*) override {}
};

TEST(FormatEditorKeys, ReturnLeadsFromPageToPageEachGivingItsFirstControlTheKeyboard)
{
    const AnsweredBoxes boxes;
    std::vector<EditorPageFocus> seen;
    int ended = wxID_NONE;
    bool ticked = false;
    slx::CFormatEditorWizard editor(nullptr, slx::TargetType::DVDCase);
    const auto where = [&] {
        EditorPageFocus at;
        at.page = editor.GetCurrentPageIndex();
        wxWindow* focus = wxWindow::FindFocus();
        wxWindow* page = editor.GetCurrentPage();
        at.inPage = focus && page && page->IsDescendant(focus);
        at.first = focus && page && focus == FirstKeyboardControl(*page);
        return at;
    };
    wxTheApp->CallAfter([&] {
        EXPECT_TRUE(testsupport::WaitFor("the format editor to show with the focus", [&] {
            wxWindow* focus = wxWindow::FindFocus();
            return editor.IsShownOnScreen() && focus && wxGetTopLevelParent(focus) == &editor;
        }));
        // A named sheet, across, which the case's cover fits on.
        if (auto* name = dynamic_cast<wxTextCtrl*>(editor.FindWindow(XRCID("NameTextCtrl2"))))
            name->ChangeValue("Mine");
        if (auto* across = dynamic_cast<wxRadioButton*>(
                editor.FindWindow(XRCID("OrientationLandscapeRadioButton"))))
            across->SetValue(true);
        // Without a window manager the keyboard goes where the pointer is.
        wxUIActionSimulator input;
        input.MouseMove(editor.GetScreenRect().GetPosition() + wxSize(4, 4));
        EXPECT_TRUE(testsupport::InputHandled());
        seen.push_back(where());
        // Return on each page goes on; on the items page Space first ticks the item whose
        // box has the keyboard.
        // A button or box pressed by a key clicks a quarter of a second later (GTK shows it
        // pressed meanwhile).
        for (int step = 0; step < 3 && editor.IsModal(); ++step) {
            const int before = editor.GetCurrentPageIndex();
            if (step == 1) {
                auto* box = dynamic_cast<const wxCheckBox*>(wxWindow::FindFocus());
                input.Char(' ');
                EXPECT_TRUE(testsupport::WaitFor("Space to tick the box",
                                                 [&] { return box && box->GetValue(); }));
                ticked = box && box->GetValue();
            }
            input.Char(WXK_RETURN);
            EXPECT_TRUE(testsupport::WaitFor(
                "Return to turn the page", [&] { return editor.GetCurrentPageIndex() != before; }));
            EXPECT_TRUE(testsupport::InputHandled());
            seen.push_back(where());
        }
        // Escape reaches the editor from the last page: it ends.
        input.Char(WXK_ESCAPE);
        EXPECT_TRUE(
            testsupport::WaitFor("Escape to end the editor", [&] { return !editor.IsModal(); }));
        if (editor.IsModal())
            editor.EndModal(wxID_ABORT);
    });
    ended = editor.Run(slx::CDocumentFormat::Create(), true) ? wxID_OK : editor.GetReturnCode();
    // The sheet, the items, the item's measures and the summary, each with the keyboard in
    // its first control.
    ASSERT_EQ(seen.size(), 4u);
    for (size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(seen[i].page, int(i));
        EXPECT_TRUE(seen[i].inPage);
        EXPECT_TRUE(seen[i].first);
    }
    EXPECT_TRUE(ticked);
    EXPECT_EQ(boxes.said, std::vector<std::string>());
    EXPECT_EQ(ended, wxID_CANCEL);
}

INSTANTIATE_TEST_SUITE_P(Dialogs, DialogKeysTest, testing::ValuesIn(AllCases()),
                         [](const testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.dialog->name)
                                 + (std::string(info.param.language) == "de-de" ? "German"
                                                                                : "English")
                                 + (info.param.escape ? "Escape" : "Return");
                         });

} // namespace
