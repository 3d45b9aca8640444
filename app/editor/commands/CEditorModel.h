// One design under edit, without any window: its document, the selection, the history of its
// operations and the hubs that report every change.
#pragma once

#include "app/editor/commands/IEditorView.h"

#include "app/core/CEventHubBase.h"
#include "app/document/CGraphicControls.h"
#include "app/document/CGraphicElement.h"
#include "app/document/CPoint.h"
#include "app/document/CRect.h"
#include "app/editor/operations/COperation.h"
#include "app/editor/operations/COperationHistory.h"

#include "framework/core/CObject.h"
#include "framework/core/P.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace slx {

class CGraphicContainer;
class CGraphicDocument;

/// Every change of the document goes through ApplyOperation (or Record) and lands in the
/// history. The view, when one is set, hears of a new document and of a step through the
/// history before the hubs fire, and repaints an applied operation after them.
class CEditorModel : public tovu::CObject
{
public:
    static tovu::P<CEditorModel> Create();

    /// Not owned; it must outlive the model. Null: nothing shows the design.
    void SetView(IEditorView* view) { m_view = view; }

    /// Empties the history and the selection (handles rebuilt), takes the document, clears
    /// the selected flag of its elements and fires document changed, then selection changed.
    void SetDocument(CGraphicContainer* document);
    tovu::P<CGraphicContainer> GetDocument() const { return m_document; }
    /// The document the operations act on; null without one. Throws tovu::CCastError when
    /// the model holds another kind of container.
    tovu::P<CGraphicDocument> GetGraphicDocument() const;
    /// The controls that mark the named regions of the sheet item; null for none.
    void SetRegionControls(const tovu::P<CGraphicControls>& controls) { m_regions = controls; }
    /// Gives the pictures the rest of the file (project or theme) holds or may give back
    /// beside this design; set after the document. While one is set, a change of pictures
    /// (COperation::GetPictureChange, told without running it) is refused when the file that
    /// results would not read back and the change takes it further from reading back: when
    /// its pictures would pass the pixels a file of their stored bytes may hold
    /// (CPictureTally::GetExcess above zero), or their stored bytes alone the largest file
    /// read (CZipContainerReader::kMaxFileSize). An undo or a redo is refused alike, but may
    /// go back up to what the file held when this was set (one read with more, thanks to the
    /// rest of its size). Empty: no limit (a design in no file).
    void SetPicturesBeside(std::function<CPictureTally()> pictures);
    tovu::P<CGraphicControls> GetRegionControls() const { return m_regions; }

    // Selection, in the order selected.
    int GetSelectionCount() const { return static_cast<int>(m_selection.size()); }
    /// `index` lies in 0 .. count-1.
    tovu::P<CGraphicElement> GetSelectedElement(int index) const;
    const std::vector<tovu::P<CGraphicElement>>& GetSelection() const { return m_selection; }
    /// Adds the element once and sets its selected flag; fires nothing.
    void Select(const tovu::P<CGraphicElement>& element, bool updateHandles);
    /// Select for each of `elements` in their order, handles not updated, in time linear in
    /// the selection and the elements (a paste of a hundred thousand).
    void Select(const std::vector<tovu::P<CGraphicElement>>& elements);
    /// Fires nothing.
    void ClearSelection(bool updateHandles);
    /// Selects every element of the document whatever its flags; fires selection changed.
    void SelectAll();
    /// Union of the selected elements' bounds; (0, 0, 0, 0) when nothing is selected.
    ttm::CRect GetSelectionBounds() const;
    /// Adds the selected elements to the operation in selection order.
    void AddSelectionTo(const tovu::P<COperation>& operation) const;
    /// A point on the diagonal from `start`, in steps of `step`, on which no element of the
    /// document is centred (within 0.001).
    ttm::CPoint FindFreePosition(const ttm::CPoint& start, double step) const;

