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
#include <wx/event.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class wxImage;
class wxMenu;

namespace slx {

class CGraphicDocument;
class CGraphicImage;
class CGraphicTable;
class CGraphicText;

/// Every change of the document goes through ApplyOperation and lands in the history. The
/// hubs are fired by the editor's own steps; owners subscribe to them.
class CEditor : public CView
{
    /// Its rows build the context menu and run the commands.
    friend class CEditorCommandTable;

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
    /// Written into every paint info from the next paint on: 1 designs, 2 themes.
    std::int32_t GetPaintMode() const { return paintMode; }
    void SetPaintMode(std::int32_t mode) { paintMode = mode; }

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
    /// NotifyModified for a change the history does not hold: the document then stays
    /// away from its saved state until MarkSaved.
    void NotifyUnrecordedChange();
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
    /// Runs the element editor of the one selected element and applies its change; nothing
    /// unless exactly one element is selected or when the editor was cancelled.
    void EditSelectedElement();
    /// What the table editor shows behind the table: the world layers behind the document
    /// and the document's elements (shared, not copied), with the document's content box,
    /// or its elements' bounding box when it has none.
    tovu::P<CGraphicDocument> CreateTablePreview();
    /// Reverts the current operation, clears the selection and fires document changed,
    /// element list changed, selection changed and modified, in this order. Nothing at all
    /// when there is nothing to undo.
    void Undo();
    /// Runs the next operation again with Undo's notifications; false, with the history,
    /// the selection and the hubs untouched, when there is none or it fails.
    bool Redo();
    /// Takes the present state of the document as the saved one.
    void MarkSaved();
    /// True while undo and redo stand at the saved state and no change outside the history
    /// came since.
    bool IsAtSavedPoint() const { return history->IsAtSavedPoint() && !unrecordedChange; }
    /// The operation Undo reverts, or null.
    tovu::P<COperation> GetUndoOperation() const { return history->GetCurrent(); }
    /// The operation Redo applies, or null.
    tovu::P<COperation> GetRedoOperation() const { return history->GetNext(); }

    // Commands: menu ids, insertion, transforms, deletion, background and marks.
    /// Menu command ids shared by the context menu and the editor side panel.
    enum CommandId : int {
        kIdEdit = 10006,
        kIdDelete = 10007,
        kIdCopy = 10008,
        kIdPaste = 10009,
        kIdCut = 10010,
        kIdDuplicate = 10011,
        kIdToFront = 10016,
        kIdToBack = 10017,
        kIdAddText = 10018,
        kIdAddImage = 10019,
        kIdControlCommand = 10501,
        kIdArrangeFirst = 10615,
        kIdArrangeLast = 11626,
        kIdRotateLeft = 11627,
        kIdRotateRight = 11628,
        kIdFlipVertical = 11643,
        kIdFlipHorizontal = 11644,
        kIdFitPlaceholder = 11645,
        kIdAddTableOfContents = 11851,
        kIdContentId = 11855,
        kIdAutoTextFirst = 11859,
        kIdAutoTextLast = 12000,
        kIdClear = 12001,
        kIdLoadBackground = 12002,
        kIdClearBackground = 12003,
        kIdAddCircularText = 12006,
        kIdUseAsBackground = 12007,
        kIdPasteAndResize = 12008,
        kIdAssignFirst = 12010,
        kIdAssignLast = 12110,
        kIdTransparentHit = 12125,
        kIdAddTable = 12141,
    };
    /// The content ids of the automatic texts, in the order of their menu ids.
    static const std::array<const char*, 5> kAutomaticTexts;

    // Insertion: a negative x or y places the element by itself. Each returns the new
    // element, or null when nothing was inserted.
    tovu::P<CGraphicElement> AddText(const wxString& contentId, double x, double y);
    tovu::P<CGraphicElement> AddCircularText(const wxString& contentId, double x, double y);
    /// A table of contents for "$items", else a one-cell table.
    tovu::P<CGraphicElement> AddTable(const wxString& contentId, bool select, double x, double y);
    tovu::P<CGraphicElement> AddImage(double x, double y);

    /// Turns the selection as a whole about the centre of its bounds; degrees.
    void RotateSelection(double angle);
    /// Axis 0 flips top to bottom (mirror-x), axis 1 left to right (mirror-y).
    void MirrorSelection(int axis);
    void ChangeZOrder(bool front);
    /// Centres or fits the selection on the rectangle; `type` is an ArrangeType.
    void Arrange(int type, double x, double y, double width, double height);
    /// Shrinks the first selected image to its bitmap's aspect ratio; nothing without one.
    void FitPlaceholderToImage();

