// The event forwarder, the status frame (with what it does to the user's input, the keyboard
// and the messages of its work) and the double-buffered custom window.
#include "app/core/CCustomWindow.h"
#include "app/core/CEventForwarder.h"
#include "app/core/CStatusFrame.h"
#include "app/core/ErrorReporting.h"
#include "app/core/EventPump.h"
#include "app/core/Questions.h"

#include "tests/app/support/WxTestSupport.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/gauge.h>
#include <wx/grid.h>
#include <wx/image.h>
#include <wx/modalhook.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/stopwatch.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>
#include <wx/utils.h>
#include <wx/weakref.h>
#include <wx/xrc/xmlres.h>

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace slx {
namespace {

/// A page that records what reaches it and may act on it.
class Page : public wxEvtHandler
{
public:
    bool ProcessEvent(wxEvent& event) override
    {
        received.push_back(event.GetEventType());
        if (action)
            action(event);
        return handles;
    }

    std::vector<wxEventType> received;
    std::function<void(wxEvent&)> action;
    bool handles = true;
};

TEST(EventForwarderTest, ForwardsUserInputTypesOnly)
{
    const struct
    {
        wxEventType type;
        bool forwarded;
    } cases[] = {
        {wxEVT_MENU, true},   {wxEVT_UPDATE_UI, true}, {wxEVT_KEY_DOWN, true},
        {wxEVT_KEY_UP, true}, {wxEVT_CHECKBOX, true},  {wxEVT_SIZE, false},
        {wxEVT_PAINT, false}, {wxEVT_BUTTON, false},   {wxEVT_CHAR, false},
    };
    CEventForwarder forwarder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        Page page;
        wxCommandEvent event(c.type, 100);
        EXPECT_EQ(forwarder.Forward(&page, event), c.forwarded);
        EXPECT_EQ(page.received.size(), c.forwarded ? 1u : 0u);
        // Editors forward any type.
        EXPECT_TRUE(forwarder.Forward(&page, true, event));
    }
    Page page;
    wxCommandEvent noId(wxEVT_MENU, 0);
    EXPECT_FALSE(forwarder.Forward(&page, noId));
    wxCommandEvent menu(wxEVT_MENU, 100);
    EXPECT_FALSE(forwarder.Forward(nullptr, menu));
    page.handles = false;
    EXPECT_FALSE(forwarder.Forward(&page, menu));
    EXPECT_EQ(page.received.size(), 1u);
}

TEST(EventForwarderTest, AnEventComingBackIsNotForwardedAgain)
{
    CEventForwarder forwarder;
    Page page;
    std::vector<bool> inner;
    // The page sends events back to its frame, which forwards first thing.
    page.action = [&](wxEvent& event) {
        if (event.GetId() != 100)
            return;
        wxCommandEvent sameType(wxEVT_MENU, 200);
        inner.push_back(forwarder.Forward(&page, sameType));
        wxKeyEvent sameId(wxEVT_KEY_DOWN);
        sameId.SetId(100);
        inner.push_back(forwarder.Forward(&page, sameId));
        wxKeyEvent other(wxEVT_KEY_DOWN);
        other.SetId(300);
        inner.push_back(forwarder.Forward(&page, other));
    };
    wxCommandEvent menu(wxEVT_MENU, 100);
    EXPECT_TRUE(forwarder.Forward(&page, menu));
    EXPECT_EQ(inner, (std::vector<bool>{false, false, true}));

    // The record is cleared also when the page throws.
    page.action = [](wxEvent&) { throw std::runtime_error("page failed"); };
    EXPECT_THROW(forwarder.Forward(&page, menu), std::runtime_error);
    page.action = nullptr;
    EXPECT_TRUE(forwarder.Forward(&page, menu));
}

class StatusFrameTest : public testing::Test
{
protected:
    void SetUp() override
    {
        wxInitAllImageHandlers();
        wxXmlResource::Get()->InitAllHandlers();
        ASSERT_TRUE(wxXmlResource::Get()->Load(kResourceFile));
    }
    void TearDown() override { wxXmlResource::Get()->Unload(kResourceFile); }

    const wxString kResourceFile = wxString(STAGE_DIR) + "/skins/vantrel2009/slx.xrc";
};

TEST_F(StatusFrameTest, ShowsPictureTextAndProgressAndIsGoneAfterAnException)
{
    auto* main = new wxFrame(nullptr, wxID_ANY, "Main");
    main->Show();
    const wxBitmap picture(wxString(STAGE_DIR) + "/skins/vantrel2009/24x24_Open.png",
                           wxBITMAP_TYPE_PNG);
    ASSERT_TRUE(picture.IsOk());
    wxWeakRef<CStatusFrame> seen;
    try {
        CStatusFrameGuard status(main, &picture, "Opening the project...", true);
        seen = &status.Get();
        status.SetProgress(3, 10);
        EXPECT_TRUE(status->IsShown());
        EXPECT_EQ(status->label->GetLabel(), "Opening the project...");
        EXPECT_TRUE(status->bitmap->GetBitmap().IsOk());
        EXPECT_TRUE(status->progressBar->IsShown());
        EXPECT_EQ(status->progressBar->GetRange(), 10);
        EXPECT_EQ(status->progressBar->GetValue(), 3);
        // Other windows take no input meanwhile.
        EXPECT_FALSE(main->IsEnabled());
        EXPECT_TRUE(status->IsEnabled());
        status.SetText("Reading the pictures...");
        EXPECT_EQ(status->label->GetLabel(), "Reading the pictures...");
        throw std::runtime_error("work failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_TRUE(main->IsEnabled());
    testsupport::RunEventLoop(100, [&] { return !seen; });
    EXPECT_FALSE(seen);
    main->Destroy();
}

TEST_F(StatusFrameTest, BarTakesOnlyProgressThatMovesItsFill)
{
    CStatusFrameGuard status(nullptr, nullptr, "Opening the project...", true);
    const int width = status->progressBar->GetSize().x;
    ASSERT_GT(width, 1);
    const int fine = width * 100; // a pixel every 100 steps
    struct Step
    {
        int value;
        int range;
        int shown;
    };
    const Step steps[] = {
        {0, fine, 0},       {50, fine, 0}, {99, fine, 0}, {100, fine, 100}, {150, fine, 100},
        {fine, fine, fine}, {3, 10, 3},    {3, 10, 3},    {0, 10, 0},       {0, 0, 0},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << step.value << " of " << step.range);
        status.SetProgress(step.value, step.range);
        EXPECT_EQ(status->progressBar->GetRange(), step.range);
        EXPECT_EQ(status->progressBar->GetValue(), step.shown);
    }
}

TEST_F(StatusFrameTest, CancelCallsItsHandlerOnlyWhileTheGuardLives)
{
    int calls = 0;
    wxButton* cancel = nullptr;
    {
        CStatusFrameGuard status(nullptr, nullptr, "Waiting");
        status.AddCancelButton("Cancel", [&calls] { ++calls; });
        cancel = dynamic_cast<wxButton*>(status->FindWindow(wxID_CANCEL));
        ASSERT_TRUE(cancel);
        wxCommandEvent click(wxEVT_BUTTON, wxID_CANCEL);
        click.SetEventObject(cancel);
        cancel->ProcessWindowEvent(click);
        EXPECT_EQ(calls, 1);
    }
    // The frame waits for the next idle time to go; a click meanwhile calls nothing.
    wxCommandEvent late(wxEVT_BUTTON, wxID_CANCEL);
    late.SetEventObject(cancel);
    cancel->ProcessWindowEvent(late);
    EXPECT_EQ(calls, 1);
    testsupport::RunEventLoop(50);
}

TEST_F(StatusFrameTest, MadeWithCancelItFirstShowsWithItAtTheSizeItKeeps)
{
    // A frame that grew once shown moved Cancel from under a click aimed at it: what the frame
    // holds, and its size, the moment it first shows.
    struct FirstShow : wxEventFilter
    {
        FirstShow() { wxEvtHandler::AddFilter(this); }
        ~FirstShow() override { wxEvtHandler::RemoveFilter(this); }
        int FilterEvent(wxEvent& event) override
        {
            auto* frame = dynamic_cast<CStatusFrame*>(event.GetEventObject());
            if (frame && event.GetEventType() == wxEVT_SHOW && !shows++) {
                size = frame->GetSize();
                if (const wxWindow* cancel = frame->FindWindow(wxID_CANCEL))
                    button = cancel->GetRect();
            }
            return Event_Skip;
        }
        int shows = 0;
        wxSize size;
        wxRect button;
    };
    int calls = 0;
    {
        const FirstShow first;
        CStatusFrameGuard status(nullptr, nullptr, "Reading the picture 'page.tif'", "Cancel",
                                 [&calls] { ++calls; });
        testsupport::RunEventLoop(200);
        ASSERT_EQ(first.shows, 1);
        wxWindow* cancel = status->FindWindow(wxID_CANCEL);
        ASSERT_TRUE(cancel);
        EXPECT_EQ(first.button, cancel->GetRect());
        EXPECT_EQ(first.size, status->GetSize());
        EXPECT_TRUE(wxRect(status->GetClientSize()).Contains(cancel->GetRect()));
        wxCommandEvent click(wxEVT_BUTTON, wxID_CANCEL);
        click.SetEventObject(cancel);
        cancel->ProcessWindowEvent(click);
    }
    EXPECT_EQ(calls, 1);
    testsupport::RunEventLoop(50);
}

TEST_F(StatusFrameTest, WithoutProgressBarOnlyPictureAndText)
{
    CStatusFrame* frame = new CStatusFrame(nullptr, false);
    EXPECT_FALSE(frame->IsShown());
    EXPECT_FALSE(frame->progressBar->IsShown());
    frame->SetText("Saving");
    frame->Show();
    testsupport::RunEventLoop(50);
    EXPECT_TRUE(frame->label->IsShown());
    EXPECT_TRUE(frame->bitmap->IsShown());
    frame->Destroy();
}

TEST_F(StatusFrameTest, ALongNameTakesMoreLinesAndShowsWhole)
{
    const wxString name = "holiday-photographs-of-the-summer.slxprj";
    const wxString text = "Reading the picture 'image0.png' in '/tmp/a-rather-long-folder-name/"
                          "with-another-level/and-a-third-one/"
        + name + "'";
    CStatusFrameGuard status(nullptr, nullptr, "Reading the picture", true);
    status.AddCancelButton("Cancel", [] {});
    const int shortWidth = status->label->GetSize().x;
    status.SetText(text);
    testsupport::RunEventLoop(50);
    wxStaticText& label = *status->label;
    const wxArrayString lines = wxSplit(label.GetLabel(), '\n', '\0');
    EXPECT_GT(lines.size(), 1u);
    EXPECT_NE(label.GetLabel().Find(name), wxNOT_FOUND);
    for (const wxString& line : lines)
        EXPECT_LE(label.GetTextExtent(line).x, label.GetSize().x) << line;
    // The label and its frame hold it: nothing lies outside the frame.
    EXPECT_GE(label.GetSize().x, shortWidth);
    EXPECT_LE(label.GetPosition().x + label.GetSize().x, status->GetClientSize().x);
    // A short text keeps one line.
    status.SetText("Saving");
    EXPECT_EQ(status->label->GetLabel(), "Saving");
}

/// Pumps events as long work does between its steps (PumpEvents) until `done` answers true; a
/// failure naming `what` after the tests' patience.
testing::AssertionResult PumpUntil(const std::string& what, const std::function<bool()>& done)
{
    const wxStopWatch watch;
    while (!done()) {
        if (watch.Time() > testsupport::kPatience)
            return testing::AssertionFailure() << "no " << what;
        PumpEvents();
        wxMilliSleep(5);
    }
    return testing::AssertionSuccess();
}

/// A main window, shown and active, with the keyboard in `control` once it has it.
class MainWindow
{
public:
    MainWindow() : frame(new wxFrame(nullptr, wxID_ANY, "Main", wxPoint(40, 40), wxSize(400, 200)))
    {
        frame->Show();
    }
    ~MainWindow() { frame->Destroy(); }
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    /// Activates the window and waits for `control` to have the keyboard.
    testing::AssertionResult Focus(wxWindow& control)
    {
        frame->Raise();
        control.SetFocus();
        return testsupport::WaitFor("the keyboard in the main window's control", [&] {
            return frame->IsShownOnScreen() && wxWindow::FindFocus() == &control;
        });
    }

    wxFrame* frame;
};

bool anyStatusFrameShown()
{
    for (wxWindow* window : wxTopLevelWindows)
        if (dynamic_cast<CStatusFrame*>(window) && window->IsShown())
            return true;
    return false;
}

// The work of a frame without Cancel holds the user's input for the windows it disabled, yet a
// frame with Cancel shown within it takes its own: a real click on its Cancel answers.
TEST_F(StatusFrameTest, WithinAHoldAFrameWithCancelAnswersARealClick)
{
    const CStatusFrameGuard saving(nullptr, nullptr, "Saving the project");
    bool cancelled = false;
    const CStatusFrameGuard reading(nullptr, nullptr, "Reading the picture", "Cancel",
                                    [&cancelled] { cancelled = true; });
    wxWindow* cancel = reading->FindWindow(wxID_CANCEL);
    ASSERT_TRUE(cancel);
    ASSERT_TRUE(PumpUntil("Cancel on the screen", [&] { return cancel->IsShownOnScreen(); }));
    wxUIActionSimulator input;
    input.MouseMove(cancel->GetScreenRect().GetPosition() + cancel->GetSize() / 2);
    input.MouseClick();
    EXPECT_TRUE(PumpUntil("answer to the click on Cancel", [&] { return cancelled; }));
}

// A frame with Cancel takes the keyboard, and Escape cancels as the button does; afterwards the
// field that had the keyboard has it again with its caret.
TEST_F(StatusFrameTest, EscapeInAFrameWithCancelCancelsAndTheFieldKeepsItsCaret)
{
    MainWindow main;
    auto* field = new wxTextCtrl(main.frame, wxID_ANY, "abcd");
    ASSERT_TRUE(main.Focus(*field));
    field->SetInsertionPoint(2);
    wxUIActionSimulator input;
    bool cancelled = false;
    {
        const CStatusFrameGuard status(main.frame, nullptr, "Accessing FreeDB", "Cancel",
                                       [&cancelled] { cancelled = true; });
        ASSERT_TRUE(
            PumpUntil("status frame on the screen", [&] { return status->IsShownToUser(); }));
        EXPECT_TRUE(testsupport::InputHandled());
        input.Char(WXK_ESCAPE);
        EXPECT_TRUE(PumpUntil("answer to Escape", [&] { return cancelled; }));
    }
    input.Text("x");
    EXPECT_TRUE(testsupport::InputHandled());
    EXPECT_EQ(field->GetValue(), "abxcd");
}

/// The X server's time now, asked through `window`.
guint32 ServerTime(wxWindow& window)
{
    GdkWindow* asked = gtk_widget_get_window(window.GetHandle());
    gdk_window_set_events(asked,
                          GdkEventMask(gdk_window_get_events(asked) | GDK_PROPERTY_CHANGE_MASK));
    return gdk_x11_get_server_time(asked);
}

/// Hands GTK the press and release of `key` for `frame`, as the X server reports a key pressed
/// at `time` while the frame has the keyboard: what waited for a busy program.
void PutKey(wxWindow& frame, guint key, guint32 time)
{
    GdkDisplay* display = gdk_display_get_default();
    GdkKeymapKey* codes = nullptr;
    gint count = 0;
    gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(display), key, &codes, &count);
    for (const GdkEventType type : {GDK_KEY_PRESS, GDK_KEY_RELEASE}) {
        GdkEvent* event = gdk_event_new(type);
        event->key.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(frame.GetHandle())));
        event->key.time = time;
        event->key.keyval = key;
        if (count > 0) {
            event->key.hardware_keycode = static_cast<guint16>(codes[0].keycode);
            event->key.group = static_cast<guint8>(codes[0].group);
        }
        gdk_event_set_device(event, gdk_seat_get_keyboard(gdk_display_get_default_seat(display)));
        gdk_display_put_event(display, event);
        gdk_event_free(event);
    }
    g_free(codes);
}

