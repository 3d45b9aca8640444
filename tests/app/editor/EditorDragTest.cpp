// The editor's mouse and keyboard: drags started by presses and moves, resizes through the
// handles, cancelling, painting from the snapshot with the drag image, element labels, and
// keys left to the frame outside a drag.
#include "app/core/CNotifyEvent.h"
#include "app/document/CGraphicControls.h"
#include "app/document/CGraphicDocument.h"
#include "app/document/CGraphicHandle.h"
#include "app/document/CGraphicHotspot.h"
#include "app/document/CGraphicRectangle.h"
#include "app/document/CGraphicText.h"
#include "app/document/IGraphicListener.h"
#include "app/editor/CEditor.h"
#include "app/editor/CEditorCommandTable.h"
#include "app/editor/drag/CDragMoveController.h"
#include "app/paint/CPaintInfo.h"

#include "tests/app/editor/DragTestSupport.h"
#include "tests/app/support/WxTestSupport.h"

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/filename.h>
#include <wx/font.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/menu.h>
#include <wx/tooltip.h>
#include <wx/uiaction.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace slx {
namespace {

using testing_support::DragElement;
using testing_support::FakeKeys;
using testing_support::RectText;

// The pixel searches rely on these colours: the first has much red and little green, the second
// the reverse, and neither has equal channels as the grey label text does.
const wxColour kFill(200, 30, 30);
const wxColour kOther(30, 160, 60);

/// Opens the drag state and the painting steps to the tests.
class DragProbeEditor : public CEditor
{
public:
    explicit DragProbeEditor(wxWindow* parent) : CEditor(parent) {}
    using CEditor::dragImage;
    using CEditor::dragSnapshot;
    using CEditor::DrawRegionLabels;
    // Lets a test see that a drag step ran again, since the text changes with the keys held.
    const wxString& Hint() const { return hintText; }
};

tovu::P<CGraphicRectangle> DragBox(double left, double top, double width, double height,
                                   const wxColour& fill)
{
    // Pen and brush share the colour, so a pixel anywhere on the box, edge or inside, has the same
    // expected value.
    tovu::P<CGraphicRectangle> box =
        CGraphicRectangle::Create(wxPen(fill), wxBrush(fill), left, top, width, height);
    // The flags are added to those already set. They let a press find the box and select it.
    box->SetEditFlags(box->GetEditFlags() | CGraphicBase::kHitTestable | CGraphicBase::kSelectable);
    return box;
}

wxColour Pixel(const wxImage& image, int x, int y)
{
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

/// A shown frame with an unlocked editor over a 200 x 150 document holding the box A at
/// (40, 40, 40, 20) and the box B at (120, 90, 30, 30).
class EditorDragTest : public testing::Test
{
protected:
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, "drag", wxPoint(0, 0), wxSize(520, 420));
        editor = new DragProbeEditor(frame);
        editor->SetSize(0, 0, 480, 360);
        // The window is really shown because the last tests send it input through the system.
        frame->Show();
        document->SetContentBox(ttm::CRect(0, 0, 200, 150));
        document->AddElement(a);
        document->AddElement(b);
        editor->SetDocument(document.get());
        editor->locked = false;
        // Tests change the held keys after this call, and the editor has to see the change.
        editor->SetKeyState(keys);
        // Paints once before the tests turn document points into window pixels.
        Render();
    }
    void TearDown() override
    {
        // A failed assertion can leave a drag behind. A window must not be destroyed while it
        // holds the mouse capture, so it is released first.
        if (editor->HasCapture())
            editor->ReleaseMouse();
        frame->Destroy();
        // Destroy only schedules the deletion of a top-level window. A short run of the event loop
        // carries it out, so that the next test starts without this frame.
        testsupport::RunEventLoop(20);
    }

    wxImage Render()
    {
        const wxSize size = editor->GetClientSize();
        wxBitmap bitmap(size.x, size.y, 24);
        {
            // The inner block ends the drawing context, and with it the bitmap's selection, before
            // the bitmap is converted.
            wxMemoryDC dc(bitmap);
            editor->Render(dc);
        }
        return bitmap.ConvertToImage();
    }
    /// The window pixel of a document point.
    wxPoint At(double x, double y) const
    {
        // Rounded down, so the result is the pixel that contains the point. It can lie up to one
        // pixel short of the exact place, which the tolerances of the tests allow for.
        const ttm::CPoint p = editor->GetViewMatrix().transformPoint(ttm::CPoint(x, y));
        return wxPoint(static_cast<int>(std::floor(p.x)), static_cast<int>(std::floor(p.y)));
    }
    // Window pixels per document unit. Tests divide mouse distances by it to get document
    // distances.
    double Scale() const { return editor->GetViewMatrix()(0, 0); }
    void Mouse(wxEventType type, wxPoint at, bool left)
    {
        wxMouseEvent event(type);
        event.SetPosition(at);
        event.SetEventObject(editor);
        // An event built by hand has no button state. The editor takes a motion for a drag by this
        // flag, even when no press came before.
        event.m_leftDown = left;
        editor->ProcessWindowEvent(event);
    }
    void Press(wxPoint at) { Mouse(wxEVT_LEFT_DOWN, at, true); }
    void MoveHeld(wxPoint at) { Mouse(wxEVT_MOTION, at, true); }
    void Release(wxPoint at) { Mouse(wxEVT_LEFT_UP, at, false); }
    /// Press on A's centre, move one pixel (the drag begins), then move by (dx, dy).
    void StartMove(int dx, int dy)
    {
        // A covers 40 to 80 across and 40 to 60 down, so this point hits it.
        const wxPoint c = At(50, 45);
        Press(c);
        MoveHeld(c + wxPoint(1, 0));
        // Measured from the press and not from the pixel already moved.
        MoveHeld(c + wxPoint(dx, dy));
    }
    wxFrame* frame = nullptr;
    DragProbeEditor* editor = nullptr;
    FakeKeys keys;
    tovu::P<CGraphicDocument> document = CGraphicDocument::Create();
    tovu::P<CGraphicRectangle> a = DragBox(40, 40, 40, 20, kFill);
    tovu::P<CGraphicRectangle> b = DragBox(120, 90, 30, 30, kOther);
};

