// The interactive editor window of one graphic document: a canvas view with resize handles
// around the selection, mouse drags and the context menu. The design, its selection and history
// live in its model (commands/CEditorModel); what its commands do lives in commands/.
#pragma once

#include "app/core/CEventHubBase.h"
#include "app/document/CGraphicControl.h"
#include "app/document/CGraphicControls.h"
#include "app/document/CGraphicElement.h"
#include "app/document/CGraphicHandle.h"
#include "app/document/CPoint.h"
#include "app/document/CRect.h"
#include "app/editor/commands/CClipboardCommands.h"
#include "app/editor/commands/CEditorCommands.h"
#include "app/editor/commands/CEditorModel.h"
#include "app/editor/commands/IEditorCanvas.h"
#include "app/editor/commands/IEditorUser.h"
#include "app/editor/commands/IEditorView.h"
#include "app/editor/EditorCommandIds.h"
#include "app/editor/drag/CDragController.h"
#include "app/editor/drag/CDragInfos.h"
#include "app/editor/drag/CEventKeyState.h"
#include "app/editor/drag/IDragKeyState.h"
#include "app/editor/operations/COperation.h"
#include "app/editor/view/CView.h"

#include "framework/core/P.h"

#include <wx/bitmap.h>
#include <wx/event.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class wxImage;
class wxMenu;

namespace slx {

class CGraphicDocument;
class CGraphicImage;
class CGraphicTable;
class CGraphicText;

/// The commands' names are one-line forwarders to the model and the commands, the names the
/// class has always had and no more (a new command is a row of the command table); the window
/// itself keeps the canvas, the handles, the mouse, the drags, painting and the dialogs that
/// the commands ask for.
class CEditor : public CView, public IEditorView, public IEditorUser, public IEditorCanvas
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

    /// The view and the model take the document (CEditorModel::SetDocument). `document` is
    /// not null.
    void SetDocument(CGraphicContainer* document) override;

    bool IsThemeEditor() const override;
    virtual int GetEditMode() const;
    /// Written into every paint info from the next paint on: 1 designs, 2 themes.
    std::int32_t GetPaintMode() const { return paintMode; }
    void SetPaintMode(std::int32_t mode) { paintMode = mode; }

    /// Null before Init.
    tovu::P<CEditorModel> GetModel() const { return model; }
    /// The commands on the model, asking the user through this window.
    CEditorCommands GetCommands() { return CEditorCommands(*model, *this); }
    CClipboardCommands GetClipboardCommands() { return CClipboardCommands(*model, *this); }

    // Notification hubs, in this order (CEditorModel).
    tovu::P<CCustomEventHub> GetElementChangedHub() const { return model->GetElementChangedHub(); }
    tovu::P<CCustomEventHub> GetDocumentChangedHub() const
    {
        return model->GetDocumentChangedHub();
    }
    tovu::P<CCustomEventHub> GetSelectionChangedHub() const
    {
        return model->GetSelectionChangedHub();
    }
    tovu::P<CCustomEventHub> GetElementListChangedHub() const
    {
        return model->GetElementListChangedHub();
    }
    tovu::P<CCustomEventHub> GetModifiedHub() const { return model->GetModifiedHub(); }
    tovu::P<CCustomEventHub> GetElementAddedHub() const { return model->GetElementAddedHub(); }
    tovu::P<CCustomEventHub> GetControlCommandHub() const { return model->GetControlCommandHub(); }
    void NotifyElementChanged() { model->NotifyElementChanged(); }
    void NotifyDocumentChanged() { model->NotifyDocumentChanged(); }
    void NotifySelectionChanged() { model->NotifySelectionChanged(); }
    void NotifyElementListChanged() { model->NotifyElementListChanged(); }
    void NotifyModified() { model->NotifyModified(); }
    void NotifyElementAdded(CGraphicElement* element) { model->NotifyElementAdded(element); }
    void NotifyControlCommand(int commandId, CGraphicControl* control)
    {
        model->NotifyControlCommand(commandId, control);
    }

    // Selection, in the order selected (CEditorModel).
    int GetSelectionCount() const { return model->GetSelectionCount(); }
    tovu::P<CGraphicElement> GetSelectedElement(int index) const
    {
        return model->GetSelectedElement(index);
    }
    void Select(const tovu::P<CGraphicElement>& element, bool updateHandles)
    {
        model->Select(element, updateHandles);
    }
    void ClearSelection(bool updateHandles) { model->ClearSelection(updateHandles); }
    void SelectAll() { model->SelectAll(); }
    ttm::CRect GetSelectionBounds() const { return model->GetSelectionBounds(); }
    void AddSelectionTo(const tovu::P<COperation>& operation) const
    {
        model->AddSelectionTo(operation);
    }
    /// Nine new handles for a selection, none without one; the first call adds the handle
    /// layer.
    void UpdateHandles() override;
    /// Moves the existing handles onto the anchors of the selection bounds.
    void RepositionHandles() override;
    /// Null (no handle) while nothing is selected; `position` lies in 0 .. 8.
    tovu::P<CGraphicHandle> GetHandle(int position) const;
    /// Null until the first UpdateHandles.
    tovu::P<CGraphicControls> GetHandleControls() const { return handleControls; }

