// The modal frame's runs and end codes, and the colour combo box's entries and drawing.
#include "app/editor/dialogs/CColorComboBox.h"
#include "app/editor/dialogs/CModalFrame.h"
#include "app/paint/CColorClientData.h"
#include "tests/app/editor/DialogTestSupport.h"
#include "tests/app/support/WxTestSupport.h"

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/textctrl.h>

#include <functional>
#include <string>
#include <vector>

namespace slx {
namespace {

// The frame is made on the heap and ended with Destroy, as wxWidgets expects of top-level windows.
// With a null parent the caller alone has to do that.
CModalFrame* NewFrame(wxWindow* parent)
{
    return new CModalFrame(parent, "modal", wxSize(200, 100), wxDEFAULT_FRAME_STYLE, "frame");
}

/// Runs `frame` modally with `action` queued to run inside its loop; the end code.
int RunWith(CModalFrame& frame, std::function<void()> action)
{
    // Must be queued before ShowModal, which blocks until the run ends. The action only runs once
    // the modal loop handles pending events, and it has to end the run itself or ShowModal does
    // not return.
    frame.CallAfter(std::move(action));
    return frame.ShowModal();
}

TEST(ModalFrameTest, EveryWayOfEndingARunGivesItsCode)
{
    struct Case
    {
        const char* name;
        std::function<void(CModalFrame&)> end;
        int code;
    };
    // Only EndModal supplies a code of its own. Hiding and closing both end the run with -1, which
    // differs from wxID_OK and wxID_CANCEL.
    const Case cases[] = {
        {"ok", [](CModalFrame& f) { f.EndModal(wxID_OK); }, wxID_OK},
        {"cancel", [](CModalFrame& f) { f.EndModal(wxID_CANCEL); }, wxID_CANCEL},
        {"hidden", [](CModalFrame& f) { f.Hide(); }, -1},
        {"close box", [](CModalFrame& f) { f.Close(); }, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CModalFrame* frame = NewFrame(nullptr);
        // Has to exist before the run starts in order to notice anything shown during it.
        const testsupport::DialogRecorder hook;
        EXPECT_EQ(c.code, RunWith(*frame, [&] { c.end(*frame); }));
        // The modal dialog hook sees dialogs only, never a modal frame.
        EXPECT_TRUE(hook.GetShown().empty());
        // The close box leaves the frame to its owner, whose one destroy is the only one.
        EXPECT_FALSE(frame->IsBeingDeleted());
        EXPECT_TRUE(frame->Destroy());
        // Top-level windows are deleted later, from the event loop, so pending events are handled
        // before the next case makes its frame.
        dialogtest::Settle(50);
    }
}

TEST(ModalFrameTest, OtherWindowsAreDisabledOnlyDuringTheRun)
{
    auto* behind = new wxFrame(nullptr, wxID_ANY, "behind");
    behind->Show();
    CModalFrame* frame = NewFrame(behind);
    // Starts as true so that the check below fails if the queued action never ran.
    bool enabledDuringRun = true;
    RunWith(*frame, [&] {
        enabledDuringRun = behind->IsEnabled();
        frame->EndModal(wxID_OK);
    });
    EXPECT_FALSE(enabledDuringRun);
    EXPECT_TRUE(behind->IsEnabled());
    // EndModal ends the loop but leaves the frame on screen; taking it away is up to the owner.
    EXPECT_TRUE(frame->IsShown());
    frame->Destroy();
    behind->Destroy();
}

TEST(ModalFrameTest, CommandEventsDoNotReachTheWindowBehind)
{
    constexpr int kSelectAll = 11850;
    auto* behind = new wxFrame(nullptr, wxID_ANY, "behind");
    int reached = 0;
    // Command events climb from a window to its parents, so this handler counts those that get
    // past a child frame.
    behind->Bind(
        wxEVT_MENU, [&](wxCommandEvent&) { ++reached; }, kSelectAll);

    // A plain frame passes the command on to its parent; the modal frame keeps it.
    auto* plain = new wxFrame(behind, wxID_ANY, "plain");
    // This half proves that the handler and the id work. Without it, an unchanged count for the
    // modal frame would say nothing.
    wxCommandEvent toPlain(wxEVT_MENU, kSelectAll);
    plain->ProcessWindowEvent(toPlain);
    EXPECT_EQ(1, reached);

    CModalFrame* frame = NewFrame(behind);
    wxCommandEvent toModal(wxEVT_MENU, kSelectAll);
    frame->ProcessWindowEvent(toModal);
    EXPECT_EQ(1, reached);
    // Destroying the parent takes both child frames with it, so they get no Destroy of their own.
    behind->Destroy();
}

TEST(ModalFrameTest, FocusGoesBackToTheWindowThatHadIt)
{
    auto* behind = new wxFrame(nullptr, wxID_ANY, "behind");
    auto* first = new wxTextCtrl(behind, wxID_ANY);
    auto* second = new wxTextCtrl(behind, wxID_ANY);
    behind->Show();
    first->SetFocus();
    dialogtest::Settle();
    // Stops here if the text control never got the focus, since its return could not be shown
    // then.
    ASSERT_EQ(first, wxWindow::FindFocus());

    CModalFrame* frame = NewFrame(behind);
    RunWith(*frame, [&] { frame->EndModal(wxID_OK); });
    dialogtest::Settle();
    EXPECT_EQ(first, wxWindow::FindFocus());
    frame->Destroy();

    // A window destroyed during the run gets nothing and breaks nothing.
    first->SetFocus();
    dialogtest::Settle();
    frame = NewFrame(behind);
    // The first control has the focus when the frame is made, the second is given it before the
    // run, and the first is destroyed inside the run. A child window is deleted at once, so a kept
    // plain pointer to it would dangle.
    second->SetFocus();
    RunWith(*frame, [&] {
        first->Destroy();
        frame->EndModal(wxID_OK);
    });
    dialogtest::Settle();
    // Leaves open which window has the focus now; it must just not be the frame whose run is over.
    EXPECT_NE(frame, wxWindow::FindFocus());
    frame->Destroy();
    behind->Destroy();
}

class ColorComboBoxTest : public testing::Test
{
protected:
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, "combo");
        combo = new CColorComboBox(frame, 136, wxDefaultPosition, wxSize(50, -1));
    }
    // The combo box is a child of the frame and goes with it.
    void TearDown() override { frame->Destroy(); }