// A frame with Cancel takes the keyboard, but the keys typed before the user saw it were aimed
// at what was there before: Return, Space and Escape press its Cancel only once it shows, and
// again only once it shows again after a question hid it.
TEST_F(StatusFrameTest, OnlyKeysPressedOnceTheFrameShowsPressItsCancel)
{
    const struct
    {
        const char* name;
        guint key;
        /// Pressed before the frame showed; else once it showed.
        bool before;
        /// A question hid the frame, which shows again.
        bool hidden;
    } cases[] = {
        {"Return typed ahead", GDK_KEY_Return, true, false},
        {"Space typed ahead", GDK_KEY_space, true, false},
        {"Escape typed ahead", GDK_KEY_Escape, true, false},
        {"Return typed while a question hid it", GDK_KEY_Return, true, true},
        {"Return", GDK_KEY_Return, false, false},
        {"Space", GDK_KEY_space, false, false},
        {"Escape", GDK_KEY_Escape, false, false},
        {"Return once it shows again", GDK_KEY_Return, false, true},
    };
    MainWindow main;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int cancels = 0;
        guint32 typed = ServerTime(*main.frame);
        const CStatusFrameGuard status(main.frame, nullptr, "Reading the picture", "Cancel",
                                       [&cancels] { ++cancels; });
        ASSERT_TRUE(PumpUntil("the frame on the screen", [&] { return status->IsShownToUser(); }));
        if (c.hidden) {
            {
                const CStatusWindowsHidden hidden;
                EXPECT_FALSE(status->IsShownToUser());
                typed = ServerTime(*main.frame);
            }
            ASSERT_TRUE(PumpUntil("the frame on the screen again",
                                  [&] { return status->IsShownToUser(); }));
        }
        if (!c.before)
            typed = ServerTime(*main.frame);
        PutKey(status.Get(), c.key, typed);
        // Escape as the user sees the frame, behind the key: both are handled once the queue
        // is empty.
        PutKey(status.Get(), GDK_KEY_Escape, ServerTime(*main.frame));
        PumpEvents();
        EXPECT_EQ(cancels, c.before ? 1 : 2);
    }
}