    void SetRegionControls(const tovu::P<CGraphicControls>& controls)
    {
        model->SetRegionControls(controls);
    }
    tovu::P<CGraphicControls> GetRegionControls() const { return model->GetRegionControls(); }

    // Operations and the history (CEditorModel).
    bool ApplyOperation(const tovu::P<COperation>& operation)
    {
        return model->ApplyOperation(operation);
    }
    void EditSelectedElement() { GetCommands().EditSelectedElement(); }
    /// What the table editor shows behind the table: the world layers behind the document
    /// and the document's elements (shared, not copied), with the document's content box,
    /// or its elements' bounding box when it has none.
    tovu::P<CGraphicDocument> CreateTablePreview();
    void Undo() { model->Undo(); }
    bool Redo() { return model->Redo(); }
    void MarkSaved() { model->MarkSaved(); }
    bool IsAtSavedPoint() const { return model->IsAtSavedPoint(); }
    tovu::P<COperation> GetUndoOperation() const { return model->GetUndoOperation(); }
    tovu::P<COperation> GetRedoOperation() const { return model->GetRedoOperation(); }

    /// The editor's command ids, named as its own (CEditor::kIdCopy).
    using CommandId = EditorCommandId;
    using enum EditorCommandId;

    // The commands (CEditorCommands, CClipboardCommands).
    tovu::P<CGraphicElement> AddText(const wxString& contentId, double x, double y)
    {
        return GetCommands().AddText(contentId, x, y);
    }
    tovu::P<CGraphicElement> AddCircularText(const wxString& contentId, double x, double y)
    {
        return GetCommands().AddCircularText(contentId, x, y);
    }
    tovu::P<CGraphicElement> AddTable(const wxString& contentId, bool select, double x, double y)
    {
        return GetCommands().AddTable(contentId, select, x, y);
    }
    tovu::P<CGraphicElement> AddImage(double x, double y) { return GetCommands().AddImage(x, y); }
    void RotateSelection(double angle) { GetCommands().RotateSelection(angle); }
    void MirrorSelection(int axis) { GetCommands().MirrorSelection(axis); }
    void ChangeZOrder(bool front) { GetCommands().ChangeZOrder(front); }
    void Arrange(int type, double x, double y, double width, double height)
    {
        GetCommands().Arrange(type, x, y, width, height);
    }
    void FitPlaceholderToImage() { GetCommands().FitPlaceholderToImage(); }
    void DeleteSelection() { GetCommands().DeleteSelection(); }
    void ClearSelectedElements() { GetCommands().ClearSelectedElements(); }
    void ClearBackground() { GetCommands().ClearBackground(); }
    void ChangeBackground() { GetCommands().ChangeBackground(); }
    void UseAsBackground(const tovu::P<CGraphicImage>& image)
    {
        GetCommands().UseAsBackground(image);
    }
    void EditContentId() { GetCommands().EditContentId(); }
    void ToggleTransparentHitTest() { GetCommands().ToggleTransparentHitTest(); }
    void AssignSelectionToRegion(int index) { GetCommands().AssignSelectionToRegion(index); }
    void Copy() { GetClipboardCommands().Copy(); }
    void Cut() { GetClipboardCommands().Cut(); }
    bool CanPaste() const { return CClipboardCommands::CanPaste(); }
    void Paste() { GetClipboardCommands().Paste(); }
    void PasteAndResize() { GetClipboardCommands().PasteAndResize(); }
    void Duplicate() { GetClipboardCommands().Duplicate(); }

    /// Fills `menu` with the commands that fit the selection and the window point (x, y);
    /// (-1, -1) when there is none. Stores the context point and the arrange targets.
    void FillContextMenu(wxMenu& menu, int x, int y, bool withInsert);
    /// The right button's menu at the window point over `object` (null for empty canvas),
    /// popped up when it holds an entry.
    void ShowContextMenu(const wxPoint& at, CGraphicBase* object);
    /// What ShowContextMenu shows: an element outside the selection becomes the selection
    /// first; a control with a right-click command and a label adds its entry while
    /// nothing is selected.
    void FillRightClickMenu(wxMenu& menu, int x, int y, CGraphicBase* object);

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
    // Element editors. Each runs its dialog modally and returns the change as an operation
    // stack without a document, every child holding the element; the caller adds the
    // stack's own elements and applies it. Null when the user cancelled.
    /// By the element's type: images, texts and tables; null for the other types. Throws
    /// tovu::CCastError when the element's class does not match its type.
    tovu::P<COperation> MakeEditOperation(const tovu::P<CGraphicElement>& element) override;
    /// The text editor on a copy of the element's text: "Change Text".
    virtual tovu::P<COperation> MakeChangeTextOperation(const tovu::P<CGraphicText>& text);
    /// The table editor on a copy of the table: "Change Table".
    virtual tovu::P<COperation> MakeChangeTableOperation(const tovu::P<CGraphicTable>& table);
    /// A picture file for the image, fitted into 3000 x 3000 pixels; the element keeps its
    /// width or height and takes the picture's aspect ratio: "Change Image". A file that
    /// gives no picture is named in an error box and gives null.
    virtual tovu::P<COperation> MakeChangeImageOperation(const tovu::P<CGraphicImage>& image);
    /// Runs the table editor on `copy` over CreateTablePreview with the document mask and
    /// showLabels; true when the user accepted it.
    virtual bool RunTableEditor(const tovu::P<CGraphicTable>& table,
                                const tovu::P<CGraphicTable>& copy);

