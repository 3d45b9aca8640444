// The bitmap-and-label button: its click state machine driven by mouse-event sequences as
// GTK delivers them, its styles and the layout of bitmap and label.
#include "app/printing/wxCustomButton.h"

#include "tests/app/support/WxTestSupport.h"

#include <gtest/gtest.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/panel.h>
#include <wx/sizer.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Feeds made-up mouse events to wxCustomButton and compares the command events it sends with the
// expected ones, then checks its style rules and layout. The fixture shows a new frame for each
// test; makeButton binds both command events to record, which appends them to m_emitted. play
// turns a string of letters into mouse events and runs the event loop so that the click timer can
// fire. The layout tests make their buttons directly and read back the positions of bitmap and
// label.
constexpr int kButtonId = 4711;

// What is kept of a command event: its type, its integer (1 when a toggle goes on, 0 otherwise)
// and, in extra, the type of the mouse event that caused it.
struct Emitted
{
    wxEventType type;
    int integer;
    long extra;

    bool operator==(const Emitted& other) const
    {
        return type == other.type && integer == other.integer && extra == other.extra;
    }
};

// GoogleTest finds this by argument-dependent lookup to print a failed comparison, so it must stay
// in the namespace of Emitted.
void PrintTo(const Emitted& e, std::ostream* out)
{
    *out << (e.type == wxEVT_TOGGLEBUTTON ? "toggle"
                 : e.type == wxEVT_BUTTON ? "button"
                                          : "other")
         << "(" << e.integer << ", " << e.extra << ")";
}

/// A red 16 x 16 picture.
wxBitmap redSquare()
{
    wxImage image(16, 16);
    image.SetRGB(wxRect(0, 0, 16, 16), 255, 0, 0);
    return wxBitmap(image);
}

class CustomButtonTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_frame = new wxFrame(nullptr, wxID_ANY, "buttons", wxDefaultPosition, wxSize(400, 200));
        m_frame->Show();
        testsupport::RunEventLoop(100);
    }
    // Destroy is the toolkit's way to delete a top-level window; the buttons still in the frame go
    // with it as its children.
    void TearDown() override { m_frame->Destroy(); }

    // The frame owns the button. Its 120 x 40 size matters to play, whose default point (20, 20)
    // must lie inside it and whose (-5, 20) must lie outside.
    wxCustomButton* makeButton(int style)
    {
        auto* button = new wxCustomButton(m_frame, kButtonId, "Print", redSquare(), wxPoint(10, 10),
                                          wxSize(120, 40), style);
        button->Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) { record(e); });
        button->Bind(wxEVT_TOGGLEBUTTON, [this](wxCommandEvent& e) { record(e); });
        testsupport::RunEventLoop(50);
        return button;
    }

    /// Letters: D/U left down/up, C left double click, d/u right down/up, L leaving and E
    /// entering with the left button held, O left up outside, '|' waiting for the click timer.
    void play(wxCustomButton& button, const std::string& sequence)
    {
        for (char step : sequence) {
            if (step == '|') {
                testsupport::RunEventLoop(400);
                continue;
            }
            wxEventType type = wxEVT_NULL;
            wxPoint position(20, 20);
            bool leftHeld = false;
            switch (step) {
            case 'D':
                type = wxEVT_LEFT_DOWN;
                leftHeld = true;
                break;
            case 'U':
                type = wxEVT_LEFT_UP;
                break;
            case 'C':
                type = wxEVT_LEFT_DCLICK;
                leftHeld = true;
                break;
            case 'd':
                type = wxEVT_RIGHT_DOWN;
                break;
            case 'u':
                type = wxEVT_RIGHT_UP;
                break;
            case 'L':
                type = wxEVT_LEAVE_WINDOW;
                position = wxPoint(-5, 20);
                leftHeld = true;
                break;
            case 'E':
                type = wxEVT_ENTER_WINDOW;
                leftHeld = true;
                break;
            case 'O':
                type = wxEVT_LEFT_UP;
                position = wxPoint(-5, 20);
                break;
            default:
                // FAIL only returns from play, which is why play returns void; the calling test
                // carries on with its checks.
                FAIL() << "unknown step " << step;
            }
            wxMouseEvent event(type);
            event.SetEventObject(&button);
            event.SetId(button.GetId());
            event.SetPosition(position);
            event.SetLeftDown(leftHeld);
            event.SetRightDown(step == 'd');
            // The event is handled before this call returns, so the letters reach the button
            // strictly in order, with no real pointer involved.
            button.GetEventHandler()->ProcessEvent(event);
        }
        // A toggle button can't tell a single click from the start of a double one until the timer
        // has run out. Without this last wait the event of a closing "DU" would be missed.
        testsupport::RunEventLoop(400);
    }

    void record(wxCommandEvent& event)
    {
        EXPECT_EQ(event.GetId(), kButtonId);
        m_emitted.push_back({event.GetEventType(), event.GetInt(), event.GetExtraLong()});
    }

    wxFrame* m_frame = nullptr;
    std::vector<Emitted> m_emitted;
};