TEST_F(EditorDragTest, PressMoveAndReleaseMoveTheElementAsOneOperation)
{
    // The release comes further on than the last motion seen: the drop is where it came.
    StartMove(20, 10);
    ASSERT_TRUE(editor->GetDragController());
    EXPECT_TRUE(editor->HasCapture());
    // The last motion was at (20, 10); this is further on, so a drop taken from that motion would
    // fail the checks on the centre.
    Release(At(50, 45) + wxPoint(41, 21));

    EXPECT_FALSE(editor->GetDragController());
    EXPECT_FALSE(editor->HasCapture());
    EXPECT_FALSE(editor->dragSnapshot);
    // The drag counts from its first motion, one pixel after the press, so the real way across is
    // 41 - 1 = 40 pixels. The tolerance of one pixel covers this as well as the rounding in At.
    EXPECT_NEAR(60 + 41 / Scale(), a->GetCenter().x, 1 / Scale());
    EXPECT_NEAR(50 + 21 / Scale(), a->GetCenter().y, 1 / Scale());
    ASSERT_TRUE(editor->GetUndoOperation());
    EXPECT_EQ("Move", editor->GetUndoOperation()->GetName());
    // One undo has to restore the exact bounds and leave the history empty, which shows that all
    // the steps of the drag were a single operation.
    editor->Undo();
    EXPECT_FALSE(editor->GetUndoOperation());
    EXPECT_EQ("40,40,40,20", RectText(a->GetBounds()));
}

TEST_F(EditorDragTest, ReleaseWithoutChangeRecordsNothing)
{
    const wxPoint c = At(50, 45);
    Press(c);
    // This motion starts the drag and is also where its distance is counted from. Releasing at the
    // same place makes the distance zero.
    MoveHeld(c + wxPoint(1, 0));
    ASSERT_TRUE(editor->GetDragController());
    Release(c + wxPoint(1, 0));
    EXPECT_FALSE(editor->GetDragController());
    EXPECT_FALSE(editor->GetUndoOperation());
}

TEST_F(EditorDragTest, PressesSelectAfterTheModifiers)
{
    a->SetName("A");
    b->SetName("B");
    struct Case
    {
        // The selection before and after is written as the letters of the element names in the
        // order of selection; a blank as the pressed letter means a press on empty ground.
        const char* before;
        char pressed;
        bool ctrl;
        bool shift;
        const char* after;
    };
    const Case cases[] = {
        {"A", 'A', false, false, "A"},  {"AB", 'A', true, false, "AB"},
        {"AB", 'A', false, true, "AB"}, {"AB", 'A', false, false, "A"},
        {"A", 'B', true, false, "AB"},  {"A", 'B', false, true, "AB"},
        {"A", 'B', false, false, "B"},  {"AB", ' ', false, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.before << " " << c.pressed << c.ctrl << c.shift);
        // A press leaves its selection behind, so each case builds its own from nothing.
        editor->ClearSelection(true);
        for (const char* name = c.before; *name; ++name)
            editor->Select(*name == 'A' ? a : b, true);
        Render();
        // Built here and not through Mouse(), which has no way to set Ctrl and Shift.
        wxMouseEvent press(wxEVT_LEFT_DOWN);
        press.SetPosition(c.pressed == 'A'       ? At(45, 42)
                              : c.pressed == 'B' ? At(125, 95)
                                                 : At(5, 140));
        press.SetEventObject(editor);
        press.m_leftDown = true;
        press.m_controlDown = c.ctrl;
        press.m_shiftDown = c.shift;
        editor->ProcessWindowEvent(press);
        // The names are joined in selection order, so "AB" also proves that the element added by
        // the modifier comes last.
        std::string names;
        for (int i = 0; i < editor->GetSelectionCount(); ++i)
            names += editor->GetSelectedElement(i)->GetName().utf8_string();
        EXPECT_EQ(c.after, names);
        // A press on an element only selects; it takes a motion with the button held to start a
        // drag.
        EXPECT_FALSE(editor->GetDragController());
    }
    // A locked editor selects nothing.
    editor->ClearSelection(true);
    editor->locked = true;
    Press(At(45, 42));
    EXPECT_EQ(0, editor->GetSelectionCount());
}

