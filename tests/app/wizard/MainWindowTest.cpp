// The main window: a frame of three demo pages moved through by its buttons, the title band,
// the events the editor frame passes to its page, how it closes, and the program's own pages
// in their order.
#include "app/core/Enumerations.h"
#include "app/disc/CContentPanel.h"
#include "app/document/CContent.h"
#include "app/document/CContentItem.h"
#include "app/document/CDocument.h"
#include "app/document/CGraphicDocument.h"
#include "app/document/CGraphicRectangle.h"
#include "app/document/CProject.h"
#include "app/editor/CEditor.h"
#include "app/editor/CEditorXmlHandler.h"
#include "app/printing/CPrintPanel.h"
#include "app/printing/CPrintPreviewXmlHandler.h"
#include "app/wizard/CEditorFrame.h"
#include "app/wizard/CEditorPanelItem.h"
#include "app/wizard/CTargetPanel.h"
#include "app/wizard/CWhatNextPanel.h"
#include "tests/app/printing/FormatsTestSupport.h"
#include "app/wizard/CHeaderWindow.h"
#include "app/wizard/CStandAloneWizard.h"
#include "tests/app/support/WxTestSupport.h"
#include "tests/app/wizard/JewelCaseProject.h"
#include "tests/app/wizard/MainWindowSupport.h"
#include "tests/app/wizard/flow/FlowTestSupport.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <gtk/gtk.h>
#include <wx/button.h>
#include <wx/notebook.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/grid.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>
#include <wx/xrc/xmlres.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

using flowtest::RecordingPage;
using flowtest::ScriptedDialogs;

// Tests the main window in two settings. DemoWizard puts three logging pages into it, which makes
// the order of page calls, vetoes, titles, hints and closing visible; MainWindow keeps the
// program's own pages and shows how they are listed, built and placed. Global environments prepare
// resources, canvas handlers and the formats database before the first test runs. Moves go through
// SetPage, a button or a notebook tab, and tests that depend on the window system run the event
// loop before they check sizes or destroyed windows.
const testing::Environment* const mainWindowResources =
    testing::AddGlobalTestEnvironment(new flowtest::StagedResources);

/// The print page and the design pages hold canvases made by their own resource handlers.
class CanvasHandlers : public testing::Environment
{
public:
    // Has to run before a page with such a canvas is loaded, because a resource class without a
    // handler cannot be created. The resource system owns the handlers from here on.
    void SetUp() override
    {
        wxXmlResource::Get()->AddHandler(new slx::CEditorXmlHandler());
        wxXmlResource::Get()->AddHandler(new slx::CPrintPreviewXmlHandler());
    }
};
// Variables of one source file are initialized from top to bottom, and GoogleTest sets
// environments up in the order they were added: first the resources, then the handlers, then the
// database. GoogleTest also deletes them.
const testing::Environment* const handlers = testing::AddGlobalTestEnvironment(new CanvasHandlers);
const testing::Environment* const database =
    testing::AddGlobalTestEnvironment(new formatstest::FormatsDatabase);

/// A page with a hint label and an input, as the program's pages have.
class DemoPage : public RecordingPage
{
public:
    // The page keeps a reference to the log, so the log must exist before the page is made. The
    // wizard passes its own member.
    DemoPage(wxWindow* parent, const std::string& name, std::vector<std::string>& log)
        : RecordingPage(parent, name, log), m_name(name), m_log(log)
    {
        auto* column = new wxBoxSizer(wxVERTICAL);
        // Starts empty; the hint given to AddPage is expected in it once the page is current. The
        // height of -1 leaves that measure to the control.
        column->Add(new wxStaticText(this, wxID_ANY, wxString(), wxDefaultPosition, wxSize(500, -1),
                                     0, "HintLabel"),
                    0, wxEXPAND | wxALL, 8);
        column->Add(new wxStaticText(this, wxID_ANY, "Disc title of page " + name), 0,
                    wxLEFT | wxTOP, 8);
        column->Add(new wxTextCtrl(this, wxID_ANY, "My disc"), 0, wxEXPAND | wxALL, 8);
        SetSizer(column);
    }

    // Show and Hide go into the same log as the entries of RecordingPage, so a test can compare
    // the order of both kinds in one list.
    void OnShow() override { m_log.push_back(m_name + " Show"); }
    void OnHide() override { m_log.push_back(m_name + " Hide"); }

private:
    std::string m_name;
    std::vector<std::string>& m_log;
};