// pressCount is the expected lowest bit of the button's count: 1 when it ends up pressed in, 0
// when not.
struct ClickCase
{
    const char* name;
    int style;
    const char* sequence;
    std::vector<Emitted> expected;
    int pressCount;
};

// One sequence means different things by style. "DUDCU" is two clicks to a push button, one button
// event marked as a double click to a toggle button, which keeps its state, and one toggle event
// to a button that toggles on double clicks. In "DU|DUDCU" the bar lets the first click take
// effect, so the toggle goes on and the double click leaves it on.
TEST_F(CustomButtonTest, ClickSequencesSendTheirEvents)
{
    const wxEventType B = wxEVT_BUTTON;
    const wxEventType T = wxEVT_TOGGLEBUTTON;
    const long leftUp = wxEVT_LEFT_UP;
    const long rightUp = wxEVT_RIGHT_UP;
    const long leftDouble = wxEVT_LEFT_DCLICK;
    const int push = wxCustomButton::kPush;
    const int toggle = wxCustomButton::kToggle;
    const int onDouble = wxCustomButton::kToggleOnDoubleClick;
    // GTK delivers a double click as down, up, down, double click, up.
    const std::vector<ClickCase> cases = {
        {"PushClick", push, "DU", {{B, 0, leftUp}}, 0},
        {"PushRightClick", push, "du", {{B, 0, rightUp}}, 0},
        {"PushDoubleClickIsTwoClicks", push, "DUDCU", {{B, 0, leftUp}, {B, 0, leftUp}}, 0},
        {"PushDraggedOutSendsNothing", push, "DLO", {}, 0},
        {"PushDraggedOutAndBack", push, "DLEU", {{B, 0, leftUp}}, 0},
        {"ToggleOn", toggle, "DU", {{T, 1, leftUp}}, 1},
        {"ToggleOnAndOff", toggle, "DU|DU", {{T, 1, leftUp}, {T, 0, leftUp}}, 0},
        {"ToggleDoubleClickKeepsItOff", toggle, "DUDCU", {{B, 0, leftDouble}}, 0},
        {"ToggleDoubleClickKeepsItOn", toggle, "DU|DUDCU", {{T, 1, leftUp}, {B, 0, leftDouble}}, 1},
        {"ToggleRightClickIsAButtonClick", toggle, "du", {{B, 0, rightUp}}, 0},
        {"ToggleDraggedOutSendsNothing", toggle, "DLO", {}, 0},
        {"ToggleAlikeActsAsToggle", wxCustomButton::kToggleAlike, "DU", {{T, 1, leftUp}}, 1},
        {"DoubleClickToggles", onDouble, "DUDCU", {{T, 1, leftDouble}}, 1},
        {"SingleClickIsAButtonClick", onDouble, "DU", {{B, 0, leftUp}}, 0},
        {"DisplayOnlyIgnoresTheMouse", wxCustomButton::kDisplayOnly, "DU|DUDCU|du", {}, 0},
    };
    for (const ClickCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one fixture, so events of the case before must be dropped.
        m_emitted.clear();
        wxCustomButton* button = makeButton(c.style | wxCustomButton::kLabelRight);
        play(*button, c.sequence);
        EXPECT_EQ(m_emitted, c.expected);
        // Only odd or even counts: after "DU|DU" the bit must be back at 0.
        EXPECT_EQ(button->getPressCount() & 1, c.pressCount);
        // A press takes part in mouse capture, and a button that kept it after the sequence would
        // go on drawing in the pointer's events.
        EXPECT_FALSE(button->HasCapture());
        button->Destroy();
    }
}

TEST_F(CustomButtonTest, StyleWithTwoBitsOfAGroupIsRefused)
{
    struct Case
    {
        int style;
        bool accepted;
    };
    // Each refused value has two bits of the same group, such as 0x0200 and 0x0400 in 0x0600, and
    // the two need not be neighbours, as 0x1100 shows. 0x0202 also has two bits, but of different
    // groups, and is accepted.
    const std::vector<Case> cases = {
        {0x0003, false}, {0x000c, false}, {0x0600, false}, {0x1100, false},
        {0x0202, true},  {0x0208, true},  {0x0800, true},  {0x0004, true},
    };
    wxCustomButton* button = makeButton(wxCustomButton::kDefaultStyle);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        // The button is reused, so the style before each call is kept: a refused style must leave
        // it as it was.
        const int before = button->getButtonStyle();
        EXPECT_EQ(button->setButtonStyle(c.style), c.accepted);
        EXPECT_EQ(button->getButtonStyle(), c.accepted ? c.style : before);
    }
    // With two-step creation a bad style makes create return false, yet the window exists. The
    // object lives on the stack and is destroyed at the end of the test, before TearDown destroys
    // its parent.
    wxCustomButton refused;
    EXPECT_FALSE(refused.create(m_frame, wxID_ANY, "x", wxNullBitmap, wxDefaultPosition,
                                wxDefaultSize, 0x0003));
    EXPECT_TRUE(refused.GetHandle());
}