    wxColour ColourOf(unsigned index) const
    {
        // The cast is unchecked, so it relies on every entry carrying a CColorClientData as its
        // client object.
        return static_cast<CColorClientData*>(combo->GetClientObject(index))->GetColour();
    }

    /// What the entry `item` draws into a 20 x 10 white picture, in its flags.
    wxImage Draw(int item, int flags = 0) const
    {
        wxBitmap bitmap(20, 10, 24);
        {
            // The inner block ends the memory DC before the bitmap is converted, because a bitmap
            // should not be read while it is still selected into a DC.
            wxMemoryDC dc(bitmap);
            dc.SetBackground(*wxWHITE_BRUSH);
            dc.Clear();
            combo->OnDrawItem(dc, wxRect(0, 0, 20, 10), item, flags);
        }
        return bitmap.ConvertToImage();
    }

    wxFrame* frame = nullptr;
    CColorComboBox* combo = nullptr;
};

TEST_F(ColorComboBoxTest, StartsWithTheSevenStockColoursAndEmptyLabels)
{
    const wxColour expected[] = {{0, 0, 0},       {0, 0, 255}, {0, 255, 255},  {0, 255, 0},
                                 {192, 192, 192}, {255, 0, 0}, {255, 255, 255}};
    // Must stop on a wrong count, since the loop below would otherwise ask for entries that do not
    // exist.
    ASSERT_EQ(WXSIZEOF(expected), combo->GetCount());
    for (unsigned i = 0; i < WXSIZEOF(expected); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(expected[i], ColourOf(i));
        EXPECT_TRUE(combo->GetString(i).empty());
    }
    EXPECT_EQ("comboBox", combo->GetName());
    EXPECT_TRUE(combo->HasFlag(wxCB_READONLY));
}

TEST_F(ColorComboBoxTest, SetColourSelectsAListedColourOrAppendsIt)
{
    struct Case
    {
        const char* name;
        wxColour colour;
        bool listed;
        int selection;
        unsigned count;
    };
    // The cases share one combo box and build on each other. The new colour is appended at index 7
    // and found there the next time; red with another alpha counts as a different colour and is
    // appended at 8, making nine entries.
    const Case cases[] = {
        {"listed", wxColour(255, 0, 0), true, 5, 7},
        {"new", wxColour(128, 0, 0), false, 7, 8},
        {"same again", wxColour(128, 0, 0), true, 7, 8},
        {"other alpha", wxColour(255, 0, 0, 128), false, 8, 9},
        {"first", wxColour(0, 0, 0), true, 0, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.listed, combo->SetColour(c.colour));
        EXPECT_EQ(c.selection, combo->GetSelection());
        EXPECT_EQ(c.count, combo->GetCount());
        EXPECT_EQ(c.colour, ColourOf(c.selection));
    }
}

TEST_F(ColorComboBoxTest, AnEntryIsASwatchInsetByOnePixel)
{
    for (const int flags : {0, static_cast<int>(wxODCB_PAINTING_CONTROL),
                            static_cast<int>(wxODCB_PAINTING_SELECTED)}) {
        SCOPED_TRACE(flags);
        // Entry 1 is blue, 0,0,255, so red tells the swatch (0) from the white ground (255). Inset
        // by one pixel, the 20 x 10 area is filled from 1,1 to 18,8, while the corners 0,0 and
        // 19,9 stay white.
        const wxImage drawn = Draw(1, flags);
        EXPECT_EQ(255, drawn.GetRed(0, 0));
        EXPECT_EQ(255, drawn.GetBlue(0, 0));
        EXPECT_EQ(0, drawn.GetRed(1, 1));
        EXPECT_EQ(255, drawn.GetBlue(1, 1));
        EXPECT_EQ(255, drawn.GetBlue(18, 8));
        EXPECT_EQ(255, drawn.GetRed(19, 9));
    }
}

TEST_F(ColorComboBoxTest, NoSelectionOrADisabledControlDrawsNothing)
{
    EXPECT_EQ(255, Draw(wxNOT_FOUND).GetRed(10, 5));
    combo->Disable();
    // Drawn normally, entry 1 would give red 0 in the middle; 255 means that the white ground was
    // left alone.
    EXPECT_EQ(255, Draw(1).GetRed(10, 5));
}

} // namespace
} // namespace slx