/// The program's main window over three demo pages.
class DemoWizard : public slx::CStandAloneWizard
{
public:
    // The pages are made here and then listed by an explicit call: while the base class is being
    // constructed, its virtual calls do not reach the CreatePages below, and no demo page would
    // exist yet.
    DemoWizard()
    {
        for (const char* name : {"A", "B", "C"})
            pages.push_back(new DemoPage(GetFrame(), name, log));
        CreatePages();
    }

    void CreatePages() override
    {
        // The list is emptied but the three page windows are kept and added again. A rebuild
        // therefore changes what the wizard knows about the pages, not the pages themselves.
        RemoveAllPages();
        for (DemoPage* page : pages)
            AddPage(page, page, nullptr, -1, "Title " + page->GetName(),
                    "Hint for " + page->GetName());
    }

    // Sends the event to the button itself. Being a command event it climbs to the parents when
    // unhandled, as a real click does, and the handlers have run when the call returns.
    void Click(wxButton* button)
    {
        wxCommandEvent click(wxEVT_BUTTON, button->GetId());
        click.SetEventObject(button);
        button->ProcessWindowEvent(click);
    }

    std::vector<std::string> log;
    // The position is the page's number in the wizard: A is 0, B is 1, C is 2. The frame owns the
    // windows, and these pointers just refer to them.
    std::vector<DemoPage*> pages;
    bool exited = false;

protected:
    void ExitMainLoop() override { exited = true; }
};

TEST(MainWindow, NextAndBackMoveThroughThePagesUnderTheirVeto)
{
    DemoWizard wizard;
    wizard.Show();
    wxFrame* frame = wizard.GetFrame();
    EXPECT_EQ(frame->GetName(), "EditorFrame");
    EXPECT_EQ(frame->GetTitle(), "Tormelin Vantrel 2009 [unnamed]");

    // Each row starts on the page where the row before ended: 0 to 1, refused and still 1, then 2,
    // back to 1 and back to 0. Changing one row shifts what the later ones mean.
    const struct
    {
        const char* step;
        /// 'N' Next, 'B' Back.
        char button;
        bool refuse;
        int current;
    } steps[] = {
        {"next", 'N', false, 1}, {"next refused", 'N', true, 1}, {"next", 'N', false, 2},
        {"back", 'B', false, 1}, {"back", 'B', false, 0},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        const int before = wizard.GetCurrentPageIndex();
        // The veto is set on the page about to be left and taken back right after the click, so it
        // does not reach into the next row.
        wizard.pages[before]->refuseLeave = s.refuse;
        wizard.Click(s.button == 'N' ? wizard.GetNextButton() : wizard.GetBackButton());
        wizard.pages[before]->refuseLeave = false;
        const int current = wizard.GetCurrentPageIndex();
        // Stops here on a wrong page, since the checks below use the index to choose the page they
        // look at.
        ASSERT_EQ(current, s.current);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(wizard.pages[i]->IsShown(), i == current) << i;
        auto* frameAsEditor = static_cast<slx::CEditorFrame*>(frame);
        EXPECT_EQ(frameAsEditor->GetActivePage(), wizard.pages[current]);
        // With pages 0 to 2, Next is hidden on the last page and Back on the first; page 1 has
        // both.
        EXPECT_EQ(wizard.GetNextButton()->IsShown(), current < 2);
        EXPECT_EQ(wizard.GetBackButton()->IsShown(), current > 0);
        if (current < 2) {
            // The tool tip names the page the button leads to. The last page has no successor,
            // hence the condition around this check.
            EXPECT_EQ(wizard.GetNextButton()->GetToolTipText(),
                      "Title " + wizard.pages[current + 1]->GetName());
        }
        EXPECT_EQ(static_cast<wxStaticText*>(wizard.pages[current]->GetHintLabel())->GetLabel(),
                  "Hint for " + wizard.pages[current]->GetName());
    }
    // Each page was shown for the first time once.
    EXPECT_EQ(std::count(wizard.log.begin(), wizard.log.end(), "B FirstShow"), 1);

    // The star has to appear in the title at once, without a page change or a save.
    wizard.SetModified(true);
    EXPECT_EQ(frame->GetTitle(), "Tormelin Vantrel 2009 [unnamed *]");
}

TEST(MainWindow, TheFramePassesUserEventsToItsPageFirst)
{
    DemoWizard wizard;
    wizard.Show();
    wxFrame* frame = wizard.GetFrame();
    std::vector<std::string> handled;
    // This handler does not skip the event, so 5001 ends at the page and the frame's handler for
    // the same id must stay silent.
    wizard.pages[0]->Bind(
        wxEVT_MENU, [&](wxCommandEvent&) { handled.push_back("page 5001"); }, 5001);
    frame->Bind(
        wxEVT_MENU, [&](wxCommandEvent&) { handled.push_back("frame 5001"); }, 5001);
    frame->Bind(
        wxEVT_MENU, [&](wxCommandEvent&) { handled.push_back("frame 5002"); }, 5002);

    // 5001 has handlers in both places and 5002 in the frame alone, which covers both ways through
    // the frame.
    for (const int id : {5001, 5002}) {
        wxCommandEvent command(wxEVT_MENU, id);
        command.SetEventObject(frame);
        frame->ProcessWindowEvent(command);
    }
    // The page leaves 5002 unhandled: it comes back to the frame once, through its handler.
    EXPECT_EQ(handled, (std::vector<std::string>{"page 5001", "frame 5002"}));
}