// The keys pressed at the frame just before its work ended reach the program once it is off the
// screen, where the toolkit hands them to no window: those pressed while it showed are taken for
// its Cancel all the same, those typed before it showed are not.
TEST_F(StatusFrameTest, AKeyPressedJustBeforeTheFrameWentIsTakenForItsCancel)
{
    const struct
    {
        const char* name;
        guint key;
        /// Pressed before the frame showed; else while it showed.
        bool before;
        bool cancels;
    } cases[] = {
        {"Escape", GDK_KEY_Escape, false, true},
        {"Return", GDK_KEY_Return, false, true},
        {"Space", GDK_KEY_space, false, true},
        {"Return typed ahead", GDK_KEY_Return, true, false},
        {"a letter", GDK_KEY_a, false, false},
    };
    MainWindow main;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const guint32 ahead = ServerTime(*main.frame);
        const CStatusFrameGuard status(main.frame, nullptr, "Reading the picture", "Cancel", [] {});
        ASSERT_TRUE(PumpUntil("the frame on the screen", [&] { return status->IsShownToUser(); }));
        const guint32 pressed = c.before ? ahead : ServerTime(*main.frame);
        status->HideNow();
        status->AwaitWindowSystem();
        PutKey(status.Get(), c.key, pressed);
        EXPECT_EQ(status->TakeCancelKeys(), c.cancels);
        // Taken out of the queue: nothing is left for the frame.
        EXPECT_FALSE(status->TakeCancelKeys());
    }
}

