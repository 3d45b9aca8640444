// The interactive editor of one graphic document: a canvas view with a selection, resize
// handles around it, an undo history of operations and hubs that report every change.
#pragma once

#include "app/core/CEventHubBase.h"
#include "app/document/CGraphicControl.h"
#include "app/document/CGraphicControls.h"
#include "app/document/CGraphicElement.h"
#include "app/document/CGraphicHandle.h"
#include "app/document/CPoint.h"
#include "app/document/CRect.h"
#include "app/editor/operations/COperation.h"
#include "app/editor/operations/COperationHistory.h"
#include "app/editor/drag/CDragController.h"
#include "app/editor/drag/CDragInfos.h"
#include "app/editor/drag/IDragKeyState.h"
#include "app/editor/view/CView.h"

#include "framework/core/P.h"

#include <wx/bitmap.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace slx {

class CGraphicDocument;
class CGraphicImage;
class CGraphicTable;
class CGraphicText;

/// Every change of the document goes through ApplyOperation and lands in the history. The
/// hubs are fired by the editor's own steps; owners subscribe to them.
class CEditor : public CView
{
public:
    /// One entry of the Arrange submenu: the arrange type and its target, document
    /// coordinates.
    struct ArrangeTarget
    {
        std::int32_t type = 0;
        double x = 0;
        double y = 0;
        double width = 0;
        double height = 0;
    };

    /// Edit mode handed to the element editors: 0 here, 1 in the theme editor.
    static constexpr int kEditMode = 0;
    /// Z order of the layer that holds the handles: above the document.
    static constexpr int kHandleLayerZ = 1;

    /// For two-step creation: CView::Create, then Init when it succeeded.
    CEditor();
    /// A child of `parent` of the toolkit's default size, initialised.
    explicit CEditor(wxWindow* parent);
    ~CEditor() override;

    /// The common set-up of both constructions; runs once, after the window exists.
    void Init();

    /// Empties the history and the selection, takes the document, clears the selected
    /// flag of its elements and fires document changed, then selection changed.
    /// `document` is not null.
    void SetDocument(CGraphicContainer* document) override;

    virtual bool IsThemeEditor() const;
    virtual int GetEditMode() const;

    // Notification hubs, in this order.
    tovu::P<CCustomEventHub> GetElementChangedHub() const { return elementChangedHub; }
    tovu::P<CCustomEventHub> GetDocumentChangedHub() const { return documentChangedHub; }
    tovu::P<CCustomEventHub> GetSelectionChangedHub() const { return selectionChangedHub; }
    tovu::P<CCustomEventHub> GetElementListChangedHub() const { return elementListChangedHub; }
    tovu::P<CCustomEventHub> GetModifiedHub() const { return modifiedHub; }
    tovu::P<CCustomEventHub> GetElementAddedHub() const { return elementAddedHub; }
    tovu::P<CCustomEventHub> GetControlCommandHub() const { return controlCommandHub; }
    void NotifyElementChanged();
    void NotifyDocumentChanged();
    void NotifySelectionChanged();
    void NotifyElementListChanged();
    /// Fired before a user's change runs.
    void NotifyModified();
    /// The event carries the element as its object.
    void NotifyElementAdded(CGraphicElement* element);
    /// The event's id is `commandId`; it carries the control as its object.
    void NotifyControlCommand(int commandId, CGraphicControl* control);