TEST(MainWindow, ForcingTheCurrentPageLeavesAndEntersItAgain)
{
    DemoWizard wizard;
    wizard.Show();
    // Drops what the first showing logged, so the lists below hold the calls made by SetPage
    // alone.
    wizard.log.clear();
    // Going to the page that is already current succeeds and calls nothing on it.
    EXPECT_TRUE(wizard.SetPage(0, false));
    EXPECT_TRUE(wizard.log.empty());

    EXPECT_TRUE(wizard.SetPage(0, true));
    // Fixes the whole order: both questions are asked before anything is left, and hiding and
    // showing come last. 0>0 has the same page on both sides of the move.
    EXPECT_EQ(wizard.log,
              (std::vector<std::string>{"A CanLeave 0>0", "A CanEnter 0>0", "A Leave", "A Enter",
                                        "A Hide", "A Show"}));
    EXPECT_TRUE(wizard.pages[0]->IsShown());
    // Forcing the page hides it for a moment; afterwards it must be back in the layout and not
    // just visible.
    EXPECT_NE(wizard.pages[0]->GetContainingSizer(), nullptr);
}

TEST(MainWindow, EveryPageIsShownForTheFirstTimeAgainAfterARebuild)
{
    DemoWizard wizard;
    wizard.Show();
    ASSERT_TRUE(wizard.SetPage(1, false));
    ASSERT_TRUE(wizard.SetPage(0, false));
    // The rebuild makes the wizard forget which pages it has shown, although the page windows are
    // the same.
    wizard.CreatePages();
    ASSERT_TRUE(wizard.SetPage(1, false));
    ASSERT_TRUE(wizard.SetPage(0, false));
    // One first showing before the rebuild and one after it. For A the first came from Show().
    EXPECT_EQ(std::count(wizard.log.begin(), wizard.log.end(), "A FirstShow"), 2);
    EXPECT_EQ(std::count(wizard.log.begin(), wizard.log.end(), "B FirstShow"), 2);
}

TEST(MainWindow, TheTitleNamesTheProjectsWholePathAndMarksChanges)
{
    const ScratchFolder folder;
    DemoWizard wizard;
    wizard.Show();
    const wxString path = wxString::FromUTF8(folder / "walk.slxprj");
    ASSERT_TRUE(wizard.SaveProjectTo(wxFileName(path)));
    EXPECT_EQ(wizard.GetFrame()->GetTitle(), "Tormelin Vantrel 2009 [" + path + "]");
    // The star stands inside the brackets, behind the path and a space.
    wizard.SetModified(true);
    EXPECT_EQ(wizard.GetFrame()->GetTitle(), "Tormelin Vantrel 2009 [" + path + " *]");
}

