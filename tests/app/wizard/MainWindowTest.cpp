// The main window: a frame of three demo pages moved through by its buttons, the title band,
// the events the editor frame passes to its page, and how it closes.
#include "app/wizard/CEditorFrame.h"
#include "app/wizard/CHeaderWindow.h"
#include "app/wizard/CStandAloneWizard.h"
#include "tests/app/support/WxTestSupport.h"
#include "tests/app/wizard/flow/FlowTestSupport.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

#include <memory>

namespace {

using flowtest::RecordingPage;
using flowtest::ScriptedDialogs;

const testing::Environment* const resources =
    testing::AddGlobalTestEnvironment(new flowtest::StagedResources);

/// A page with a hint label and an input, as the program's pages have.
class DemoPage : public RecordingPage
{
public:
    DemoPage(wxWindow* parent, const std::string& name, std::vector<std::string>& log)
        : RecordingPage(parent, name, log)
    {
        auto* column = new wxBoxSizer(wxVERTICAL);
        column->Add(new wxStaticText(this, wxID_ANY, wxString(), wxDefaultPosition, wxSize(500, -1),
                                     0, "HintLabel"),
                    0, wxEXPAND | wxALL, 8);
        column->Add(new wxStaticText(this, wxID_ANY, "Disc title of page " + name), 0,
                    wxLEFT | wxTOP, 8);
        column->Add(new wxTextCtrl(this, wxID_ANY, "My disc"), 0, wxEXPAND | wxALL, 8);
        SetSizer(column);
    }
};

/// The program's main window over three demo pages.
class DemoWizard : public slx::CStandAloneWizard
{
public:
    DemoWizard()
    {
        for (const char* name : {"A", "B", "C"})
            pages.push_back(new DemoPage(GetFrame(), name, log));
        CreatePages();
    }

    void CreatePages() override
    {
        RemoveAllPages();
        for (DemoPage* page : pages)
            AddPage(page, page, nullptr, -1, "Title " + page->GetName(),
                    "Hint for " + page->GetName());
    }

    void Click(wxButton* button)
    {
        wxCommandEvent click(wxEVT_BUTTON, button->GetId());
        click.SetEventObject(button);
        button->ProcessWindowEvent(click);
    }

    std::vector<std::string> log;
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
        wizard.pages[before]->refuseLeave = s.refuse;
        wizard.Click(s.button == 'N' ? wizard.GetNextButton() : wizard.GetBackButton());
        wizard.pages[before]->refuseLeave = false;
        const int current = wizard.GetCurrentPageIndex();
        ASSERT_EQ(current, s.current);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(wizard.pages[i]->IsShown(), i == current) << i;
        auto* frameAsEditor = static_cast<slx::CEditorFrame*>(frame);
        EXPECT_EQ(frameAsEditor->GetActivePage(), wizard.pages[current]);
        EXPECT_EQ(wizard.GetNextButton()->IsShown(), current < 2);
        EXPECT_EQ(wizard.GetBackButton()->IsShown(), current > 0);
        if (current < 2) {
            EXPECT_EQ(wizard.GetNextButton()->GetToolTipText(),
                      "Title " + wizard.pages[current + 1]->GetName());
        }
        EXPECT_EQ(static_cast<wxStaticText*>(wizard.pages[current]->GetHintLabel())->GetLabel(),
                  "Hint for " + wizard.pages[current]->GetName());
    }
    // Each page was shown for the first time once.
    EXPECT_EQ(std::count(wizard.log.begin(), wizard.log.end(), "B FirstShow"), 1);

    wizard.SetModified(true);
    EXPECT_EQ(frame->GetTitle(), "Tormelin Vantrel 2009 [unnamed *]");
}

TEST(MainWindow, TheFramePassesUserEventsToItsPageFirst)
{
    DemoWizard wizard;
    wizard.Show();
    wxFrame* frame = wizard.GetFrame();
    std::vector<std::string> handled;
    wizard.pages[0]->Bind(
        wxEVT_MENU, [&](wxCommandEvent&) { handled.push_back("page 5001"); }, 5001);
    frame->Bind(
        wxEVT_MENU, [&](wxCommandEvent&) { handled.push_back("frame 5001"); }, 5001);
    frame->Bind(
        wxEVT_MENU, [&](wxCommandEvent&) { handled.push_back("frame 5002"); }, 5002);

    for (const int id : {5001, 5002}) {
        wxCommandEvent command(wxEVT_MENU, id);
        command.SetEventObject(frame);
        frame->ProcessWindowEvent(command);
    }
    // The page leaves 5002 unhandled: it comes back to the frame once, through its handler.
    EXPECT_EQ(handled, (std::vector<std::string>{"page 5001", "frame 5002"}));
}

struct CloseCase
{
    const char* name;
    bool modified;
    bool force;
    std::vector<ScriptedDialogs::Step> dialogs;
    bool closes;
};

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
    wxWeakRef<wxFrame> frame = wizard.GetFrame();
    wizard.GetProject()->modified = c.modified;
    {
        const ScriptedDialogs answers(c.dialogs);
        frame->Close(c.force);
    }
    testsupport::RunEventLoop(200, [&] { return !frame; });
    EXPECT_EQ(!frame, c.closes);
    EXPECT_EQ(wizard.GetFrame() == nullptr, c.closes);
}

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
    wizard.pages[0]->onLeave = [&](slx::CProject&) {
        closed.push_back(frame->Close());
        EXPECT_EQ(flowtest::LiveStatusFrames(), 1);
    };
    EXPECT_TRUE(wizard.SaveProjectTo(wxFileName(wxString::FromUTF8(folder / "saved.slxprj"))));
    EXPECT_EQ(closed, std::vector<bool>{false});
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
    const int y = band.GetHeight() / 2;
    // Narrower than the fixed picture, then as wide as both, then wider.
    for (const int width : {fixed.GetWidth() / 2, fixed.GetWidth() + band.GetWidth(), 1400, 900}) {
        SCOPED_TRACE(width);
        header->SetSize(width, band.GetHeight());
        wxBitmap target(width, band.GetHeight());
        {
            wxMemoryDC dc(target);
            dc.SetBackground(*wxRED_BRUSH);
            dc.Clear();
            header->Paint(dc);
        }
        const wxImage painted = target.ConvertToImage();
        for (const int x : {0, fixed.GetWidth() - 1, fixed.GetWidth(), width - 1}) {
            if (x >= width)
                continue;
            SCOPED_TRACE(x);
            const wxImage& source = x < fixed.GetWidth() ? fixed : band;
            const int sx = x < fixed.GetWidth() ? x : 0;
            EXPECT_NEAR(painted.GetRed(x, y), source.GetRed(sx, y), 2);
            EXPECT_NEAR(painted.GetGreen(x, y), source.GetGreen(sx, y), 2);
            EXPECT_NEAR(painted.GetBlue(x, y), source.GetBlue(sx, y), 2);
        }
    }
    frame->Destroy();
}

TEST(MainWindow, Screenshot)
{
    DemoWizard wizard;
    wizard.Show();
    wizard.Click(wizard.GetNextButton());
    EXPECT_TRUE(
        flowtest::SaveScreenshot(wizard.GetFrame(), wxString(SCREENSHOT_DIR) + "/main-window.png"));
}

} // namespace