    void DeleteSelection();
    void ClearSelectedElements();
    void ClearBackground();
    /// Asks for a picture file and makes it the background.
    void ChangeBackground();
    /// A copy of `image` becomes the background in its place.
    void UseAsBackground(const tovu::P<CGraphicImage>& image);
    /// Asks for the content id of the first selected element.
    void EditContentId();
    void ToggleTransparentHitTest();
    /// Toggles the region's tag on the selection; `index` is a position of the region
    /// controls, others are ignored.
    void AssignSelectionToRegion(int index);

    /// Puts the selected elements on the system clipboard.
    void Copy();
    /// Copies, then deletes the selection as one step; nothing when the clipboard could not
    /// be opened.
    void Cut();
    /// Whether the clipboard offers a graphic document, a bitmap or text; cached by the
    /// clipboard and refreshed when it changes.
    bool CanPaste() const;
    /// Inserts the clipboard's content as one step and selects it.
    void Paste();
    /// Inserts a copied design fitted to this document's bounds.
    void PasteAndResize();
    /// Inserts independent copies of the selection, offset along the diagonal.
    void Duplicate();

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
    virtual tovu::P<COperation> MakeEditOperation(const tovu::P<CGraphicElement>& element);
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
    /// Asks for a picture file in the folder remembered for `pathType` and remembers the
    /// chosen one's; empty when cancelled. `formatsKey` names the picture formats' filter.
    wxString AskForPictureFile(const wxString& title, const char* formatsKey, int pathType);
    /// The picture in the file; an error box names a file that gives none (or one without
    /// pixels), and the result is then not ok.
    wxImage LoadPicture(const wxString& path);

    // Commands.
    /// Binds the command ids to their handlers; called once by Init.
    void BindCommands();
    /// Loads the picture file and makes it the background; an error box names a file that
    /// gives no picture, and nothing changes.
    void LoadBackground(const wxString& path);
    /// A point on the diagonal from `start` on which no element is centred.
    ttm::CPoint FindFreePosition(const ttm::CPoint& start, double step) const;
    /// Fills the new element through its editor, unless this is a theme editor or `edit`
    /// is false; false when the editor was cancelled.
    bool EditOnInsert(const tovu::P<CGraphicElement>& element, bool edit);
    /// Records the insertion, selects the element and announces it (before selecting with
    /// `announceFirst`); null when the history refused it.
    tovu::P<CGraphicElement> InsertElement(const tovu::P<CGraphicElement>& element,
                                           const wxString& name, bool select, bool announceFirst);
    /// The document the operations act on; throws when the view shows another container.
    tovu::P<CGraphicDocument> GetGraphicDocument() const;
    /// The images carrying a region's tag, each once.
    std::vector<tovu::P<CGraphicElement>> GetRegionImages() const;
    /// Sizes and tags `image` to cover the regions (or the document) and records it behind
    /// everything, after deleting `replaced`, as one step.
    void SetBackgroundImage(const tovu::P<CGraphicImage>& image, const wxSize& bitmapSize,
                            const std::vector<tovu::P<CGraphicElement>>& replaced);
    /// False when the clipboard could not be opened.
    bool PutSelectionOnClipboard();
    bool CanPasteGraphicDocument() const;
    /// Records the insertion of the pasted elements and selects them.
    void InsertPasted(const tovu::P<COperation>& operation);
    /// The Arrange submenu: per arrange type the regions under the context point, then the
    /// others; fills the arrange targets up to the ids there are.
    wxMenu* MakeArrangeMenu();
    void OnCommand(wxCommandEvent& event);
    /// Runs the command table's row of `id` at the context point; unknown ids do nothing.
    void RunCommand(int id);
    /// Arranges the selection on the arrange target at `index`; only the last context menu's
    /// records exist.
    void OnArrangeCommand(int index);
    /// Fires the remembered control's command; nothing without one.
    void OnControlMenuCommand();

    /// Null until the first UpdateHandles; then shown as the control layer kHandleLayerZ.
    tovu::P<CGraphicControls> handleControls;
    tovu::P<COperationHistory> history;
    /// A change outside the history came since MarkSaved.
    bool unrecordedChange = false;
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
    /// the editor. The keyboard unless set.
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

    const IDragKeyState* keyState = &KeyboardState();
    /// Window pixels of the last mouse move.
    wxPoint lastMousePoint;

private:
    void Fire(const tovu::P<CCustomEventHub>& hub, int id, void* object);
    /// The notifications of a step through the history.
    void AfterHistoryStep();

    wxDECLARE_DYNAMIC_CLASS(CEditor);
};

} // namespace slx