TEST(MainWindow, TheHintWrapsToItsPageAndAgainWhenTheWindowIsResized)
{
    DemoWizard wizard;
    wxString hint;
    // Twelve sentences joined by single spaces, with none after the last (i = 11). The checks turn
    // line breaks back into spaces and compare with this text, so the spacing has to match
    // exactly.
    for (int i = 0; i < 12; ++i)
        hint += wxString::Format("Sentence %d of a hint that is longer than the page is wide.", i)
            + (i < 11 ? " " : "");
    // Set before the page is entered for the first time, so the label gets this hint instead of
    // the short one from CreatePages.
    wizard.GetPageInfo(1)->hint = hint;
    wizard.Show();
    wxFrame* frame = wizard.GetFrame();
    frame->SetSize(1250, 640);
    ASSERT_TRUE(wizard.SetPage(1, false));
    auto* label = static_cast<wxStaticText*>(wizard.pages[1]->GetHintLabel());
    // Layout follows the window manager's configure events: wait until the hint shows whole
    // and keeps its lines for a while.
    const auto settle = [&] {
        // Starts empty, so the first look cannot count as settled. At least two looks in a row
        // have to find the same lines.
        wxString last;
        EXPECT_TRUE(testsupport::WaitFor("the hint to show whole and keep its lines", [&] {
            testsupport::RunEventLoop(300);
            const wxString now = label->GetLabel();
            // Unchanged lines alone are not enough: they could be waiting for a resize that is
            // still to come. The label also has to show the whole hint at its present size.
            const bool settled = now == last && wizardtest::TheWholeHintShows(*label, hint);
            last = now;
            return settled;
        }));
    };
    // The lines break where wx's own wrapping of a label of that width breaks them.
    const auto wrappedByWx = [&] {
        // A throwaway label with the same parent, font and width gives the line breaks to compare
        // with, so no break is written into the test. It is destroyed when the lambda returns.
        wxStaticText reference(label->GetParent(), wxID_ANY, hint);
        reference.SetFont(label->GetFont());
        reference.Wrap(label->GetSize().x);
        return reference.GetLabel();
    };
    settle();
    {
        SCOPED_TRACE("wide");
        wizardtest::ExpectTheWholeHintShows(*label, hint);
        EXPECT_EQ(label->GetLabel(), wrappedByWx());
    }
    // Taken before the window shrinks, to compare with the number of narrow lines at the end.
    const size_t wideLines = wxSplit(label->GetLabel(), '\n', 0).size();
    // The frame's narrowest.
    frame->SetSize(800, 640);
    // Has to run again after the resize; the label would otherwise still be read with its old
    // width and lines.
    settle();
    {
        SCOPED_TRACE("narrow");
        wizardtest::ExpectTheWholeHintShows(*label, hint);
        EXPECT_EQ(label->GetLabel(), wrappedByWx());
    }
    // The same text in a narrower label needs more lines. An equal number would mean that the hint
    // was not wrapped again.
    EXPECT_GT(wxSplit(label->GetLabel(), '\n', 0).size(), wideLines);
}

// One way of closing the window: the project's state, whether the close can be refused, the
// scripted answers and the outcome.
struct CloseCase
{
    const char* name;
    bool modified;
    // Goes to wxWindow::Close. A handler cannot veto a forced close.
    bool force;
    // The answers to the dialogs the close should raise; empty where no question is expected.
    std::vector<ScriptedDialogs::Step> dialogs;
    bool closes;
};

// GoogleTest finds this by the parameter's type and prints the case's name instead of the raw
// bytes of the struct.
void PrintTo(const CloseCase& c, std::ostream* os)
{
    *os << c.name;
}

class MainWindowClose : public testing::TestWithParam<CloseCase>
{};

TEST_P(MainWindowClose, AsksToSaveUnlessTheCloseCannotBeRefused)
{
    const CloseCase& c = GetParam();
    DemoWizard wizard;
    wizard.Show();
    // A weak reference turns null when the window is destroyed, so it can be tested afterwards
    // where a plain pointer would dangle.
    wxWeakRef<wxFrame> frame = wizard.GetFrame();
    // Set on the project directly, before the close looks at it.
    wizard.GetProject()->SetModified(c.modified);
    {
        const ScriptedDialogs answers(c.dialogs);
        frame->Close(c.force);
    }
    // A closed top-level window is deleted later, from the event loop. Without this the reference
    // would still be set in the cases that close.
    EXPECT_TRUE(testsupport::InputHandled());
    EXPECT_EQ(!frame, c.closes);
    // The wizard must let go of its pointer exactly when the frame is gone, or later calls through
    // it would reach a destroyed window.
    EXPECT_EQ(wizard.GetFrame() == nullptr, c.closes);
}

// An unmodified project closes without a question. For a modified one, Cancel keeps the frame and
// No closes it without saving.
INSTANTIATE_TEST_SUITE_P(
    EditorFrame, MainWindowClose,
    testing::Values(CloseCase{"Unmodified", false, false, {}, true},
                    CloseCase{"Cancelled", true, false, {{"question", wxID_CANCEL}}, false},
                    CloseCase{"ChangesDropped", true, false, {{"question", wxID_NO}}, true},
                    // The session ends: no question can keep the frame.
                    CloseCase{"Forced", true, true, {}, true}),
    flowtest::CaseName<CloseCase>);

TEST(MainWindow, ACloseWhileAStatusWindowIsUpIsRefused)
{
    const ScratchFolder folder;
    DemoWizard wizard;
    wizard.Show();
    wxWeakRef<wxFrame> frame = wizard.GetFrame();
    std::vector<bool> closed;
    // Saving calls this hook on the current page, which puts the attempt to close right into the
    // middle of the save.
    wizard.pages[0]->onLeave = [&](slx::CProject&) {
        // Close returns false when the frame refused, and that answer is kept for the check after
        // the save.
        closed.push_back(frame->Close());
        // Confirms that a status window really is up at this moment; without one the refusal would
        // prove nothing.
        EXPECT_EQ(flowtest::LiveStatusFrames(), 1);
    };
    EXPECT_TRUE(wizard.SaveProjectTo(wxFileName(wxString::FromUTF8(folder / "saved.slxprj"))));
    // One entry also shows that the page was asked to leave once, and the save itself succeeded in
    // spite of the attempt.
    EXPECT_EQ(closed, std::vector<bool>{false});
    // Gives a deletion that was merely postponed the time to happen, so that the next checks would
    // notice it.
    testsupport::RunEventLoop(100);
    ASSERT_TRUE(frame);
    EXPECT_TRUE(frame->IsShown());
}