TEST_F(EditorDragTest, TooltipShowsHintOrContentSizeAndNothingDuringDrags)
{
    // A missing tooltip and one without text both read as an empty string. Where the difference
    // matters the test asks for the tooltip itself.
    auto tip = [&] { return editor->GetToolTip() ? editor->GetToolTip()->GetTip() : wxString(); };
    auto hover = [&](wxPoint at, bool left) { Mouse(wxEVT_MOTION, at, left); };
    a->SetHint("the title");
    hover(At(5, 140), false);
    // The numbers are the content box of the fixture: the corner at 0, 0 and the size 200 x 150.
    // The point lies beside both boxes, so no hint takes its place.
    EXPECT_EQ("Content: 0.00 mm , 0.00 mm 200.00 mm x 150.00 mm", tip());
    // Another tip: the shown one goes at once, the new one comes with the next motion.
    hover(At(45, 42), false);
    EXPECT_EQ(editor->GetToolTip(), nullptr);
    // One unit further on, still on A: the tip only comes back with a second motion.
    hover(At(46, 42), false);
    EXPECT_EQ("the title", tip());
    // Leaving the window leaves no tip behind.
    Mouse(wxEVT_LEAVE_WINDOW, At(300, 300), false);
    EXPECT_EQ(editor->GetToolTip(), nullptr);
    hover(At(45, 42), false);
    editor->Select(a, true);
    // The held button on a selected element is enough to start a drag; no press is sent.
    hover(At(46, 42), true);
    ASSERT_TRUE(editor->GetDragController());
    EXPECT_EQ("", tip());
    // Cancelled, so that A is back in place and no drag is open for the rest of the test.
    editor->EndDrag(true);

    // Before a document is set the tooltip stays empty.
    auto* fresh = new CEditor(frame);
    wxMouseEvent move(wxEVT_MOTION);
    move.SetPosition(wxPoint(10, 10));
    move.SetEventObject(fresh);
    fresh->ProcessWindowEvent(move);
    EXPECT_TRUE(!fresh->GetToolTip() || fresh->GetToolTip()->GetTip().empty());
}

/// Counts selection-changed and control-command notifications.
class Counter : public wxEvtHandler
{
public:
    // One object listens to both hubs, so a test can tell a press that only runs a command from
    // one that changes the selection.
    explicit Counter(CEditor& editor)
    {
        editor.GetSelectionChangedHub()->AddHandler(&Counter::OnSelection, this);
        editor.GetControlCommandHub()->AddHandler(&Counter::OnCommand, this);
    }
    int selections = 0;
    int lastCommand = 0;

private:
    void OnSelection(CNotifyEvent&) { ++selections; }
    void OnCommand(CNotifyEvent& event) { lastCommand = event.GetId(); }
};

TEST_F(EditorDragTest, EmptyPressesAndControlCommandsAlsoWorkWhileLocked)
{
    Counter counter(*editor);
    const tovu::P<CGraphicControls> controls = CGraphicControls::Create();
    const tovu::P<CGraphicHotspot> button = CGraphicHotspot::Create(5, 120, 20, 20);
    // Without this flag the control would not stand for a command to run on a click. The command
    // id alone is just a number to report.
    button->SetEditFlags(button->GetEditFlags() | CGraphicBase::kClickRunsCommand);
    button->SetCommandId(10501);
    controls->AddElement(button);
    editor->AddControlLayer(controls.get(), 2);
    editor->locked = true;

    // Inside the button, which covers 5 to 25 across and 120 to 140 down.
    Press(At(15, 130));
    EXPECT_EQ(10501, counter.lastCommand);
    EXPECT_EQ(0, editor->GetSelectionCount());

    // On empty ground with nothing selected there is nothing to clear, so no notification may
    // come.
    Press(At(100, 140));
    EXPECT_EQ(0, counter.selections);
    editor->Select(a, true);
    // Now the press has a selection to clear. The total of one covers the Select call and this
    // press together.
    Press(At(100, 140));
    EXPECT_EQ(1, counter.selections);
    EXPECT_EQ(0, editor->GetSelectionCount());
}

