// The modal wizard dialog: Next/Back over enabled pages with the buttons' states, vetoes,
// Finish and the three ways to cancel, Help, and its resource panels.
#include "app/printing/CWizardDialog.h"
#include "tests/app/support/WxTestSupport.h"
#include "tests/app/wizard/flow/FlowTestSupport.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/uiaction.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using flowtest::RecordingPage;

// Drives the modal wizard dialog from inside its own event loop and compares its pages, buttons
// and callbacks with what is expected. A typical test builds a TestDialog, hands a script to
// InsideModalLoop and calls Run, whose modal loop then executes the script. The dialog and its
// pages write into one shared log, so the order of its entries shows the order of the callbacks.
// The hook has to exist before Run and stay alive until Run returns. The resources are registered
// during static initialization, before RUN_ALL_TESTS, and GoogleTest owns the environment object.
const testing::Environment* const resources =
    testing::AddGlobalTestEnvironment(new flowtest::StagedResources);

/// Also logs the dialog operations ("B EnterDialog").
class DialogPage : public RecordingPage
{
public:
    DialogPage(wxWindow* parent, const std::string& name, std::vector<std::string>& log)
        : RecordingPage(parent, name, log), m_name(name), m_log(log)
    {
        SetBackgroundColour(*wxWHITE);
        new wxStaticText(this, wxID_ANY, "Page " + name, wxPoint(10, 10));
        SetMinSize(wxSize(300, 150));
    }

    // The word "Dialog" in both entries matters: the veto test searches for it to tell real page
    // changes from mere CanLeave and CanEnter questions.
    void EnterDialogPage(slx::CWizardDialog*) override { m_log.push_back(m_name + " EnterDialog"); }
    void LeaveDialogPage(slx::CWizardDialog*) override { m_log.push_back(m_name + " LeaveDialog"); }

private:
    std::string m_name;
    // Refers to the log of the owning TestDialog. That member is gone before the base window
    // destroys its child pages, so a page's destructor must not log.
    std::vector<std::string>& m_log;
};

/// Pages "A", "B", ... of which the ones named in `disabled` take no part in Next/Back.
class TestDialog : public slx::CWizardDialog
{
public:
    // Each letter in `disabled` switches off one page: with five pages, "BE" disables indices 1
    // and 4.
    TestDialog(int pageCount, const std::string& disabled = {},
               slx::CWizard* helpProvider = nullptr)
        : slx::CWizardDialog(wxSize(500, 300), "Test wizard", helpProvider, "wizard dialogBox")
    {
        CreateControls();
        for (int i = 0; i < pageCount; ++i) {
            const std::string name(1, char('A' + i));
            auto* page = new DialogPage(this, name, log);
            // Child windows are shown by default in wxWidgets; without this the pages would lie
            // visibly on top of each other.
            page->Hide();
            page->EnablePage(disabled.find(name) == std::string::npos);
            // The same pointers go into both lists, so an index means the same page in each; the
            // pages belong to the dialog as their parent window.
            pages.push_back(page);
            m_pages.push_back(page);
        }
    }

    // Handles the click synchronously, so a test can check the result on the next line. The
    // command event travels up the parents as a real click's would, but a disabled button is not
    // held back here.
    void Click(wxButton* button)
    {
        wxCommandEvent click(wxEVT_BUTTON, button->GetId());
        click.SetEventObject(button);
        button->ProcessWindowEvent(click);
    }

    std::vector<std::string> log;
    std::vector<DialogPage*> pages;

protected:
    void OnPageChanged(int index) override { log.push_back("changed " + std::to_string(index)); }
};