TEST(MainWindow, TheTitleBandCoversItsWidthAtTheHeightOfItsPicture)
{
    wxImage fixed(wxString(STAGE_DIR) + "/skins/vantrel2009/title_fixed.png");
    wxImage band(wxString(STAGE_DIR) + "/skins/vantrel2009/title.png");
    ASSERT_TRUE(fixed.IsOk() && band.IsOk());
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Band");
    auto* header = new slx::CHeaderWindow(frame, "header");
    EXPECT_EQ(header->GetMinSize().y, band.GetHeight());
    EXPECT_EQ(header->GetMaxSize().y, band.GetHeight());
    // The pixels are compared along one row in the middle of the band.
    const int y = band.GetHeight() / 2;
    // Narrower than the fixed picture, then as wide as both, then wider.
    for (const int width : {fixed.GetWidth() / 2, fixed.GetWidth() + band.GetWidth(), 1400, 900}) {
        SCOPED_TRACE(width);
        header->SetSize(width, band.GetHeight());
        wxBitmap target(width, band.GetHeight());
        {
            wxMemoryDC dc(target);
            // The target is filled with red first, so a column the header leaves unpainted differs
            // from the pictures and fails.
            dc.SetBackground(*wxRED_BRUSH);
            dc.Clear();
            // Paints into a bitmap, so the frame need not be shown and nothing on the screen can
            // cover the result.
            header->Paint(dc);
        }
        const wxImage painted = target.ConvertToImage();
        // The left edge, the last column of the fixed picture, the first column of the band and
        // the right edge: the places where a gap or an offset by one would show.
        for (const int x : {0, fixed.GetWidth() - 1, fixed.GetWidth(), width - 1}) {
            // In the narrowest case the band is not reached. With half the fixed picture's width,
            // just 0 and width - 1 are left to compare.
            if (x >= width)
                continue;
            SCOPED_TRACE(x);
            const wxImage& source = x < fixed.GetWidth() ? fixed : band;
            // Within the fixed picture the columns match one to one. To the right of it the band's
            // first column stands for any x, however wide the header is.
            const int sx = x < fixed.GetWidth() ? x : 0;
            // A difference of up to 2 per colour channel is allowed, here and in the next two
            // checks.
            EXPECT_NEAR(painted.GetRed(x, y), source.GetRed(sx, y), 2);
            EXPECT_NEAR(painted.GetGreen(x, y), source.GetGreen(sx, y), 2);
            EXPECT_NEAR(painted.GetBlue(x, y), source.GetBlue(sx, y), 2);
        }
    }
    // The subtitle's font is found at the first paint and kept: a later paint is the same.
    const auto paint = [&] {
        // Uses the size the loop left behind, which is its last width, 900.
        wxBitmap target(header->GetSize().x, band.GetHeight());
        {
            wxMemoryDC dc(target);
            header->Paint(dc);
        }
        return target.ConvertToImage();
    };
    const wxImage first = paint();
    const wxImage again = paint();
    EXPECT_TRUE(testsupport::SamePixels(first, again));
    // The frame was made with new and has no other owner here; it takes the header down with it.
    frame->Destroy();
}

TEST(MainWindow, Screenshot)
{
    DemoWizard wizard;
    wizard.Show();
    // Moves to the middle page, where both Back and Next are visible in the picture.
    wizard.Click(wizard.GetNextButton());
    EXPECT_TRUE(
        flowtest::SaveScreenshot(wizard.GetFrame(), wxString(SCREENSHOT_DIR) + "/main-window.png"));
}

/// The program's main window, which ends no main loop.
class MainWindow : public slx::CStandAloneWizard
{
protected:
    void ExitMainLoop() override {}
};

// Collects the titles in page order, so one comparison covers the number of pages, their order and
// their names.
std::vector<wxString> Titles(const slx::CWizard& wizard)
{
    std::vector<wxString> titles;
    for (int i = 0; i < wizard.GetPageCount(); ++i)
        titles.push_back(wizard.GetPageInfo(i)->title);
    return titles;
}