    // Selection, in the order selected.
    int GetSelectionCount() const { return static_cast<int>(selection.size()); }
    /// `index` lies in 0 .. count-1.
    tovu::P<CGraphicElement> GetSelectedElement(int index) const;
    /// Adds the element once and sets its selected flag; fires nothing.
    void Select(const tovu::P<CGraphicElement>& element, bool updateHandles);
    /// Fires nothing.
    void ClearSelection(bool updateHandles);
    /// Selects every element of the document whatever its flags; fires selection changed.
    void SelectAll();
    /// Union of the selected elements' bounds; (0, 0, 0, 0) when nothing is selected.
    ttm::CRect GetSelectionBounds() const;
    /// Adds the selected elements to the operation in selection order.
    void AddSelectionTo(const tovu::P<COperation>& operation) const;
    /// Nine new handles for a selection, none without one; the first call adds the handle
    /// layer.
    void UpdateHandles();
    /// Moves the existing handles onto the anchors of the selection bounds.
    void RepositionHandles();
    /// Null (no handle) while nothing is selected; `position` lies in 0 .. 8.
    tovu::P<CGraphicHandle> GetHandle(int position) const;
    /// Null until the first UpdateHandles.
    tovu::P<CGraphicControls> GetHandleControls() const { return handleControls; }

    /// The controls that mark the named regions of the sheet item; null for none.
    void SetRegionControls(const tovu::P<CGraphicControls>& controls);
    tovu::P<CGraphicControls> GetRegionControls() const { return regionControls; }

    // Operations and the history.
    /// Fires modified, lets the history run and keep the operation, fires document changed
    /// (also when the operation failed); true when the history kept it.
    bool ApplyOperation(const tovu::P<COperation>& operation);
    /// Reverts the current operation, clears the selection and fires document changed,
    /// element list changed, selection changed and modified, in this order. Nothing at all
    /// when there is nothing to undo.
    void Undo();
    /// Runs the next operation again with Undo's notifications; false, with the history,
    /// the selection and the hubs untouched, when there is none or it fails.
    bool Redo();
    /// The operation Undo reverts, or null.
    tovu::P<COperation> GetUndoOperation() const { return history->GetCurrent(); }
    /// The operation Redo applies, or null.
    tovu::P<COperation> GetRedoOperation() const { return history->GetNext(); }

    /// View-only while set: a press selects nothing and starts no drag. Set by Init.
    bool locked = true;
    /// Draw the content-id labels of the elements.
    bool showLabels = false;

protected:
    /// Also writes paintMode.
    CPaintInfo& InitPaintInfo(CPaintInfo& info) override;
    /// The editor's gradient: skin colour 0 at the top, 1 at the bottom.
    void DrawBackground(CPaintInfo& info, int width, int height) override;

    /// The view's mouse-position line, then the region labels.
    void DrawMousePosition(CPaintInfo& info) override;
    /// The label of every region control but the background, along its bottom edge, upright
    /// when it does not fit across; none when it fits neither way.
    virtual void DrawRegionLabels(CPaintInfo& info);
    /// The element's label (ElementLabelText) at the top-left of its window rectangle.
    virtual void DrawElementLabel(CPaintInfo& info, CGraphicElement* element);
    /// Called after every element's label; computes its window rectangle, draws nothing.
    virtual void ElementWindowRect(CPaintInfo& info, CGraphicElement* element);
    /// The change made in an element's editor; null when there is none (always here).
    virtual tovu::P<COperation> MakeEditOperation(const tovu::P<CGraphicElement>& element);
    virtual tovu::P<COperation> MakeChangeTextOperation(const tovu::P<CGraphicText>& text);
    virtual tovu::P<COperation> MakeChangeTableOperation(const tovu::P<CGraphicTable>& table);
    virtual tovu::P<COperation> MakeChangeImageOperation(const tovu::P<CGraphicImage>& image);