/// Runs `script` inside the dialog's modal loop; the dialog goes on running afterwards
/// until the script (or a failed check's fallback) ends it.
class InsideModalLoop : public wxModalDialogHook
{
public:
    InsideModalLoop(TestDialog& dialog, std::function<void()> script)
        : m_dialog(dialog), m_script(std::move(script))
    {
        Register();
    }
    ~InsideModalLoop() override { Unregister(); }

protected:
    // The toolkit calls this for every modal dialog while the hook is registered. Any result but
    // wxID_NONE keeps the dialog from showing and becomes its ShowModal result, so an unexpected
    // dialog is cancelled instead of blocking the test.
    int Enter(wxDialog* dialog) override
    {
        if (dialog != &m_dialog)
            return wxID_CANCEL;
        // Enter runs before the modal loop starts, so the script is queued and the loop picks it
        // up once it runs.
        m_dialog.CallAfter([this] {
            m_script();
            // A script that ended the dialog keeps its own return code. One that did not, or that
            // a failed ASSERT left early, gets wxID_ABORT, so Run still returns.
            if (m_dialog.IsModal())
                m_dialog.EndModal(wxID_ABORT);
        });
        return wxID_NONE;
    }
    void Exit(wxDialog*) override {}

private:
    TestDialog& m_dialog;
    std::function<void()> m_script;
};

// Copies the entries logged since `from`, a log size noted earlier; when nothing was added the
// result is empty. `from` must not exceed the present size.
std::vector<std::string> Tail(const std::vector<std::string>& log, size_t from)
{
    return {log.begin() + static_cast<std::ptrdiff_t>(from), log.end()};
}

TEST(WizardDialog, NextAndBackSkipDisabledPagesAndNextFinishesOnTheLastPage)
{
    // The enabled pages are indices 0, 2 and 3. Page 3 therefore counts as the last one and shows
    // Finish, although the disabled page 4 follows it.
    TestDialog dialog(5, "BE");
    // The steps end on page 3 on purpose: the click after the loop must be the one that finishes.
    const struct
    {
        char button; // 'N' Next, 'B' Back
        int current;
        bool backEnabled;
        const char* nextLabel;
    } steps[] = {
        {'N', 2, true, "&Next >>"},  {'N', 3, true, "&Finish"},  {'B', 2, true, "&Next >>"},
        {'B', 0, false, "&Next >>"}, {'N', 2, true, "&Next >>"}, {'N', 3, true, "&Finish"},
    };
    InsideModalLoop hook(dialog, [&] {
        EXPECT_EQ(dialog.GetCurrentPageIndex(), 0);
        EXPECT_FALSE(dialog.GetBackButton()->IsEnabled());
        EXPECT_EQ(dialog.GetBackButton()->GetLabel(), "<< &Back");
        for (const auto& step : steps) {
            SCOPED_TRACE(testing::Message() << step.button << " to " << step.current);
            dialog.Click(step.button == 'N' ? dialog.GetNextButton() : dialog.GetBackButton());
            // ASSERT returns from the script only; the remaining steps would be meaningless on the
            // wrong page.
            ASSERT_EQ(dialog.GetCurrentPageIndex(), step.current);
            for (int i = 0; i < 5; ++i)
                EXPECT_EQ(dialog.pages[i]->IsShown(), i == step.current) << i;
            EXPECT_EQ(dialog.GetBackButton()->IsEnabled(), step.backEnabled);
            EXPECT_TRUE(dialog.GetNextButton()->IsEnabled());
            EXPECT_EQ(dialog.GetNextButton()->GetLabel(), step.nextLabel);
        }
        // Drops the entries of the steps above, so that only those of the finishing click are
        // compared after Run.
        dialog.log.clear();
        dialog.Click(dialog.GetNextButton());
    });
    EXPECT_TRUE(dialog.Run());
    // Finishing leaves the last page without asking it.
    EXPECT_EQ(dialog.log, (std::vector<std::string>{"D LeaveDialog"}));
}