TEST(MainWindow, ListsTheProgramsPagesAndADesignPagePerItemOfEachDesignedTarget)
{
    MainWindow wizard;
    // Before the first rebuild only the target page is there.
    EXPECT_EQ(Titles(wizard), (std::vector<wxString>{"Choose Target"}));

    // Called without a designed target, so the list goes from the target page straight to the
    // fixed pages.
    wizard.CreatePages();
    EXPECT_EQ(Titles(wizard),
              (std::vector<wxString>{"Choose Target", "Enter Data", "Print", "What next?"}));

    const tovu::P<slx::CProject> project = wizard.GetProject();
    const tovu::P<slx::CDocument> jewel = project->GetDocument(slx::TargetType::JewelCase);
    // Enabling the document and giving it a format does not touch the list by itself; the pages
    // follow with the next CreatePages.
    jewel->enabled = true;
    jewel->SetFormat(tovu::P<slx::CDocumentFormat>(formatstest::Format("ship.jewel")));
    wizard.CreatePages();
    ASSERT_EQ(Titles(wizard),
              (std::vector<wxString>{"Choose Target", "Enter Data", "Jewel Case (Front)",
                                     "Jewel Case (Back)", "Print", "What next?"}));
    // The fixed pages keep their windows, but the two design pages push Print from index 2 to 4
    // and the last page from 3 to 5.
    const struct
    {
        int index;
        wxWindow* page;
    } fixed[] = {{0, wizard.GetTargetPage()},
                 {1, wizard.GetContentPage()},
                 {4, wizard.GetPrintPage()},
                 {5, wizard.GetWhatNextPage()}};
    for (const auto& f : fixed) {
        ASSERT_NE(f.page, nullptr) << f.index;
        EXPECT_EQ(wizard.GetPageInfo(f.index)->window, f.page);
        // A null notebook marks a page that stands in the window by itself and not behind a tab.
        EXPECT_EQ(wizard.GetPageInfo(f.index)->notebook, nullptr);
    }
    wxNotebook* notebook = wizard.GetNotebook();
    ASSERT_EQ(notebook->GetPageCount(), 2u);
    for (int tab = 0; tab < 2; ++tab) {
        // Design pages begin at index 2, so tab 0 is page 2 and tab 1 is page 3.
        const auto info = wizard.GetPageInfo(2 + tab);
        // For a design page the window is the notebook, shared by all tabs, while page is the
        // panel behind its own tab. Code that shows or hides works on the first, code that edits
        // on the second.
        EXPECT_EQ(info->window, notebook);
        EXPECT_EQ(info->notebookPage, tab);
        EXPECT_EQ(info->page, notebook->GetPage(tab));
        EXPECT_EQ(notebook->GetPageText(tab), info->title);
        EXPECT_NE(dynamic_cast<slx::CEditorPanelItem*>(info->page), nullptr);
    }

    // The target page's choice rebuilds the list when it is left.
    jewel->enabled = false;
    wizard.CreatePages();
    // The notebook itself lives on without tabs, and the pointer taken before the rebuild is still
    // good.
    EXPECT_EQ(notebook->GetPageCount(), 0u);
    EXPECT_EQ(wizard.GetPageCount(), 4);
}