// A grid's cell editor that had the keyboard stays open over the work of a status frame (a
// save, a paste, an insert), with its words and its caret, and takes what is typed next.
TEST_F(StatusFrameTest, AGridsOpenCellEditorStaysOpenWithItsWordsAndCaret)
{
    MainWindow main;
    auto* grid = new wxGrid(main.frame, wxID_ANY);
    grid->CreateGrid(2, 1);
    grid->SetGridCursor(0, 0);
    ASSERT_TRUE(main.Focus(*grid));
    grid->EnableCellEditControl();
    wxGridCellEditor* editor = grid->GetCellEditor(0, 0);
    auto* text = dynamic_cast<wxTextCtrl*>(editor->GetControl());
    editor->DecRef();
    ASSERT_TRUE(text);
    ASSERT_TRUE(testsupport::WaitFor("the keyboard in the cell's editor",
                                     [&] { return wxWindow::FindFocus() == text; }));
    wxUIActionSimulator input;
    input.Text("Cell");
    EXPECT_TRUE(testsupport::InputHandled());
    text->SetInsertionPoint(2);
    {
        const CStatusFrameGuard status(nullptr, nullptr, "Saving the project");
        EXPECT_TRUE(
            PumpUntil("status frame on the screen", [&] { return status->IsShownOnScreen(); }));
    }
    input.Text("x");
    EXPECT_TRUE(testsupport::InputHandled());
    EXPECT_TRUE(grid->IsCellEditControlEnabled());
    EXPECT_EQ(text->GetValue(), "Cexll");
}

