// The editor's mouse and keyboard: selection by press, canvas-control commands, drags run by
// drag controllers, the tooltip and the hint line during drags.
#include "app/editor/CEditor.h"

#include "app/core/CSkinManager.h"
#include "app/core/ErrorReporting.h"
#include "app/core/LocalText.h"
#include "app/core/NumberFormatting.h"
#include "app/core/TextPlaceholders.h"
#include "app/document/CGraphicDocument.h"
#include "app/editor/drag/CDragMoveController.h"
#include "app/editor/drag/CHandleDragFactory.h"

#include "framework/core/CException.h"

#include <wx/tooltip.h>

#include <algorithm>

namespace slx {

// Key events reach a window only while it has the focus, which is why BeginDrag takes it. Key
// releases and characters share a handler that records the keys without running a drag step.
void CEditor::BindDragEvents()
{
    Bind(wxEVT_KEY_DOWN, &CEditor::OnKeyDown, this);
    Bind(wxEVT_KEY_UP, &CEditor::OnKeyOther, this);
    Bind(wxEVT_CHAR, &CEditor::OnKeyOther, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &CEditor::OnCaptureLost, this);
    // No tip stays behind over what the pointer moves to.
    Bind(wxEVT_LEAVE_WINDOW, [this](wxMouseEvent& event) {
        event.Skip();
        ShowToolTip(wxString());
    });
}

// The list is filled once from the selection at the time of the call, so a later change of
// selection does not alter a drag already begun. The document argument is null when the open
// document is no CGraphicDocument.
tovu::P<CDragInfos> CEditor::CreateDragInfos()
{
    const tovu::P<CDragInfos> infos = CDragInfos::Create(
        dynamic_cast<CGraphicDocument*>(document.get()), model->GetRegionControls().get());
    for (const tovu::P<CGraphicElement>& element : model->GetSelection())
        infos->AddElement(element);
    return infos;
}

// The capture keeps motions and the release coming when the pointer leaves the window. The
// controller is stored before Begin runs, so a throw from Begin has to clear it again: otherwise
// later motions would drive a drag that never started. The exception then goes on to the caller.
void CEditor::BeginDrag(const tovu::P<CDragController>& controller)
{
    SetFocus();
    if (!HasCapture())
        CaptureMouse();
    dragController = controller;
    // keyState, when set, takes the place of the keys gathered from events.
    dragController->SetKeyState(keyState ? *keyState : eventKeys);
    try {
        dragController->Begin();
    } catch (...) {
        dragController = nullptr;
        if (HasCapture())
            ReleaseMouse();
        throw;
    }
    SetHintText(dragController->GetHintText());
    Refresh(false);
}

// Runs one step at lastMousePoint, which the callers set first. A pointer that has not moved
// brings no step unless force is set, as OnKeyDown does because a key can change the result at the
// same point. Positions are compared in window coordinates; the controller gets the view matrix
// along with them.
void CEditor::UpdateDrag(bool force)
{
    if (!dragController)
        return;
    const int x = lastMousePoint.x;
    const int y = lastMousePoint.y;
    if (force || x != dragController->GetLastDragX() || y != dragController->GetLastDragY()) {
        const bool changed = dragController->Drag(x, y, GetViewMatrix());
        dragController->SetLastDragPosition(x, y);
        if (changed) {
            RepositionHandles();
            // Painting into a client context is unreliable on GTK 3: paint now instead.
            Refresh(false);
            Update();
        }
    }
    SetHintText(dragController->GetHintText());
}

// Ends the drag by keeping its change as one history step or by taking it back. Without a drag it
// does nothing, so a plain button release may call it too. The local reference keeps the
// controller alive after the member is cleared.
void CEditor::EndDrag(bool cancel)
{
    if (!dragController)
        return;
    const tovu::P<CDragController> controller = dragController;
    // Runs on every way out, exceptions included, and after Cancel or Record, so the handles are
    // placed on the elements' final positions.
    struct Reset
    {
        CEditor& editor;
        ~Reset()
        {
            editor.dragController = nullptr;
            editor.dragSnapshot.reset();
            editor.dragImage.reset();
            editor.dragDocument = nullptr;
            editor.dragImageReady = false;
            // wxWidgets asserts when a window releases a capture it does not hold, and the capture
            // is normally gone by now, hence the test here and above.
            if (editor.HasCapture())
                editor.ReleaseMouse();
            editor.RepositionHandles();
            editor.Refresh(false);
        }
    } reset{*this};
    SetHintText(wxString());
    if (HasCapture())
        ReleaseMouse();
    if (cancel) {
        controller->Cancel();
        return;
    }
    // The controller made its change live: that change is the drag's one step. Putting the
    // elements back and running the operation again would write the document twice more.
    const tovu::P<COperation> operation = controller->GetOperation();
    // With no operation or no elements there is nothing to record, so the drag ends like a
    // cancelled one.
    if (!operation || controller->GetDragInfos()->GetElements().empty()) {
        controller->Cancel();
        return;
    }
    try {
        model->Record(operation);
    } catch (...) {
        // A change that the history does not hold could not be undone: take it back.
        controller->Cancel();
        throw;
    }
    model->NotifyDocumentChanged();
    Refresh(false);
}

void CEditor::OnMouseMove(wxMouseEvent& event)
{
    lastMousePoint = event.GetPosition();
    eventKeys.Take(event);
    RunReported("CEditor::OnMouseMove", [&] {
        if (dragController)
            UpdateDrag();
        CView::OnMouseMove(event);
    });
}

void CEditor::OnMouseUp(wxMouseEvent& event)
{
    // The release may come where no motion was reported (the toolkit merges motions while
    // the program is busy): the drop goes where the button was let go.
    lastMousePoint = event.GetPosition();
    eventKeys.Take(event);
    RunReported("CEditor::OnMouseUp", [&] {
        UpdateDrag();
        EndDrag(false);
    });
}

// The button release may never arrive once the capture is taken away, so the drag is given up, not
// dropped. wxWidgets expects a window that captures the mouse to handle this event.
void CEditor::OnCaptureLost(wxMouseCaptureLostEvent&)
{
    RunReported("CEditor::OnCaptureLost", [&] { EndDrag(true); });
}

// Outside a drag the key is skipped, so that its character event and default handling follow.
// During a drag it is consumed, and each press, repeats included, forces a step.
void CEditor::OnKeyDown(wxKeyEvent& event)
{
    eventKeys.Take(event);
    if (!dragController) {
        event.Skip();
        return;
    }
    RunReported("CEditor::OnKeyDown", [&] { UpdateDrag(true); });
}

void CEditor::OnKeyOther(wxKeyEvent& event)
{
    eventKeys.Take(event);
    if (!dragController)
        event.Skip();
}

// A right press only opens the context menu. A left press on empty canvas clears the selection; on
// an object it may run a command, start a handle drag and apply the selection rule, in that order.
void CEditor::OnElementMouseDown(wxMouseEvent& event, CGraphicBase* object)
{
    eventKeys.Take(event);
    if (event.GetButton() == wxMOUSE_BTN_RIGHT) {
        RunReported("CEditor::ShowContextMenu",
                    [&] { ShowContextMenu(event.GetPosition(), object); });
        return;
    }
    if (event.GetButton() != wxMOUSE_BTN_LEFT)
        return;
    lastMousePoint = event.GetPosition();
    const tovu::P<CGraphicElement> element(dynamic_cast<CGraphicElement*>(object));
    const tovu::P<CGraphicControl> control(dynamic_cast<CGraphicControl*>(object));
    RunReported("CEditor::OnElementMouseDown", [&] {
        if (!object) {
            // Listeners are told only when there was a selection to clear.
            if (model->GetSelectionCount() > 0) {
                model->ClearSelection(true);
                model->NotifySelectionChanged();
            }
            return;
        }
        const int flags = object->GetEditFlags();
        if (control && (flags & CGraphicBase::kClickRunsCommand)) {
            const int id = control->GetCommandId();
            // A negative id stands for no command.
            if (id >= 0) {
                model->NotifyControlCommand(id, control.get());
                UpdateCursor(nullptr);
            }
        }
        // The lock stops handle drags and selection by press, but not the control commands above
        // or the clearing on empty canvas.
        if (locked)
            return;
        if (control && (flags & CGraphicBase::kDragHandle) && !dragController) {
            const tovu::P<CDragInfos> infos = CreateDragInfos();
            CHandleDragFactory factory;
            // The control hands its choice of controller to the factory. When it leaves none
            // there, no drag starts.
            control->CreateDragController(factory, infos.get(), GetViewMatrix(),
                                          ttm::CPoint(lastMousePoint.x, lastMousePoint.y));
            if (const tovu::P<CDragController> controller = factory.GetController())
                BeginDrag(controller);
        }
        // An element the open document does not listen to is not selected.
        if (element && (flags & CGraphicBase::kSelectable) && document
            && element->HasListener(document.get()))
            ApplySelectionRule(element, event);
    });
}

// With A and B selected, a plain press on B leaves only B, and one on C leaves only C. Ctrl or
// Shift on C adds it to A and B. Ctrl on B changes nothing, nor does any press on an element that
// is the whole selection; both return without a notification.
void CEditor::ApplySelectionRule(const tovu::P<CGraphicElement>& element, const wxMouseEvent& event)
{
    const std::vector<tovu::P<CGraphicElement>>& selection = model->GetSelection();
    const bool selected = std::find(selection.begin(), selection.end(), element) != selection.end();
    const bool ctrl = event.ControlDown();
    const bool shift = event.ShiftDown();
    if (selected) {
        if (selection.size() == 1 || ctrl)
            return;
        if (!shift)
            model->ClearSelection(true);
    } else if (!ctrl && !shift) {
        model->ClearSelection(true);
    }
    model->Select(element, true);
    model->NotifySelectionChanged();
    Refresh(false);
}

// A move drag starts at the first motion with the left button down, not at the press, so a mere
// click moves nothing. What moves is the whole selection, not just the element under the pointer.
// Handles do not get here, as they are no CGraphicElement.
void CEditor::OnElementMouseMove(wxMouseEvent& event, CGraphicBase* object)
{
    if (!dragController && event.LeftIsDown() && model->GetSelectionCount() > 0 && !locked && object
        && dynamic_cast<CGraphicElement*>(object)
        && (object->GetEditFlags() & CGraphicBase::kSelectable)) {
        const wxPoint at = event.GetPosition();
        BeginDrag(CDragMoveController::Create(CreateDragInfos(), at.x, at.y, GetViewMatrix()));
    }
    wxString text;
    if (dragController) {
        // No tooltip during a drag.
    } else if (object) {
        text = object->GetHint();
    } else if (document) {
        const ttm::CRect bounds = document->GetBounds();
        text = FormatPlaceholders(
            LocalText("slx.CEditor.Size", "Content: %XPOS% , %YPOS% %WIDTH% x %HEIGHT%"),
            {{"XPOS", FormatLength(bounds.x, 2, true)},
             {"YPOS", FormatLength(bounds.y, 2, true)},
             {"WIDTH", FormatLength(bounds.width, 2, true)},
             {"HEIGHT", FormatLength(bounds.height, 2, true)}});
    }
    ShowToolTip(text);
}

// No tip at all counts as an empty text, so repeated motions over the same object return at once.
// Replacing a tip takes two calls: the first removes the old one, the next sets the new one.
void CEditor::ShowToolTip(const wxString& text)
{
    const wxToolTip* tip = GetToolTip();
    if (tip ? tip->GetTip() == text : text.empty())
        return;
    // GTK would give a tip that is shown the new text where it stands, over what the pointer
    // left. The old tip goes first (GTK hides it at the next event); the next motion brings
    // the new one, which GTK then shows at the pointer.
    if (tip && !tip->GetTip().empty()) {
        UnsetToolTip();
        return;
    }
    wxToolTip::Enable(false);
    SetToolTip(text);
    // In milliseconds. The delay and the enabling are static in wxToolTip and so hold for the
    // whole program.
    wxToolTip::SetDelay(1000);
    wxToolTip::Enable(true);
}

// During a drag the controller's cursor wins over that of the object under the pointer. A negative
// number, or one the skin has no cursor for, gives the arrow.
void CEditor::UpdateCursor(CGraphicBase* object)
{
    if (!dragController) {
        CView::UpdateCursor(object);
        return;
    }
    const int stock = dragController->GetCursor();
    if (stock >= 0)
        if (wxCursor* cursor = CSkinManager::GetInstance()->GetCursor(stock)) {
            SetCursor(*cursor);
            return;
        }
    SetCursor(wxCursor(wxCURSOR_ARROW));
}

} // namespace slx