TEST_F(EditorDragTest, EachHandleResizesAfterItsFormula)
{
    struct Case
    {
        // Handles are numbered row by row from the top left: 0 to 2 along the top, 3 left, 4
        // right, 5 to 7 along the bottom.
        int position;
        double x, y;
        std::string held;
        const char* expected;
        // Negative asks for the exact text in `expected`; otherwise the comparison allows for the
        // rounding to whole pixels.
        double tolerance;
    };
    // Corners keep the aspect ratio with the smaller scale; Alt snaps the dragged edge onto
    // B's left edge at 120 from a pixel away.
    const Case cases[] = {
        {0, 30, 35, "", "30,35,50,25", 0},      {1, 60, 30, "", "40,30,40,30", 0},
        {2, 90, 35, "", "40,35,50,25", 0},      {3, 30, 50, "", "30,40,50,20", 0},
        {4, 100, 50, "", "40,40,60,20", 0},     {5, 30, 65, "", "30,40,50,25", 0},
        {6, 60, 70, "", "40,40,40,30", 0},      {7, 100, 65, "", "40,40,50,25", 0},
        {4, 119.6, 50, "A", "40,40,80,20", -1}, {4, 119.6, 50, "", "", 0},
    };
    // The corner case 7 shows the smaller scale at work. The mouse at (100, 65) asks for a width
    // of 60, which is 1.5 times, and a height of 25, which is 1.25 times. The smaller factor wins
    // and A becomes 50 x 25.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.position << " " << c.held);
        // The case before left A resized, so size and place are set back first.
        a->SetSize(40, 20);
        a->SetTopLeft(40, 40);
        editor->ClearSelection(false);
        editor->Select(a, true);
        // Painted after the bounds and the selection were set and before the handle is looked up,
        // so that the press aims at the handle of this case.
        Render();
        keys.held = c.held;
        const tovu::P<CGraphicHandle> handle = editor->GetHandle(c.position);
        const wxPoint from = At(handle->GetCenter().x, handle->GetCenter().y);
        Press(from);
        // Unlike a press on the element, a press on a handle starts the drag at once.
        ASSERT_TRUE(editor->GetDragController());
        const wxPoint to = At(c.x, c.y);
        MoveHeld(to);
        Release(to);
        const ttm::CRect r = a->GetBounds();
        if (c.tolerance < 0) {
            // With Alt the edge lands exactly on 120, so the width is 120 - 40 = 80 with nothing
            // left over from the mouse.
            EXPECT_EQ(c.expected, RectText(r));
        } else if (*c.expected == '\0') {
            // Without Alt the edge stops at the mouse, short of B.
            EXPECT_LT(r.right(), 120);
        } else {
            ttm::CRect want;
            // Stops the test if the text doesn't give all four numbers, since the comparisons
            // would otherwise run on values never read.
            ASSERT_EQ(4,
                      std::sscanf(c.expected, "%lf,%lf,%lf,%lf", &want.x, &want.y, &want.width,
                                  &want.height));
            // The mouse lands on whole pixels.
            const double pixel = 1.5 / Scale();
            EXPECT_NEAR(want.x, r.x, pixel);
            EXPECT_NEAR(want.y, r.y, pixel);
            EXPECT_NEAR(want.width, r.width, pixel);
            EXPECT_NEAR(want.height, r.height, pixel);
        }
        ASSERT_TRUE(editor->GetUndoOperation());
        EXPECT_EQ("Resize", editor->GetUndoOperation()->GetName());
        // The handles are placed again on the new bounds.
        EXPECT_EQ(r.right(), editor->GetHandle(4)->GetCenter().x);
    }
}

TEST_F(EditorDragTest, LosingTheCaptureCancelsTheDrag)
{
    StartMove(30, 10);
    ASSERT_TRUE(editor->GetDragController());
    // Shows that the drag had moved A, without which finding it in its old place later would prove
    // nothing.
    EXPECT_NE("40,40,40,20", RectText(a->GetBounds()));
    // Painting during the drag brings the snapshot and the image into being, so that the checks
    // below see them dropped.
    Render();
    wxMouseCaptureLostEvent lost(editor->GetId());
    lost.SetEventObject(editor);
    editor->ProcessWindowEvent(lost);
    EXPECT_FALSE(editor->GetDragController());
    EXPECT_FALSE(editor->dragSnapshot);
    EXPECT_FALSE(editor->dragImage);
    EXPECT_EQ("40,40,40,20", RectText(a->GetBounds()));
    EXPECT_FALSE(editor->GetUndoOperation());
    // Only the move is taken back; the selection the drag began with remains.
    EXPECT_EQ(1, editor->GetSelectionCount());
}

/// Throws from the editor's modified notification while `failing` is set.
class FailingListener : public wxEvtHandler
{
public:
    explicit FailingListener(CEditor& editor)
    {
        editor.GetModifiedHub()->AddHandler(&FailingListener::OnModified, this);
    }
    // Off at first, so that changes reported while the drag is being prepared pass.
    bool failing = false;

private:
    void OnModified(CNotifyEvent&)
    {
        if (failing)
            throw std::runtime_error("modified refused");
    }
};

TEST_F(EditorDragTest, EndingADragResetsItsStateAlsoWhenFinishingThrows)
{
    // Cancelling throws when an element refuses its place back; keeping the change throws
    // when a listener of the modified notification fails, and then the drag is taken back.
    for (const bool cancel : {true, false}) {
        SCOPED_TRACE(cancel ? "cancel" : "keep");
        // Made anew in each turn, and off until just before the drag is ended.
        FailingListener listener(*editor);
        const tovu::P<DragElement> failing = DragElement::create(10, 100, 20, 20);
        document->AddElement(failing);
        editor->ClearSelection(true);
        editor->Select(failing, true);
        const wxPoint c = At(20, 110);
        // Started directly with a controller at the element's centre, so the test does not depend
        // on how a press would treat this element.
        editor->BeginDrag(CDragMoveController::Create(editor->CreateDragInfos(), c.x, c.y,
                                                      editor->GetViewMatrix()));
        MoveHeld(c + wxPoint(15, 0));
        ASSERT_TRUE(editor->GetDragController());
        Render();
        // Without a snapshot at this point the check that it is gone afterwards would be empty.
        ASSERT_TRUE(editor->dragSnapshot);
        // Exactly one of the two fails in each turn: the element when cancelling, the listener
        // when keeping.
        failing->failing = cancel;
        listener.failing = !cancel;
        // The exception has to reach the caller; the editor may not swallow it, yet must have put
        // its own state in order by then.
        EXPECT_THROW(editor->EndDrag(cancel), std::runtime_error);
        EXPECT_FALSE(editor->GetDragController());
        EXPECT_FALSE(editor->dragSnapshot);
        EXPECT_FALSE(editor->dragImage);
        EXPECT_FALSE(editor->HasCapture());
        EXPECT_FALSE(editor->GetUndoOperation());
        // When cancelling, the element itself refused to go back, so its place is not checked.
        // When keeping, the failed finish has to return it to where it started.
        if (!cancel) {
            EXPECT_EQ("10,100,20,20", RectText(failing->GetBounds()));
        }
    }
}