TEST_F(CustomButtonTest, LabelSitsWhereItsStyleSays)
{
    struct Case
    {
        const char* name;
        int position;
    };
    const std::vector<Case> cases = {
        {"Left", wxCustomButton::kLabelLeft},
        {"Right", wxCustomButton::kLabelRight},
        {"Above", wxCustomButton::kLabelAbove},
        {"Below", wxCustomButton::kLabelBelow},
        {"NoneIsBelow", 0},
    };
    auto* panel = new wxPanel(m_frame);
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    panel->SetSizer(sizer);
    std::vector<wxCustomButton*> buttons;
    for (const Case& c : cases) {
        // The default size lets each button take its best size, which is what the checks on the
        // client area below are about.
        auto* button = new wxCustomButton(panel, wxID_ANY, c.name, redSquare(), wxDefaultPosition,
                                          wxDefaultSize, c.position | wxCustomButton::kPush);
        sizer->Add(button, 0, wxALL, 4);
        buttons.push_back(button);
    }
    // The frame is fitted to the row of buttons so that none is squeezed below its best size,
    // which would spoil the comparisons.
    m_frame->SetClientSize(sizer->GetMinSize() + wxSize(8, 8));
    panel->SetSize(m_frame->GetClientSize());
    panel->Layout();
    testsupport::RunEventLoop(200);

    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        const wxCustomButton& button = *buttons[i];
        const wxSize text = button.GetTextExtent(cases[i].name);
        const wxPoint bitmap = button.getBitmapPosition();
        const wxPoint label = button.getLabelPosition();
        const wxSize client = button.GetClientSize();
        // The best size holds both parts with their margins.
        EXPECT_GE(client.x, std::max(text.x, 16));
        EXPECT_GE(client.y, std::max(text.y, 16));
        // The parts may touch but not overlap along the axis of the style; 16 is the side of the
        // red bitmap. The default branch serves both kLabelBelow and a style with no label
        // position.
        switch (cases[i].position) {
        case wxCustomButton::kLabelLeft:
            EXPECT_LE(label.x + text.x, bitmap.x);
            break;
        case wxCustomButton::kLabelRight:
            EXPECT_LE(bitmap.x + 16, label.x);
            break;
        case wxCustomButton::kLabelAbove:
            EXPECT_LE(label.y + text.y, bitmap.y);
            break;
        default:
            EXPECT_LE(bitmap.y + 16, label.y);
        }
        // The smaller of the two origins and the larger of the two far edges bound both parts at
        // once, so neither may stick out of the client area.
        EXPECT_GE(std::min(bitmap.x, label.x), 0);
        EXPECT_GE(std::min(bitmap.y, label.y), 0);
        EXPECT_LE(std::max(bitmap.x + 16, label.x + text.x), client.x);
        EXPECT_LE(std::max(bitmap.y + 16, label.y + text.y), client.y);
    }

    // For a person to look at: the four positions side by side.
    wxClientDC screen(panel);
    wxBitmap shot(panel->GetClientSize());
    wxMemoryDC memory(shot);
    memory.Blit(0, 0, shot.GetWidth(), shot.GetHeight(), &screen, 0, 0);
    // The bitmap must be released from the memory DC before it is saved. The result of saving
    // isn't checked, so the picture has no say in whether the test passes.
    memory.SelectObject(wxNullBitmap);
    shot.SaveFile(wxString(TEST_OUTPUT_DIR) + "/custom-button-labels.png", wxBITMAP_TYPE_PNG);
}

TEST_F(CustomButtonTest, LoneBitmapOrLabelIsCentred)
{
    auto* bitmapOnly = new wxCustomButton(m_frame, wxID_ANY, "", redSquare(), wxPoint(0, 0),
                                          wxSize(60, 40), wxCustomButton::kPush);
    auto* labelOnly = new wxCustomButton(m_frame, wxID_ANY, "Label", wxNullBitmap, wxPoint(0, 50),
                                         wxSize(80, 40), wxCustomButton::kPush);
    testsupport::RunEventLoop(50);
    // With no label the 16-pixel bitmap is centred alone, at ((60 - 16) / 2, (40 - 16) / 2) = (22,
    // 12); an empty label must not shift it.
    EXPECT_EQ(bitmapOnly->getBitmapPosition(), wxPoint((60 - 16) / 2, (40 - 16) / 2));
    const wxSize text = labelOnly->GetTextExtent("Label");
    // The halves are whole-number divisions: a label 33 pixels wide starts at (80 - 33) / 2 = 23,
    // with the odd pixel left on the right.
    EXPECT_EQ(labelOnly->getLabelPosition(), wxPoint((80 - text.x) / 2, (40 - text.y) / 2));
}

} // namespace