    // Notification hubs, in this order.
    tovu::P<CCustomEventHub> GetElementChangedHub() const { return m_elementChanged; }
    tovu::P<CCustomEventHub> GetDocumentChangedHub() const { return m_documentChanged; }
    tovu::P<CCustomEventHub> GetSelectionChangedHub() const { return m_selectionChanged; }
    tovu::P<CCustomEventHub> GetElementListChangedHub() const { return m_elementListChanged; }
    tovu::P<CCustomEventHub> GetModifiedHub() const { return m_modified; }
    tovu::P<CCustomEventHub> GetElementAddedHub() const { return m_elementAdded; }
    tovu::P<CCustomEventHub> GetControlCommandHub() const { return m_controlCommand; }
    void NotifyElementChanged();
    void NotifyDocumentChanged();
    void NotifySelectionChanged();
    void NotifyElementListChanged();
    /// Fired before a user's change runs.
    void NotifyModified();
    /// NotifyModified for a change the history does not hold: the document then stays away
    /// from its saved state until MarkSaved.
    void NotifyUnrecordedChange();
    /// The event carries the element as its object.
    void NotifyElementAdded(CGraphicElement* element);
    /// The event's id is `commandId`; it carries the control as its object.
    void NotifyControlCommand(int commandId, CGraphicControl* control);

    // The history.
    /// Fires modified, lets the history run and keep the operation, repaints and fires
    /// document changed (also when the operation failed); true when the history kept it.
    /// Throws wxutil::CWXError naming the limit, with nothing changed or fired, when the
    /// operation would take the file's pictures past what SetPicturesBeside allows.
    bool ApplyOperation(const tovu::P<COperation>& operation);
    /// Fires modified and keeps an operation whose change is already made (a drag's), without
    /// running it; the caller fires document changed. Throws what a subscriber or the history
    /// throws.
    void Record(const tovu::P<COperation>& operation);
    /// Reverts the current operation, clears the selection and fires document changed,
    /// element list changed, selection changed and modified, in this order. Nothing at all
    /// when there is nothing to undo. Throws as ApplyOperation, with nothing changed or
    /// fired, when the undo would take the file's pictures past the limit.
    void Undo();
    /// Runs the next operation again with Undo's notifications; false, with the history,
    /// the selection and the hubs untouched, when there is none or it fails. Throws as
    /// Undo.
    bool Redo();
    /// Takes the present state of the document as the saved one.
    void MarkSaved();
    /// True while undo and redo stand at the saved state and no change outside the history
    /// came since.
    bool IsAtSavedPoint() const { return m_history->IsAtSavedPoint() && !m_unrecordedChange; }
    /// The operation Undo reverts, or null.
    tovu::P<COperation> GetUndoOperation() const { return m_history->GetCurrent(); }
    /// The operation Redo applies, or null.
    tovu::P<COperation> GetRedoOperation() const { return m_history->GetNext(); }

    // What the view shows.
    void Repaint(bool erase = false);
    /// New handles for the selection, as Select with `updateHandles` makes them.
    void SelectionReplaced();
    /// The handles follow the selection's new bounds.
    void SelectionMoved();

protected:
    CEditorModel();
    ~CEditorModel() override;

private:
    void Fire(const tovu::P<CCustomEventHub>& hub, int id, void* object);
    /// The notifications of a step through the history.
    void AfterHistoryStep();
    /// The pictures of the whole file, this design's with those beside it.
    CPictureTally filePictures() const;
    /// Throws when `change` would take the file's pictures past what reading it back admits,
    /// or with `goingBack` (an undo, a redo) past what the file held when its pictures beside
    /// were set, if that was more.
    void CheckPictureLimit(const PictureChange& change, bool goingBack) const;

    IEditorView* m_view = nullptr;
    tovu::P<CGraphicContainer> m_document;
    tovu::P<CGraphicControls> m_regions;
    std::function<CPictureTally()> m_picturesBeside;
    /// The most an undo or a redo may take the file's pictures to: the excess of their pixels
    /// (CPictureTally::GetExcess) and their stored bytes.
    int64_t m_excessToGoBackTo = 0;
    uint64_t m_bytesToGoBackTo = 0;
    std::vector<tovu::P<CGraphicElement>> m_selection;
    tovu::P<COperationHistory> m_history;
    /// A change outside the history came since MarkSaved.
    bool m_unrecordedChange = false;
    tovu::P<CCustomEventHub> m_elementChanged;
    tovu::P<CCustomEventHub> m_documentChanged;
    tovu::P<CCustomEventHub> m_selectionChanged;
    tovu::P<CCustomEventHub> m_elementListChanged;
    tovu::P<CCustomEventHub> m_modified;
    tovu::P<CCustomEventHub> m_elementAdded;
    tovu::P<CCustomEventHub> m_controlCommand;
};

} // namespace slx