/// Counts the changes an element reports to its listeners.
class ChangeCounter : public tovu::CObject, public IGraphicListener
{
public:
    void OnGraphicChanged(CGraphicBase*) override { ++changes; }
    int changes = 0;
};

TEST_F(EditorDragTest, ADragWritesItsChangeOnceAsOneUndoStep)
{
    // -1 drags the element itself; a handle position resizes it.
    for (const int handle : {-1, int(CGraphicHandle::BottomRight), int(CGraphicHandle::Left)}) {
        SCOPED_TRACE(handle);
        // The turn before ends with a redo, which leaves A moved or resized.
        a->SetSize(40, 20);
        a->SetTopLeft(40, 40);
        editor->ClearSelection(false);
        editor->Select(a, true);
        Render();
        // From the second turn on this is the step of the turn before, which the redo left in the
        // history.
        const tovu::P<COperation> before = editor->GetUndoOperation();
        const tovu::P<ChangeCounter> counter = tovu::adopt(new ChangeCounter());
        a->AddListener(counter.get());
        // Handle numbers start at 0, so a negative one can stand for the element itself.
        const ttm::CPoint grip =
            handle < 0 ? ttm::CPoint(50, 45) : editor->GetHandle(handle)->GetCenter();
        const wxPoint from = At(grip.x, grip.y);
        Press(from);
        MoveHeld(from + wxPoint(1, 0));
        MoveHeld(from - wxPoint(9, 4));
        ASSERT_TRUE(editor->GetDragController());
        // Taken after the last motion. The release comes at the same point, so each further change
        // would be a needless write.
        const int written = counter->changes;
        const std::string dragged = RectText(a->GetBounds());
        EXPECT_NE("40,40,40,20", dragged);

        // Releasing keeps what the steps wrote: no move back and forth again.
        Release(from - wxPoint(9, 4));
        EXPECT_EQ(written, counter->changes);
        EXPECT_EQ(dragged, RectText(a->GetBounds()));
        // The counter belongs to this turn alone, and undo and redo below are not meant to be
        // counted.
        a->RemoveListener(counter.get());

        editor->Undo();
        EXPECT_EQ("40,40,40,20", RectText(a->GetBounds()));
        // The same object as before the drag is on top again, so the drag had added exactly one
        // step.
        EXPECT_EQ(before, editor->GetUndoOperation());
        ASSERT_TRUE(editor->Redo());
        EXPECT_EQ(dragged, RectText(a->GetBounds()));
    }
}

TEST_F(EditorDragTest, KeysDuringADragRerunTheStepAndOtherwisePassOn)
{
    // Without a drag the event is skipped, which lets it travel on to the frame and its
    // accelerators.
    wxKeyEvent idle(wxEVT_KEY_DOWN);
    idle.SetEventObject(editor);
    editor->ProcessWindowEvent(idle);
    EXPECT_TRUE(idle.GetSkipped());

    editor->Select(a, true);
    StartMove(20, 0);
    const wxString before = editor->Hint();
    // Only the held keys change and the mouse stays where it is. The new hint can therefore come
    // only from the key event running the step again.
    keys.held = "C";
    wxKeyEvent down(wxEVT_KEY_DOWN);
    down.SetEventObject(editor);
    editor->ProcessWindowEvent(down);
    EXPECT_FALSE(down.GetSkipped());
    EXPECT_NE(before, editor->Hint());
    // The release of a key and its character are also kept from the frame while the drag lasts.
    for (const wxEventType type : {wxEVT_KEY_UP, wxEVT_CHAR}) {
        wxKeyEvent other(type);
        other.SetEventObject(editor);
        editor->ProcessWindowEvent(other);
        EXPECT_FALSE(other.GetSkipped());
    }
}