TEST(WizardDialog, TheDialogKeepsItsSizeAndItsButtonsTheirPlacesFromPageToPage)
{
    TestDialog dialog(3);
    // The middle page needs more room than the dialog's first size gives.
    dialog.pages[1]->SetMinSize(wxSize(700, 420));
    InsideModalLoop hook(dialog, [&] {
        // Lets pending layout events run before the reference values are measured.
        testsupport::RunEventLoop(100);
        const wxSize size = dialog.GetSize();
        const wxPoint next = dialog.GetNextButton()->GetScreenPosition();
        // Page A itself asks for only 300 by 150. An area of at least 700 by 420 here shows that
        // the room for page B is reserved before B is ever shown.
        const wxRect area = dialog.pages[0]->GetRect();
        EXPECT_GE(area.width, 700);
        EXPECT_GE(area.height, 420);
        // Visits the pages 1, 2, 1 and 0, so each is measured at least once after a change.
        for (const char button : {'N', 'N', 'B', 'B'}) {
            dialog.Click(button == 'N' ? dialog.GetNextButton() : dialog.GetBackButton());
            testsupport::RunEventLoop(100);
            SCOPED_TRACE(dialog.GetCurrentPageIndex());
            EXPECT_EQ(dialog.GetSize(), size);
            EXPECT_EQ(dialog.GetNextButton()->GetScreenPosition(), next);
            EXPECT_EQ(dialog.GetCurrentPage()->GetRect(), area);
        }
    });
    dialog.Run();
}

TEST(WizardDialog, APageChangeLeavesTheOldPageBeforeTheNewOneIsEntered)
{
    TestDialog dialog(3);
    InsideModalLoop hook(dialog, [&] {
        EXPECT_EQ(dialog.log, (std::vector<std::string>{"A EnterDialog", "changed 0"}));
        size_t mark = dialog.log.size();
        dialog.Click(dialog.GetNextButton());
        // Both pages are asked before either is left or entered, which is what lets a veto leave
        // the current page untouched.
        EXPECT_EQ(Tail(dialog.log, mark),
                  (std::vector<std::string>{"A CanLeave 0>1", "B CanEnter 0>1", "A LeaveDialog",
                                            "B EnterDialog", "changed 1"}));
        // Going back shows the pages from > to.
        mark = dialog.log.size();
        dialog.Click(dialog.GetBackButton());
        EXPECT_EQ(Tail(dialog.log, mark),
                  (std::vector<std::string>{"B CanLeave 1>0", "A CanEnter 1>0", "B LeaveDialog",
                                            "A EnterDialog", "changed 0"}));
        // Ends the dialog as cancelled: Run gives false, where finishing on the last page gives
        // true.
        dialog.EndWizard(true);
    });
    EXPECT_FALSE(dialog.Run());
}

TEST(WizardDialog, AVetoKeepsTheCurrentPageUnchanged)
{
    TestDialog dialog(3);
    InsideModalLoop hook(dialog, [&] {
        // The first round has A refuse and B agree, the second the reverse, so each veto is tested
        // alone.
        for (bool refuseLeave : {true, false}) {
            SCOPED_TRACE(refuseLeave ? "A refuses leaving" : "B refuses entering");
            dialog.pages[0]->refuseLeave = refuseLeave;
            dialog.pages[1]->refuseEnter = !refuseLeave;
            const size_t mark = dialog.log.size();
            // The direct call and the Next button must both respect the veto.
            EXPECT_FALSE(dialog.SetPage(1));
            dialog.Click(dialog.GetNextButton());
            EXPECT_EQ(dialog.GetCurrentPageIndex(), 0);
            EXPECT_TRUE(dialog.pages[0]->IsShown());
            EXPECT_FALSE(dialog.pages[1]->IsShown());
            for (const std::string& entry : Tail(dialog.log, mark))
                EXPECT_EQ(entry.find("Dialog"), std::string::npos) << entry;
        }
        dialog.EndWizard(true);
    });
    EXPECT_FALSE(dialog.Run());
}