    // What the commands ask of the user (IEditorUser) and the model tells the view.
    wxString AskForPictureFile(const wxString& title, const char* formatsKey,
                               int pathType) override;
    /// A text prompt titled "Insert Content Id".
    bool AskForContentId(wxString& contentId) override;
    /// The status window has the skin's "24x24_Open.png"; pending events run after it went.
    void RunWithStatus(const wxString& text, const std::function<void()>& work) override;
    bool RunDecode(const std::function<void()>& work, const wxString& text) override;
    /// Titled "Information", without parent.
    void ShowInformation(const wxString& text) override;
    /// Over the top-level window around the editor.
    void ReportError(const wxString& text) override;
    void ReportException(const tovu::CException& error, const wxString& text) override;
    void RepaintView(bool erase) override { Refresh(erase); }

    // The context menu's commands.
    /// Binds the command ids to their handlers; called once by Init.
    void BindCommands();
    /// The Arrange submenu: per arrange type the regions under the context point, then the
    /// others; fills the arrange targets up to the ids there are.
    wxMenu* MakeArrangeMenu() override;
    void OnCommand(wxCommandEvent& event);
    /// Runs the command table's row of `id` at the context point; unknown ids do nothing.
    void RunCommand(int id);
    /// Arranges the selection on the arrange target at `index`; only the last context menu's
    /// records exist.
    void OnArrangeCommand(int index) override;
    /// Fires the remembered control's command; nothing without one.
    void OnControlMenuCommand() override;
    void CancelDrag() override { EndDrag(true); }
    void ZoomStep(bool in) override { in ? ZoomIn() : ZoomOut(); }

    /// Null before Init.
    tovu::P<CEditorModel> model;
    /// Null until the first UpdateHandles; then shown as the control layer kHandleLayerZ.
    tovu::P<CGraphicControls> handleControls;
    std::array<tovu::P<CGraphicHandle>, 9> handles;
    /// The canvas control whose command the context menu offers.
    tovu::P<CGraphicControl> rememberedControl;
    /// Document coordinates of the last context menu.
    ttm::CPoint contextPoint;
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
    /// With `cancel` the elements go back. Without, the change the drag made live is kept
    /// as its operation, recorded as ApplyOperation would (modified, history, document
    /// changed) without running it again; a drag that changed nothing is put back.
    /// Controller, pictures, drag document and mouse capture are reset also when ending
    /// throws.
    void EndDrag(bool cancel);
    /// The selected elements in selection order over the document and the region controls.
    tovu::P<CDragInfos> CreateDragInfos();
    tovu::P<CDragController> GetDragController() const { return dragController; }
    /// Where drags and the context menu read the modifier keys; not owned, it must outlive
    /// the editor. Unless set, a drag reads those of the mouse and key events that drive it
    /// and the context menu the keyboard.
    void SetKeyState(const IDragKeyState& keys) { keyState = &keys; }
    /// The content id, then " @ [tags]" when the element has tags.
    static wxString ElementLabelText(const CGraphicElement& element);

protected:
    void OnMouseMove(wxMouseEvent& event) override;
    void OnMouseUp(wxMouseEvent& event) override;
    void OnElementMouseDown(wxMouseEvent& event, CGraphicBase* object) override;
    void OnElementMouseMove(wxMouseEvent& event, CGraphicBase* object) override;
    /// Edits the selection when the object is editable (edit flags 0x10 and 0x20); the
    /// first press of the double click has selected it.
    void OnElementDoubleClick(wxMouseEvent& event, CGraphicBase* object) override;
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

    /// Set by SetKeyState; null for the events' keys and the keyboard.
    const IDragKeyState* keyState = nullptr;
    /// The modifier keys of the last mouse or key event the editor handled.
    CEventKeyState eventKeys;
    /// Window pixels of the last mouse move.
    wxPoint lastMousePoint;

private:
    wxDECLARE_DYNAMIC_CLASS(CEditor);
};

} // namespace slx