// A message that only tells waits until the status frame went; a question, whose answer the
// work needs now, is asked with the frame hidden, which shows again afterwards.
TEST_F(StatusFrameTest, MessagesComeOnceTheFrameWentAndQuestionsHideIt)
{
    struct Boxes : wxModalDialogHook
    {
        Boxes() { Register(); }
        ~Boxes() override { Unregister(); }
        int Enter(wxDialog* dialog) override
        {
            shown.push_back(dialog->GetTitle().ToStdString()
                            + (anyStatusFrameShown() ? " under a status frame" : ""));
            return wxID_YES;
        }
        void Exit(wxDialog*) override {}
        /// Their titles.
        std::vector<std::string> shown;
    } boxes;
    {
        const CStatusFrameGuard status(nullptr, nullptr, "Saving the project");
        ReportError(tovu::String(), "The project cannot be written.");
        ShowInformation("Two pictures were left out.");
        EXPECT_TRUE(boxes.shown.empty());
        EXPECT_TRUE(AskYesNo({.text = "Replace the file?", .title = "Question"}, nullptr));
        EXPECT_TRUE(status->IsShown());
    }
    EXPECT_EQ(boxes.shown, (std::vector<std::string>{"Question", "Error", "Information"}));
}

/// Fills itself with one colour and records what it was given.
class Swatch : public CCustomWindow
{
public:
    explicit Swatch(wxWindow* parent)
        : CCustomWindow(parent, wxID_ANY, wxDefaultPosition, wxSize(40, 30))
    {}