    /// Null until the first UpdateHandles; then shown as the control layer kHandleLayerZ.
    tovu::P<CGraphicControls> handleControls;
    tovu::P<COperationHistory> history;
    std::array<tovu::P<CGraphicHandle>, 9> handles;
    tovu::P<CCustomEventHub> elementChangedHub;
    tovu::P<CCustomEventHub> documentChangedHub;
    tovu::P<CCustomEventHub> selectionChangedHub;
    tovu::P<CCustomEventHub> elementListChangedHub;
    tovu::P<CCustomEventHub> modifiedHub;
    tovu::P<CCustomEventHub> elementAddedHub;
    tovu::P<CCustomEventHub> controlCommandHub;
    /// The canvas control whose command the context menu offers.
    tovu::P<CGraphicControl> rememberedControl;
    tovu::P<CGraphicControls> regionControls;
    /// Document coordinates of the last context menu.
    ttm::CPoint contextPoint;
    std::vector<tovu::P<CGraphicElement>> selection;
    std::vector<ArrangeTarget> arrangeTargets;
    /// Written into every paint info the editor prepares; 1 after Init.
    std::int32_t paintMode = 1;

    // Mouse, keyboard and drags; painting during drags; element labels.
public:
    /// Makes `controller` the drag under way: focus, mouse capture, Begin, hint line.
    void BeginDrag(const tovu::P<CDragController>& controller);
    /// One drag step at the position of the last mouse move; `force` runs it also when the
    /// position has not changed (a modifier key went down).
    void UpdateDrag(bool force = false);
    /// Without `cancel` the drag's operation is applied. Controller, pictures, drag document
    /// and mouse capture are reset also when finishing or applying throws.
    void EndDrag(bool cancel);
    /// The selected elements in selection order over the document and the region controls.
    tovu::P<CDragInfos> CreateDragInfos();
    tovu::P<CDragController> GetDragController() const { return dragController; }
    /// Not owned; it must outlive the editor's drags. The keyboard unless set.
    void SetDragKeyState(const IDragKeyState& keys) { dragKeys = &keys; }
    /// The content id, then " @ [tags]" when the element has tags.
    static wxString ElementLabelText(const CGraphicElement& element);

protected:
    void OnMouseMove(wxMouseEvent& event) override;
    void OnMouseUp(wxMouseEvent& event) override;
    void OnElementMouseDown(wxMouseEvent& event, CGraphicBase* object) override;
    void OnElementMouseMove(wxMouseEvent& event, CGraphicBase* object) override;
    void UpdateCursor(CGraphicBase* object) override;
    /// During a drag: the snapshot, the controller's guides, the dragged elements (live or
    /// as the drag image), the foreground layers; always the region labels last.
    void PaintContent(CPaintInfo& info) override;
    /// Also the element labels on layers of z order 0 while showLabels is set.
    void PaintLayer(CPaintInfo& info, const CLayer& layer) override;
    /// Takes the snapshot and, when the controller wants one, the drag image.
    void PrepareDragImage(CPaintInfo& info);
    void DrawElementLabels(CPaintInfo& info, CGraphicContainer& container);

    tovu::P<CDragController> dragController;
    /// The view without the dragged elements, taken at the drag's first paint.
    std::unique_ptr<wxBitmap> dragSnapshot;
    /// The dragged elements as they looked at the start, at most 200 of 255 opaque.
    std::unique_ptr<wxBitmap> dragImage;
    bool dragImageReady = false;
    /// Shares the dragged elements with the edited document.
    tovu::P<CGraphicDocument> dragDocument;

private:
    void BindDragEvents();
    void OnKeyDown(wxKeyEvent& event);
    /// Key-up and character events: consumed during a drag, passed on otherwise, so that
    /// the frame's menu accelerators work while the canvas has the focus.
    void OnKeyOther(wxKeyEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void ApplySelectionRule(const tovu::P<CGraphicElement>& element, const wxMouseEvent& event);
    void ShowToolTip(const wxString& text);

    const IDragKeyState* dragKeys = &KeyboardState();
    /// Window pixels of the last mouse move.
    wxPoint lastMousePoint;

private:
    void Fire(const tovu::P<CCustomEventHub>& hub, int id, void* object);
    /// The notifications of a step through the history.
    void AfterHistoryStep();

    wxDECLARE_DYNAMIC_CLASS(CEditor);
};

} // namespace slx
