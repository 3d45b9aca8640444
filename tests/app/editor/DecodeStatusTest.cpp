// The status window of long picture work (CDecodeStatus): one window stands for a work and all
// its steps, a Cancel in it stops the step under way and every one after it, and a Cancel the
// user pressed at the window as the work ended still counts.
#include "tests/app/editor/CommandTestSupport.h"

#include "app/core/CStatusFrame.h"
#include "app/document/pictures/CDecodeWatch.h"
#include "app/editor/dialogs/CDecodeStatus.h"
#include "tests/app/support/WxTestSupport.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/stopwatch.h>
#include <wx/textctrl.h>

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

namespace slx {
namespace {

using namespace testing_support;

/// Decode work: checks of the watch for `milliseconds`, or until `stop` answers true; a check
/// may throw out of it.
void CheckFor(int milliseconds, const std::function<bool()>& stop = {})
{
    const wxStopWatch watch;
    while (watch.Time() < milliseconds && !(stop && stop()))
        CDecodeWatch::Check();
}

/// The status frame shown with Cancel; null for none.
CStatusFrame* ShownStatusFrame()
{
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* frame = dynamic_cast<CStatusFrame*>(window);
            frame && frame->IsShown() && frame->FindWindow(wxID_CANCEL))
            return frame;
    return nullptr;
}

TEST(DecodeStatusTest, StepsShareTheWorksWindowAndACancelStopsEveryStepAfter)
{
    // The Cancel comes in the first step, once its window is up.
    DecodeCancel decodes;
    int steps = 0;
    std::vector<bool> stepsDone;
    const bool done = CDecodeStatus::Run(
        nullptr,
        [&] {
            for (int step = 0; step < 3; ++step)
                stepsDone.push_back(CDecodeStatus::Run(
                    nullptr,
                    [&] {
                        ++steps;
                        CheckFor(testsupport::kPatience);
                    },
                    "a step's own text"));
        },
        "Reading the picture 'work'");
    EXPECT_FALSE(done);
    EXPECT_EQ(stepsDone, (std::vector<bool>{false, false, false}));
    // Each step after the Cancel stopped at its first check.
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(decodes.pressed, 1);
    EXPECT_EQ(decodes.windows, 1);
    EXPECT_EQ(decodes.text, "Reading the picture 'work'");
}

/// A key pressed at the status window as its work ends.
struct LateKey
{
    const char* name;
    /// xdotool's name of the key; empty for none.
    const char* key;
    bool done;
    /// The work fails (a refusal) once the key was pressed.
    bool fails = false;
};

void PrintTo(const LateKey& key, std::ostream* out)
{
    *out << key.name;
}

class DecodeStatusLateKeyTest : public testing::TestWithParam<LateKey>
{};

// The user pressed the key at the window, which they saw, while the work's last step ran: the
// work ends before it is handled, and its window goes only once it was. The work starts from a
// key in the main window, as a command does, so that the window manager lets its window take
// the keyboard.
TEST_P(DecodeStatusLateKeyTest, AKeyPressedAtTheWindowAsTheWorkEndsCounts)
{
    const LateKey& c = GetParam();
    auto* main = new wxFrame(nullptr, wxID_ANY, "design", wxPoint(40, 40), wxSize(400, 300));
    auto* field = new wxTextCtrl(main, wxID_ANY);
    main->Show();
    main->Raise();
    field->SetFocus();
    ASSERT_TRUE(testsupport::WaitFor("the keyboard in the main window", [&] {
        return testsupport::HasKeyboard(*main) && wxWindow::FindFocus() == field;
    }));
    DecodeCancel shows;
    shows.cancel = false;
    bool ran = false;
    bool seen = false;
    bool done = false;
    bool failed = false;
    main->Bind(wxEVT_CHAR_HOOK, [&](wxKeyEvent&) {
        if (ran)
            return;
        ran = true;
        try {
            done = CDecodeStatus::Run(main, [&] {
                CheckFor(testsupport::kPatience, [&] {
                    CStatusFrame* frame = ShownStatusFrame();
                    seen = frame && frame->IsShownToUser() && testsupport::HasKeyboard(*frame);
                    return seen;
                });
                // Pressed while the work handles nothing.
                if (*c.key) {
                    EXPECT_EQ(std::system((std::string("xdotool key ") + c.key).c_str()), 0);
                }
                if (c.fails)
                    throw std::runtime_error("refused");
            });
        } catch (const std::runtime_error&) {
            failed = true;
        }
    });
    EXPECT_EQ(std::system("xdotool key F5"), 0);
    ASSERT_TRUE(testsupport::WaitFor("the work to end", [&] { return ran; }));
    EXPECT_TRUE(seen) << "the status window never had the keyboard";
    EXPECT_EQ(done, c.done);
    // A work cancelled as it failed tells nothing of the failure.
    EXPECT_EQ(failed, c.fails && !*c.key);
    EXPECT_EQ(ShownStatusFrame(), nullptr);
    main->Destroy();
}

INSTANTIATE_TEST_SUITE_P(
    Keys, DecodeStatusLateKeyTest,
    testing::Values(LateKey{"Escape", "Escape", false}, LateKey{"Return", "Return", false},
                    LateKey{"Space", "space", false}, LateKey{"None", "", true},
                    LateKey{"EscapeAsItFails", "Escape", false, true},
                    LateKey{"NoneAsItFails", "", false, true}),
    [](const testing::TestParamInfo<LateKey>& info) { return std::string(info.param.name); });

} // namespace
} // namespace slx