TEST(WizardDialog, QuitEscapeAndTheCloseBoxCancelWithoutLeavingThePage)
{
    const struct
    {
        const char* name;
        std::function<void(TestDialog&)> cancel;
    } ways[] = {
        {"Quit", [](TestDialog& d) { d.Click(d.GetQuitButton()); }},
        {"Escape",
         [](TestDialog& d) {
             // The toolkit offers a key to wxEVT_CHAR_HOOK before the focused control sees it.
             // Sending that event directly needs no keyboard focus.
             wxKeyEvent escape(wxEVT_CHAR_HOOK);
             escape.m_keyCode = WXK_ESCAPE;
             escape.SetEventObject(&d);
             d.ProcessWindowEvent(escape);
         }},
        {"close box", [](TestDialog& d) { d.Close(); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        TestDialog dialog(3);
        size_t mark = 0;
        InsideModalLoop hook(dialog, [&] {
            dialog.Click(dialog.GetNextButton());
            // Taken after the change to page 1, so whatever the cancelling itself logs would show
            // up behind the mark.
            mark = dialog.log.size();
            way.cancel(dialog);
        });
        EXPECT_FALSE(dialog.Run());
        // Also tells a real cancel from the hook's fallback, which would leave wxID_ABORT.
        EXPECT_EQ(dialog.GetReturnCode(), wxID_CANCEL);
        EXPECT_TRUE(Tail(dialog.log, mark).empty());
        EXPECT_EQ(dialog.GetCurrentPageIndex(), 1);
    }
}

TEST(WizardDialog, HelpShowsTheCurrentPagesTopic)
{
    // Declared before the dialog so that it outlives it; the dialog is given a plain pointer.
    flowtest::TestWizard provider;
    TestDialog dialog(2, {}, &provider);
    InsideModalLoop hook(dialog, [&] {
        dialog.Click(dialog.GetHelpButton());
        dialog.Click(dialog.GetNextButton());
        dialog.Click(dialog.GetHelpButton());
        dialog.EndWizard(true);
    });
    dialog.Run();
    EXPECT_EQ(provider.helpTopics, (std::vector<wxString>{"slx_A", "slx_B"}));
}

TEST(WizardDialog, F1KeyShowsTheCurrentPagesTopic)
{
    flowtest::TestWizard provider;
    TestDialog dialog(2, {}, &provider);
    InsideModalLoop hook(dialog, [&] {
        // Moves off the first page, so that a topic fixed to page A would fail the test.
        dialog.Click(dialog.GetNextButton());
        // Without a window manager the keyboard goes to the window under the pointer.
        wxUIActionSimulator keys;
        keys.MouseMove(dialog.GetScreenRect().GetPosition() + wxPoint(20, 20));
        EXPECT_TRUE(testsupport::InputHandled());
        keys.Char(WXK_F1);
        // Waits until the key is dispatched; otherwise the script could end the dialog before F1
        // reached it, and no topic would be recorded.
        EXPECT_TRUE(testsupport::InputHandled());
        dialog.EndWizard(true);
    });
    dialog.Run();
    EXPECT_EQ(provider.helpTopics, std::vector<wxString>{"slx_B"});
}

TEST(WizardDialog, WithoutPagesRunReturnsAtOnce)
{
    // No hook is needed, since no modal loop is expected to start.
    TestDialog dialog(0);
    EXPECT_FALSE(dialog.Run());
    EXPECT_EQ(dialog.GetCurrentPageIndex(), -1);
}

TEST(WizardDialog, ResourcePanelsHoldTheirNamedControls)
{
    TestDialog dialog(1);
    // The cast gives null both for a missing window and for one of another type.
    auto* image = dynamic_cast<wxStaticBitmap*>(dialog.FindWindow("HeaderImage"));
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(image->GetBitmap().IsOk());
    for (const char* name : {"NextButton", "PrevButton", "QuitButton", "HelpButton"})
        EXPECT_NE(dynamic_cast<wxButton*>(dialog.FindWindow(name)), nullptr) << name;
}

TEST(WizardDialog, Screenshot)
{
    TestDialog dialog(3);
    InsideModalLoop hook(dialog, [&] {
        dialog.Click(dialog.GetNextButton());
        testsupport::RunEventLoop(300);
        const wxSize size = dialog.GetClientSize();
        // A client area smaller than the best size would cut off controls in the picture.
        EXPECT_GE(size.x, dialog.GetBestSize().x);
        wxBitmap shot(size.x, size.y);
        {
            // The inner block destroys both device contexts before saving, which releases the
            // bitmap from the memory context.
            wxClientDC screen(&dialog);
            wxMemoryDC dc(shot);
            dc.Blit(0, 0, size.x, size.y, &screen, 0, 0);
        }
        EXPECT_TRUE(
            shot.SaveFile(wxString(SCREENSHOT_DIR) + "/wizard-dialog.png", wxBITMAP_TYPE_PNG));
        dialog.EndWizard(true);
    });
    dialog.Run();
}

} // namespace