    void Paint(wxDC& dc) override
    {
        ++paints;
        painted = dc.GetSize();
        memory = dynamic_cast<wxMemoryDC*>(&dc) != nullptr;
        dc.SetBrush(*wxRED_BRUSH);
        dc.DrawRectangle(wxPoint(0, 0), dc.GetSize());
    }

    int paints = 0;
    wxSize painted;
    bool memory = false;
};

TEST(CustomWindowTest, PaintsTheWholeClientAreaIntoAMemoryContext)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Swatch", wxDefaultPosition, wxSize(200, 150));
    auto* swatch = new Swatch(frame);
    frame->Show();
    swatch->SetSize(0, 0, 40, 30);
    EXPECT_TRUE(testsupport::WaitFor("a paint", [&] { return swatch->paints > 0; }));
    ASSERT_GT(swatch->paints, 0);
    EXPECT_EQ(swatch->painted, swatch->GetClientSize());
    EXPECT_TRUE(swatch->memory);

    // An empty client area is not painted (a bitmap of no pixels would assert).
    swatch->paints = 0;
    swatch->SetSize(0, 0, 0, 30);
    swatch->Refresh();
    testsupport::RunEventLoop(100);
    EXPECT_EQ(swatch->paints, 0);
    frame->Destroy();
}

// A frame that took the keyboard hands it to the main window in the moment it goes: a key typed
// then reaches that window, where the window system would give it to no window until a window
// manager picked one.
TEST_F(StatusFrameTest, TheKeyboardPassesToTheMainWindowAsTheFrameGoes)
{
    MainWindow main;
    auto* field = new wxTextCtrl(main.frame, wxID_ANY);
    ASSERT_TRUE(main.Focus(*field));
    ASSERT_TRUE(PumpUntil("the keyboard in the main window",
                          [&] { return testsupport::HasKeyboard(*main.frame); }));
    const CStatusFrameGuard status(main.frame, nullptr, "Reading the picture", "Cancel", [] {});
    ASSERT_TRUE(PumpUntil("the keyboard in the frame", [&] {
        return status->IsShownToUser() && testsupport::HasKeyboard(status.Get());
    }));
    status->HideNow(main.frame);
    // Asked of the window system before anything else was handled.
    EXPECT_TRUE(testsupport::HasKeyboard(*main.frame));
    EXPECT_FALSE(status->IsShown());
}

} // namespace
} // namespace slx