TEST(MainWindow, WalksThroughTheProgramsPagesWithItsButtons)
{
    MainWindow wizard;
    wizardtest::DesignTheJewelCase(wizard);
    wizard.Show();
    wxNotebook* notebook = wizard.GetNotebook();
    const struct
    {
        const char* shot;
        bool notebookShown;
    } steps[] = {{"page-target", false},     {"page-content", false}, {"page-design-front", true},
                 {"page-design-back", true}, {"page-print", false},   {"page-what-next", false}};
    for (size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(steps[i].shot);
        // The first page is there from Show(), so the button is pressed from the second row on.
        if (i > 0) {
            const ScriptedDialogs none({});
            wxCommandEvent click(wxEVT_BUTTON, wizard.GetNextButton()->GetId());
            click.SetEventObject(wizard.GetNextButton());
            wizard.GetNextButton()->ProcessWindowEvent(click);
            // A message box that comes up on the way is reported with its text, which says more
            // than a wrong page index.
            for (const wxString& message : none.GetMessages())
                ADD_FAILURE() << message;
        }
        ASSERT_EQ(wizard.GetCurrentPageIndex(), int(i));
        // Before any idle time: GTK hands the next key (Alt's release after Alt+N) to the
        // control that holds the focus, and complains of one it has not realized yet.
        GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(wizard.GetFrame()->GetHandle()));
        // No focus at all is fine. What must not happen is a focused control that GTK has not
        // realized yet.
        EXPECT_TRUE(!focus || gtk_widget_get_realized(focus))
            << G_OBJECT_TYPE_NAME(focus) << " " << gtk_widget_get_name(focus);
        const auto info = wizard.GetPageInfo(int(i));
        EXPECT_TRUE(info->window->IsShown());
        EXPECT_EQ(notebook->IsShown(), steps[i].notebookShown);
        if (steps[i].notebookShown) {
            // Matters on the two design pages: the same window is shown for both, so the selected
            // tab has to tell them apart.
            EXPECT_EQ(notebook->GetSelection(), info->notebookPage);
        }
        EXPECT_EQ(wizard.GetNextButton()->IsShown(), i + 1 < std::size(steps));
        EXPECT_EQ(wizard.GetBackButton()->IsShown(), i > 0);
        EXPECT_TRUE(flowtest::SaveScreenshot(
            wizard.GetFrame(), wxString(SCREENSHOT_DIR) + "/" + steps[i].shot + ".png"));
        // The buttons shown stand apart, whichever of them a page hides.
        std::vector<wxWindow*> row;
        // The names are listed from left to right as the buttons stand, which the distances below
        // depend on. Buttons that are missing or hidden are left out, so neighbours in the list
        // are neighbours on the screen.
        for (const char* name : {"HelpButton", "PrevButton", "NextButton", "QuitButton"})
            if (wxWindow* button = wizard.GetFrame()->FindWindow(XRCID(name));
                button && button->IsShown())
                row.push_back(button);
        // Starts at 1 to compare each button with the one before it; with fewer than two there is
        // nothing to check. A button ending at column 100 needs its neighbour to begin at 106 or
        // later.
        for (size_t b = 1; b < row.size(); ++b)
            EXPECT_GE(row[b]->GetPosition().x - row[b - 1]->GetRect().GetRight(), 6)
                << row[b - 1]->GetName() << " / " << row[b]->GetName();
    }

    // A tab of the notebook moves the flow to its design page.
    ASSERT_TRUE(wizard.SetPage(2, false));
    // SetSelection sends the notebook's page events, unlike ChangeSelection, and the wizard
    // follows them to the page of that tab.
    notebook->SetSelection(1);
    EXPECT_EQ(wizard.GetCurrentPageIndex(), 3);
    EXPECT_TRUE(notebook->IsShown());
}

TEST(MainWindow, DesignPagesShareTheNotebookWhichLeavesThePageAreaForPrint)
{
    MainWindow wizard;
    wizardtest::DesignTheJewelCase(wizard);
    wizard.Show();
    wxNotebook* notebook = wizard.GetNotebook();
    ASSERT_TRUE(wizard.SetPage(2, false));
    // Kept to check later that the print page lands in the very same sizer.
    wxSizer* pageArea = notebook->GetContainingSizer();
    ASSERT_NE(pageArea, nullptr);
    int shows = 0;
    // Counts hiding as well as showing, since both send this event. Skip lets the other handlers
    // have it too.
    notebook->Bind(wxEVT_SHOW, [&](wxShowEvent& event) {
        ++shows;
        event.Skip();
    });

    // The tab of the back moves the flow there; the notebook stays where it is.
    notebook->SetSelection(1);
    // Lets queued events run first, so a late hiding or showing would still be counted below.
    EXPECT_TRUE(testsupport::InputHandled());
    EXPECT_EQ(wizard.GetCurrentPageIndex(), 3);
    // Moving between two design pages must not hide the notebook and show it again, because it is
    // the window of both.
    EXPECT_EQ(shows, 0);
    EXPECT_TRUE(notebook->IsShown());
    EXPECT_EQ(notebook->GetContainingSizer(), pageArea);
    EXPECT_EQ(static_cast<slx::CEditorFrame*>(wizard.GetFrame())->GetActivePage(),
              wizard.GetPageInfo(3)->page);

    ASSERT_TRUE(wizard.SetPage(4, false));
    EXPECT_FALSE(notebook->IsShown());
    // Hiding alone would not do: the notebook also has to leave the sizer, where the print page
    // takes its place.
    EXPECT_EQ(notebook->GetContainingSizer(), nullptr);
    EXPECT_EQ(wizard.GetPrintPage()->GetContainingSizer(), pageArea);
}