TEST_F(EditorDragTest, CommandsDuringADragAbandonItFirst)
{
    using Table = CEditorCommandTable;
    const ttm::CPoint start = a->GetCenter();
    // Undo, redo and delete by accelerator while a drag, with a snapping key, is under way:
    // the drag goes back first, then the command acts on the document as it stood.
    const struct
    {
        int id;
        Table::Scope scope;
        const char* undo;
        // Where A's centre must be at the end: true for the place after the first drag, false for
        // the place at the start.
        bool moved;
    } cases[] = {{Table::kIdUndo, Table::Scope::Page, nullptr, false},
                 {Table::kIdRedo, Table::Scope::Page, "Move", true},
                 {CEditor::kIdDelete, Table::Scope::Editor, "Delete Element", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        editor->Select(a, true);
        // A complete first drag records the "Move" that undo, redo or the history check needs.
        StartMove(20, 10);
        Release(At(50, 45) + wxPoint(20, 10));
        ASSERT_TRUE(editor->GetUndoOperation());
        // Read before the possible undo below, so that it holds the dropped place in all three
        // cases.
        const ttm::CPoint moved = a->GetCenter();
        // Redo needs a step that has been taken back, so this case begins its second drag from the
        // start position.
        if (c.id == Table::kIdRedo)
            editor->Undo();

        editor->Select(a, true);
        keys.held = "C";
        StartMove(30, 30);
        // The commands are run through the table with the editor as their target, as an
        // accelerator would, and not through the editor's own menu events.
        Table::Target target{*editor->GetModel(), *editor, editor, -1, -1, nullptr};
        ASSERT_TRUE(Table::Run(c.id, c.scope, target));
        keys.held = "";
        EXPECT_FALSE(editor->GetDragController());
        // What the mouse does until its release belongs to no drag and records nothing.
        MoveHeld(At(50, 45) + wxPoint(40, 40));
        Release(At(50, 45) + wxPoint(40, 40));
        if (c.undo)
            EXPECT_EQ(c.undo, editor->GetUndoOperation()->GetName());
        else
            EXPECT_FALSE(editor->GetUndoOperation());
        // A deleted element is still held by the fixture. Its centre shows that the open drag was
        // taken back before it was removed.
        const ttm::CPoint expected = c.moved ? moved : start;
        EXPECT_NEAR(expected.x, a->GetCenter().x, 1e-9);
        EXPECT_NEAR(expected.y, a->GetCenter().y, 1e-9);
        // Takes back all that the case did, a deletion included, so that the next one finds A in
        // the document at its first place.
        while (editor->GetUndoOperation())
            editor->Undo();
    }
}

TEST_F(EditorDragTest, SnapshotLacksTheDraggedElementAndTheImageSitsOnIt)
{
    editor->Select(a, true);
    StartMove(40, 30);
    // The snapshot and the drag image are made while painting, so they are examined only after
    // this.
    const wxImage during = Render();
    ASSERT_TRUE(editor->dragSnapshot);
    const wxImage snapshot = editor->dragSnapshot->ConvertToImage();
    // The point is A's old centre: neither its old nor its new picture may be in the snapshot
    // there, while B, which isn't dragged, has to be.
    EXPECT_NE(kFill, Pixel(snapshot, At(60, 50).x, At(60, 50).y));
    EXPECT_EQ(kOther, Pixel(snapshot, At(135, 105).x, At(135, 105).y));

    ASSERT_TRUE(editor->dragImage);
    const ttm::CRect r = editor->GetViewMatrix().transformRect(a->GetBounds());
    // The extra two pixels leave room for edges that fall inside a pixel. A width of 88.4 starting
    // at 0.8 ends at 89.2 and touches the columns 0 to 89; that is 90, or 88 + 2.
    EXPECT_EQ(static_cast<int>(std::floor(r.width)) + 2, editor->dragImage->GetWidth());
    EXPECT_EQ(static_cast<int>(std::floor(r.height)) + 2, editor->dragImage->GetHeight());

    // The image's red edge lies where the element's edge lies when painted for real.
    auto firstRedColumn = [](const wxImage& image, int y) {
        // The thresholds also take reds that are slightly blended at the edge, and leave out both
        // white and B's green. Without a match the result is -1.
        for (int x = 0; x < image.GetWidth(); ++x)
            if (image.GetRed(x, y) > 150 && image.GetGreen(x, y) < 120)
                return x;
        return -1;
    };
    const int row = At(a->GetCenter().x, a->GetCenter().y).y;
    // Taken from the picture painted during the drag, where the image stands in for A.
    const int dragged = firstRedColumn(during, row);
    keys.held.clear();
    // Keeps the change, so the next picture shows A itself in the same place.
    editor->EndDrag(false);
    const wxImage after = Render();
    // Two pictures without any red would both give -1 and compare as equal.
    EXPECT_NE(-1, dragged);
    EXPECT_EQ(firstRedColumn(after, row), dragged);
    const wxString folder = wxFileName::GetCwd() + "/editor-probes";
    // With the full flag an existing folder is no error, so a second run and the other picture
    // test can share it.
    ASSERT_TRUE(wxFileName::Mkdir(folder, 0700, wxPATH_MKDIR_FULL));
    EXPECT_TRUE(during.SaveFile(folder + "/drag.png", wxBITMAP_TYPE_PNG));
}

TEST_F(EditorDragTest, HugeSelectionsDragLiveAndHiddenElementsStayHidden)
{
    // Far larger than twice the window: no drag image, the element is painted at each step.
    const tovu::P<CGraphicRectangle> huge = DragBox(-400, -400, 1200, 1000, kOther);
    const tovu::P<CGraphicRectangle> hidden = DragBox(150, 20, 10, 10, kOther);
    // Cleared after creation and before the drag; selecting and dragging the element must not
    // bring it into view.
    hidden->SetFlag(CGraphicBase::kVisible, false);
    document->AddElement(huge);
    document->AddElement(hidden);
    editor->Select(huge, true);
    editor->Select(hidden, true);
    const wxPoint c = At(10, 10);
    // The drag is begun directly with both elements selected, since a press could not reach the
    // hidden one.
    editor->BeginDrag(
        CDragMoveController::Create(editor->CreateDragInfos(), c.x, c.y, editor->GetViewMatrix()));
    MoveHeld(c + wxPoint(5, 5));
    const wxImage image = Render();
    EXPECT_TRUE(editor->dragSnapshot);
    EXPECT_FALSE(editor->dragImage);
    // There is no drag image, so this colour can only come from the element being painted on top
    // of the snapshot.
    EXPECT_EQ(kOther, Pixel(image, At(10, 10).x, At(10, 10).y));
    // Whatever painting does with the dragged elements, each has to keep the visibility it had
    // before.
    EXPECT_TRUE(huge->GetFlag(CGraphicBase::kVisible));
    EXPECT_FALSE(hidden->GetFlag(CGraphicBase::kVisible));
    editor->EndDrag(true);
}

TEST_F(EditorDragTest, ElementLabelsJoinContentIdAndTags)
{
    struct Case
    {
        const char* contentId;
        std::vector<const char*> tags;
        const char* expected;
    };
    // The tags come out sorted, not in the order they were set. Without a content id the separator
    // still stands before the tags; with neither there is no label.
    const Case cases[] = {
        {"title", {"front", "back"}, "title @ [back,front]"},
        {"", {"front"}, " @ [front]"},
        {"", {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        const tovu::P<CGraphicRectangle> box = DragBox(0, 0, 10, 10, kFill);
        box->SetContentId(c.contentId);
        for (const char* tag : c.tags)
            box->SetTag(tag, true);
        EXPECT_EQ(c.expected, CEditor::ElementLabelText(*box));
    }
}

TEST_F(EditorDragTest, ScreenshotShowsLabels)
{
    a->SetContentId("title");
    a->SetTag("front", true);
    b->SetContentId("logo");
    b->SetModified(true);
    editor->showLabels = true;
    const wxImage image = Render();
    // The white label box starts at the element's top-left corner, over its red fill.
    const wxPoint corner = At(40, 40);
    // The area holds 12 x 8 = 96 pixels. More than 20 of them have to be white, which leaves room
    // for the letters drawn over the label box.
    int white = 0;
    for (int y = corner.y; y < corner.y + 8; ++y)
        for (int x = corner.x; x < corner.x + 12; ++x)
            white += Pixel(image, x, y) == *wxWHITE;
    EXPECT_GT(white, 20);
    // Near A's lower right corner, away from the label: the box must not cover the whole element.
    EXPECT_EQ(kFill, Pixel(image, At(70, 55).x, At(70, 55).y));
    const wxString folder = wxFileName::GetCwd() + "/editor-probes";
    ASSERT_TRUE(wxFileName::Mkdir(folder, 0700, wxPATH_MKDIR_FULL));
    EXPECT_TRUE(image.SaveFile(folder + "/labels.png", wxBITMAP_TYPE_PNG));
}

/// The box around the grey text pixels in `area`; empty when there are none.
wxRect GreyBox(const wxImage& image, const wxRect& area)
{
    // Empty until the first matching pixel, which then starts the box.
    wxRect box;
    // GetBottom and GetRight name the last row and column inside the area, so the loops stop one
    // short of them: an area 90 high from 0 is searched down to row 88.
    for (int y = area.y; y < area.GetBottom(); ++y)
        for (int x = area.x; x < area.GetRight(); ++x) {
            const int r = image.GetRed(x, y);
            // Equal channels mean grey, and the limit of 230 leaves out the white ground and the
            // faintest edges of the letters.
            if (r < 230 && r == image.GetGreen(x, y) && r == image.GetBlue(x, y))
                box = box.IsEmpty() ? wxRect(x, y, 1, 1) : box.Union(wxRect(x, y, 1, 1));
        }
    return box;
}

/// The region labels as the editor draws them on a white 320 x 240 picture, unscaled;
/// `measure` sees the drawing context afterwards, with the labels' font.
wxImage DrawnRegionLabels(DragProbeEditor& editor, const std::function<void(wxDC&)>& measure = {})
{
    wxBitmap bitmap(320, 240, 24);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        CPaintInfo info;
        info.dc = &dc;
        editor.DrawRegionLabels(info);
        // Has to run while the context still exists; a caller without interest in it passes
        // nothing.
        if (measure)
            measure(dc);
    }
    return bitmap.ConvertToImage();
}

TEST_F(EditorDragTest, RegionLabelsSitAlongTheBottomOrUpright)
{
    const tovu::P<CGraphicControls> regions = CGraphicControls::Create();
    auto add = [&](double x, double y, double w, double h, const char* label) {
        const tovu::P<CGraphicHotspot> region = CGraphicHotspot::Create(x, y, w, h);
        region->SetLabel(label);
        regions->AddElement(region);
        return region;
    };
    // The four regions cover the choices: wide gives a label along the bottom, tall and narrow an
    // upright one, and neither the tiny region nor the one tagged as background may get any.
    add(10, 10, 200, 60, "Front");
    add(230, 10, 20, 200, "Spine");
    add(270, 10, 12, 12, "Tiny");
    add(10, 100, 200, 60, "Back")->SetTag("background", true);
    editor->SetRegionControls(regions);

    wxSize extent;
    wxSize spine;
    const wxImage image = DrawnRegionLabels(*editor, [&](wxDC& dc) {
        // The font is set here, so the extents belong to it whatever the context was left with.
        dc.SetFont(wxFont(8, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false,
                          "Arial"));
        extent = dc.GetTextExtent("Front");
        spine = dc.GetTextExtent("Spine");
    });
    // Upright text reads upwards from two pixels above the bottom edge.
    const wxRect upright(21 / 2 + 230 - spine.y / 2, 10 + 201 - 2 - spine.x, spine.y, spine.x);
    const wxRect spineBox = GreyBox(image, wxRect(225, 0, 35, 240));
    ASSERT_FALSE(spineBox.IsEmpty());
    // The ink may only lie inside the expected box, give or take a pixel. The next check adds that
    // it fills more than half of the length, so a stray dot can't pass.
    EXPECT_TRUE(wxRect(upright).Inflate(1).Contains(spineBox));
    EXPECT_GT(spineBox.height, spine.x / 2);
    // Centred across, two pixels above the bottom edge: x = 201 / 2 + 10 - tw div 2.
    const wxRect across(201 / 2 + 10 - extent.x / 2, 10 + 61 - extent.y - 2, extent.x, extent.y);
    const wxRect front = GreyBox(image, wxRect(0, 0, 220, 90));
    ASSERT_FALSE(front.IsEmpty());
    EXPECT_TRUE(wxRect(across).Inflate(1).Contains(front));
    EXPECT_GT(front.width, extent.x / 2);
    EXPECT_TRUE(GreyBox(image, wxRect(265, 0, 30, 40)).IsEmpty());
    EXPECT_TRUE(GreyBox(image, wxRect(0, 95, 220, 80)).IsEmpty());
}

TEST_F(EditorDragTest, RegionLabelsKeepClearOfTheDesignsTexts)
{
    const tovu::P<CGraphicControls> regions = CGraphicControls::Create();
    // Three equal spines from 10 to 210 down, 50 apart. The search areas below are 45 wide, so
    // none of them picks up a neighbour's label.
    for (const double x : {10.0, 60.0, 110.0}) {
        const tovu::P<CGraphicHotspot> spine = CGraphicHotspot::Create(x, 10, 20, 200);
        spine->SetLabel("Left Spine");
        regions->AddElement(spine);
    }
    editor->SetRegionControls(regions);
    // The design's texts: one at the first spine's foot, one over the whole third spine.
    for (const ttm::CRect& place : {ttm::CRect(5, 150, 30, 55), ttm::CRect(105, 5, 30, 210)}) {
        // The first text covers the first spine between 150 and 205, where its label would stand.
        // The last one reaches beyond both ends of the third spine.
        const tovu::P<CGraphicText> text = CGraphicText::Create();
        text->SetSize(place.width, place.height);
        text->SetTopLeft(place.x, place.y);
        document->AddElement(text);
    }

    const wxImage image = DrawnRegionLabels(*editor);
    const wxRect foot = GreyBox(image, wxRect(0, 150, 45, 70));
    const wxRect head = GreyBox(image, wxRect(0, 0, 45, 150));
    // Moved to the top, where nothing covers it; the free spine keeps it at its foot.
    EXPECT_TRUE(foot.IsEmpty());
    ASSERT_FALSE(head.IsEmpty());
    // The spine begins at 10, so the label sits right at its top and not just somewhere above the
    // text.
    EXPECT_LT(head.y, 20);
    EXPECT_FALSE(GreyBox(image, wxRect(50, 150, 45, 70)).IsEmpty());
    // Covered at both ends: no label at all.
    EXPECT_TRUE(GreyBox(image, wxRect(100, 0, 45, 240)).IsEmpty());
}

TEST_F(EditorDragTest, SimulatedMouseDragsEndToEnd)
{
    // Real input goes to whatever window lies under the pointer, so the frame is brought to the
    // front and given time to get there.
    frame->Raise();
    testsupport::RunEventLoop(100);
    wxUIActionSimulator sim;
    const wxPoint from = editor->ClientToScreen(At(50, 45));
    sim.MouseMove(from);
    // Each simulated input must have been handled before the next is sent, or the moves could
    // reach the editor together.
    EXPECT_TRUE(testsupport::InputHandled());
    sim.MouseDown();
    EXPECT_TRUE(testsupport::InputHandled());
    // The moves end 40 and 20 pixels from the press. The first of them only starts the drag, so
    // the element travels 40 - 10 = 30 across and 20 - 5 = 15 down.
    for (int step = 1; step <= 4; ++step) {
        sim.MouseMove(from + wxPoint(10 * step, 5 * step));
        EXPECT_TRUE(testsupport::InputHandled());
    }
    sim.MouseUp();
    EXPECT_TRUE(testsupport::InputHandled());
    EXPECT_FALSE(editor->GetDragController());
    // The drag starts at the first move with the button held, ten pixels on.
    EXPECT_NEAR(60 + 30 / Scale(), a->GetCenter().x, 1.5 / Scale());
    EXPECT_NEAR(50 + 15 / Scale(), a->GetCenter().y, 1.5 / Scale());
    ASSERT_TRUE(editor->GetUndoOperation());
    EXPECT_EQ("Move", editor->GetUndoOperation()->GetName());
}

TEST_F(EditorDragTest, FrameAcceleratorReachesTheFrameWithTheCanvasFocused)
{
    auto* menu = new wxMenu();
    // An id above the toolkit's own range can't collide with a stock command. The part after the
    // tab makes Ctrl+K an accelerator of the frame.
    menu->Append(wxID_HIGHEST + 7, "Probe\tCtrl+K");
    auto* bar = new wxMenuBar();
    bar->Append(menu, "Test");
    frame->SetMenuBar(bar);
    int fired = 0;
    frame->Bind(
        wxEVT_MENU, [&](wxCommandEvent&) { ++fired; }, wxID_HIGHEST + 7);
    frame->Raise();
    // The key has to arrive while the canvas has the focus. Only then does the test show that the
    // editor lets it through outside a drag.
    editor->SetFocus();
    testsupport::RunEventLoop(100);
    wxUIActionSimulator sim;
    sim.Char('k', wxMOD_CONTROL);
    EXPECT_TRUE(testsupport::InputHandled());
    // Exactly one: the key may neither be lost in the editor nor run the command twice.
    EXPECT_EQ(1, fired);
}

} // namespace
} // namespace slx