TEST(MainWindow, EnterDataIsBuiltWhenFirstEnteredAndShowsTheProjectsContent)
{
    MainWindow wizard;
    slx::CContent& content = *wizard.GetProject()->GetContent();
    content.title = "Album";
    // Two items, so the checks on the grid can tell the number of rows and their order.
    for (const char* title : {"One", "Two"}) {
        const tovu::P<slx::CContentItem> item = slx::CContentItem::Create();
        item->title = title;
        item->hasTitle = true;
        content.AddItem(item);
    }
    wizardtest::DesignTheJewelCase(wizard);
    wizard.Show();
    slx::CContentPanel* page = wizard.GetContentPage();
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->IsBuilt());
    // Before its first visit the page is an empty panel; its controls do not exist and cannot be
    // looked up.
    EXPECT_EQ(page->GetChildren().GetCount(), 0u);

    ASSERT_TRUE(wizard.SetPage(1, false));
    // An assertion, because the lines below use the controls that building creates.
    ASSERT_TRUE(page->IsBuilt());
    auto* title = dynamic_cast<wxTextCtrl*>(page->FindWindow("TitleTextCtrl"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->GetValue(), "Album");
    EXPECT_EQ(page->GetGrid()->GetNumberRows(), 2);
    // Row 1 is the second item, and column 0 holds its title.
    EXPECT_EQ(page->GetGrid()->GetCellValue(1, 0), "Two");
    // The title is given without its mnemonic: FindMenu ignores the mark, so "Items" finds
    // "It&ems".
    EXPECT_NE(wizard.GetFrame()->GetMenuBar()->FindMenu("Items"), wxNOT_FOUND);
    // It fills the page area as a page built with the window does.
    EXPECT_TRUE(testsupport::WaitFor("the page to take the window's width",
                                     [&] { return page->GetSize().x > 400; }));
    // Both pages are laid out in the same area, so a page built late must end up as large as one
    // that was there from the start.
    EXPECT_EQ(page->GetSize(), wizard.GetTargetPage()->GetSize());
    EXPECT_TRUE(page->GetGrid()->IsShownOnScreen());
}

TEST(MainWindow, ADesignPageIsBuiltTheFirstTimeItIsShownByButtonOrTab)
{
    const struct
    {
        const char* name;
        bool byTab;
    } ways[] = {{"the Next button", false}, {"its tab", true}};
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        // A fresh window for each way, because a page that has been built would not show again
        // what builds it.
        MainWindow wizard;
        wizardtest::DesignTheJewelCase(wizard);
        wizard.Show();
        // Asks for the page anew at each call and gives null when it is not a design page, which
        // the two assertions below rule out.
        auto design = [&](int index) {
            return dynamic_cast<slx::CEditorPanelItem*>(wizard.GetPageInfo(index)->page);
        };
        ASSERT_NE(design(2), nullptr);
        ASSERT_NE(design(3), nullptr);
        EXPECT_FALSE(design(2)->IsBuilt());
        EXPECT_FALSE(design(3)->IsBuilt());
        EXPECT_EQ(design(3)->GetEditor(), nullptr);

        ASSERT_TRUE(wizard.SetPage(2, false));
        EXPECT_TRUE(design(2)->IsBuilt());
        // Entering the front builds the front alone; the back waits for its own first visit
        // although it sits in the same notebook.
        EXPECT_FALSE(design(3)->IsBuilt());
        if (way.byTab)
            wizard.GetNotebook()->SetSelection(1);
        else
            ASSERT_TRUE(wizard.SetPage(3, false));
        ASSERT_EQ(wizard.GetCurrentPageIndex(), 3);

        // The back shows its design as a page built with the window would.
        slx::CEditorPanelItem* back = design(3);
        ASSERT_TRUE(back->IsBuilt());
        ASSERT_NE(back->GetEditor(), nullptr);
        // Item 0 is the front and item 1 the back, matching pages 2 and 3.
        const tovu::P<slx::CItem> item =
            wizard.GetProject()->GetDocument(slx::TargetType::JewelCase)->GetItem(1);
        // Compares identity and not content: the editor has to work on the project's own document,
        // since edits made to a copy would be lost to the project. The cast brings both pointers
        // to one type.
        EXPECT_EQ(back->GetEditor()->GetDocument().get(),
                  static_cast<slx::CGraphicContainer*>(item->GetDocument().get()));
        // One row in the list for each element of the document.
        EXPECT_EQ(back->GetElementList()->GetItemCount(), item->GetDocument()->GetCount());
        EXPECT_NE(back->GetThemeList(), nullptr);
        // ... in the room the front had, once the notebook placed it.
        EXPECT_TRUE(testsupport::WaitFor("the back's page to take the front's size",
                                         [&] { return back->GetSize() == design(2)->GetSize(); }));
        // Repeats the comparison after the wait, so a failure prints both sizes.
        EXPECT_EQ(back->GetSize(), design(2)->GetSize());
        // Its menus are the design pages'.
        EXPECT_NE(wizard.GetFrame()->GetMenuBar()->FindMenu("Element"), wxNOT_FOUND);
    }
}

} // namespace
