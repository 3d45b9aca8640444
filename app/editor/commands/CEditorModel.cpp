/*
 * Holds the design being edited, its selection and its undo history, and tells listeners through
 * event hubs when any of them changes. A recorded change goes through ApplyOperation, which checks
 * the picture limits, hands the operation to the history, then announces and repaints; Undo and
 * Redo make the same check before the history moves. The selection lives twice, as a list here and
 * as a flag on each element, and the selection methods keep both in step. A view is optional.
 * SetPicturesBeside measures the document held at that moment, so it belongs after SetDocument.
 */
#include "app/editor/commands/CEditorModel.h"

#include "app/core/CNotifyEvent.h"
#include "app/core/CWXError.h"
#include "app/core/LocalText.h"
#include "app/core/NumberFormatting.h"
#include "app/core/TextPlaceholders.h"
#include "app/core/XmlConversion.h"
#include "app/document/CGraphicContainer.h"
#include "app/document/CGraphicDocument.h"
#include "app/document/CReadBudget.h"
#include "app/document/ZipContainerFile.h"

#include "framework/core/Cast.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace slx {

CEditorModel::CEditorModel()
    : m_history(COperationHistory::Create()),
      m_elementChanged(CCustomEventHub::Create()),
      m_documentChanged(CCustomEventHub::Create()),
      m_selectionChanged(CCustomEventHub::Create()),
      m_elementListChanged(CCustomEventHub::Create()),
      m_modified(CCustomEventHub::Create()),
      m_elementAdded(CCustomEventHub::Create()),
      m_controlCommand(CCustomEventHub::Create())
{}

CEditorModel::~CEditorModel() = default;

tovu::P<CEditorModel> CEditorModel::Create()
{
    return tovu::adopt(new CEditorModel());
}

// The old selection is cleared while its elements are still listed, so their flags go with it. A
// null document is accepted and leaves the model without a design.
void CEditorModel::SetDocument(CGraphicContainer* document)
{
    m_history->Clear();
    ClearSelection(true);
    m_document = tovu::P<CGraphicContainer>(document);
    // Flags left over from another editor of the same document.
    if (document)
        document->DeselectAll();
    NotifyDocumentChanged();
    NotifySelectionChanged();
}

tovu::P<CGraphicDocument> CEditorModel::GetGraphicDocument() const
{
    return tovu::P<CGraphicDocument>(tovu::castOrThrow<CGraphicDocument>(m_document.get()));
}

// A negative or too large index throws std::out_of_range, since the cast turns a negative one into
// a huge position.
tovu::P<CGraphicElement> CEditorModel::GetSelectedElement(int index) const
{
    return m_selection.at(static_cast<size_t>(index));
}

// Selecting an element twice lists it once. Listeners are not told here; the caller follows with
// NotifySelectionChanged when its selection is complete.
void CEditorModel::Select(const tovu::P<CGraphicElement>& element, bool updateHandles)
{
    if (std::find(m_selection.begin(), m_selection.end(), element) == m_selection.end())
        m_selection.push_back(element);
    element->SetEditFlags(element->GetEditFlags() | CGraphicBase::kSelected);
    if (updateHandles)
        SelectionReplaced();
    Repaint();
}

// Adds to the selection in the given order and leaves the handles alone; SelectAll refreshes them
// afterwards.
void CEditorModel::Select(const std::vector<tovu::P<CGraphicElement>>& elements)
{
    // The set replaces a search of the list for each element, which would grow with the square of
    // the count when a large design is selected.
    std::unordered_set<const CGraphicElement*> selected;
    for (const tovu::P<CGraphicElement>& element : m_selection)
        selected.insert(element.get());
    for (const tovu::P<CGraphicElement>& element : elements) {
        if (selected.insert(element.get()).second)
            m_selection.push_back(element);
        element->SetEditFlags(element->GetEditFlags() | CGraphicBase::kSelected);
    }
    Repaint();
}

// The list is what tells which elements carry the flag, so the flags are taken off before it is
// emptied. Pass false when another selection follows at once, to refresh the handles only once.
void CEditorModel::ClearSelection(bool updateHandles)
{
    for (const tovu::P<CGraphicElement>& element : m_selection)
        element->SetEditFlags(element->GetEditFlags() & ~CGraphicBase::kSelected);
    m_selection.clear();
    if (updateHandles)
        SelectionReplaced();
    Repaint();
}

void CEditorModel::SelectAll()
{
    ClearSelection(false);
    if (m_document) {
        std::vector<tovu::P<CGraphicElement>> all;
        all.reserve(static_cast<size_t>(m_document->GetCount()));
        for (int i = 0; i < m_document->GetCount(); ++i)
            all.push_back(m_document->GetElement(i));
        Select(all);
    }
    SelectionReplaced();
    NotifySelectionChanged();
}

ttm::CRect CEditorModel::GetSelectionBounds() const
{
    if (m_selection.empty())
        return ttm::CRect(0, 0, 0, 0);
    // Starts from a real element rather than an empty rectangle, so the origin never counts
    // towards the bounds.
    ttm::CRect bounds = m_selection.front()->GetBounds();
    for (size_t i = 1; i < m_selection.size(); ++i)
        bounds.unite(m_selection[i]->GetBounds());
    return bounds;
}

void CEditorModel::AddSelectionTo(const tovu::P<COperation>& operation) const
{
    for (const tovu::P<CGraphicElement>& element : m_selection)
        operation->AddElement(element);
}

// Moves diagonally until no element's centre lies within 0.001 of the point on both axes. The step
// must not be zero, or a taken point would be tested forever.
ttm::CPoint CEditorModel::FindFreePosition(const ttm::CPoint& start, double step) const
{
    ttm::CPoint p = start;
    if (!m_document)
        return p;
    for (int i = 0; i < m_document->GetCount(); ++i) {
        const ttm::CPoint c = m_document->GetElement(i)->GetCenter();
        if (std::abs(c.x - p.x) < 0.001 && std::abs(c.y - p.y) < 0.001) {
            p = ttm::CPoint(p.x + step, p.y + step);
            // Starts over, as an element already passed may sit on the new point. With centres
            // (15, 15) and (10, 10), start (10, 10) and step 5, the second element moves the point
            // to (15, 15), the restart meets the first and gives (20, 20).
            i = -1;
        }
    }
    return p;
}

void CEditorModel::Fire(const tovu::P<CCustomEventHub>& hub, int id, void* object)
{
    CNotifyEvent event(id, 0, 0, object);
    hub->Fire(event);
}

void CEditorModel::NotifyElementChanged()
{
    Fire(m_elementChanged, 0, nullptr);
}

void CEditorModel::NotifyDocumentChanged()
{
    Fire(m_documentChanged, 0, nullptr);
}

void CEditorModel::NotifySelectionChanged()
{
    Fire(m_selectionChanged, 0, nullptr);
}

void CEditorModel::NotifyElementListChanged()
{
    Fire(m_elementListChanged, 0, nullptr);
}

void CEditorModel::NotifyModified()
{
    Fire(m_modified, 0, nullptr);
}

// For changes the history does not hold: undoing cannot take the flag back, MarkSaved does. It is
// set before the event so that listeners already see it.
void CEditorModel::NotifyUnrecordedChange()
{
    m_unrecordedChange = true;
    NotifyModified();
}

void CEditorModel::NotifyElementAdded(CGraphicElement* element)
{
    Fire(m_elementAdded, 0, element);
}

void CEditorModel::NotifyControlCommand(int commandId, CGraphicControl* control)
{
    Fire(m_controlCommand, commandId, control);
}

// Remembers how far the document already exceeds the limits, so that undo and redo may return to
// that state although a new change may not.
void CEditorModel::SetPicturesBeside(std::function<CPictureTally()> pictures)
{
    m_picturesBeside = std::move(pictures);
    m_excessToGoBackTo = 0;
    m_bytesToGoBackTo = CZipContainerReader::kMaxFileSize;
    if (m_picturesBeside && m_document) {
        const CPictureTally held = filePictures();
        m_excessToGoBackTo = std::max<int64_t>(0, held.GetExcess());
        m_bytesToGoBackTo = std::max(m_bytesToGoBackTo, held.GetStoredBytes());
    }
}

// Needs both the callback and the document; callers test for them first.
CPictureTally CEditorModel::filePictures() const
{
    CPictureTally pictures = m_picturesBeside();
    m_document->TallyPictures(pictures);
    return pictures;
}

// Throws before anything has changed. With an excess of 5, a change to 3 passes and one to 6 is
// refused. If the file started at 5 and was brought down to 0, undo may return to 5, but a new
// operation may not.
void CEditorModel::CheckPictureLimit(const PictureChange& change, bool goingBack) const
{
    // A change of no picture costs no count at all.
    if (change.IsEmpty() || !m_picturesBeside || !m_document)
        return;
    const CPictureTally before = filePictures();
    CPictureTally after = before;
    after.Add(change.added);
    after.Remove(change.removed);
    // Weighed by what it makes worse: a file past a limit takes every change that takes it
    // no further past it.
    const uint64_t bytes = after.GetStoredBytes();
    const uint64_t mostBytes = goingBack ? m_bytesToGoBackTo : CZipContainerReader::kMaxFileSize;
    if (bytes > mostBytes && bytes > before.GetStoredBytes())
        throw wxutil::CWXError(FormatPlaceholders(
            LocalText("slx.CEditor.PicturesTooLarge",
                      "This change is refused: the pictures of the file would take %SIZE%, more "
                      "than the %LIMIT% a file may take."),
            "SIZE", CReadBudget::FormatSize(bytes), "LIMIT", CReadBudget::FormatSize(mostBytes)));
    const int64_t mostExcess = goingBack ? m_excessToGoBackTo : 0;
    if (after.GetExcess() <= mostExcess || after.GetExcess() <= before.GetExcess())
        return;
    // The limit shown includes the excess allowed when going back, so the message names the bound
    // that was really applied.
    const auto [amount, limit] = FormatMillionsApart(
        after.GetPixels(), after.GetPixelLimit() + static_cast<uint64_t>(mostExcess));
    // What the file would hold, and what its stored pictures' bytes let it hold.
    throw wxutil::CWXError(
        bytes == 0
            ? FormatPlaceholders(
                LocalText("slx.CEditor.TooManyPixels",
                          "This change is refused: the pictures of the file would hold "
                          "%AMOUNT% million pixels, more than the %LIMIT% million a "
                          "file may hold."),
                "AMOUNT", amount, "LIMIT", limit)
            : FormatPlaceholders(
                LocalText("slx.CEditor.TooManyPixelsForSize",
                          "This change is refused: the pictures of the file would hold "
                          "%AMOUNT% million pixels, more than the %LIMIT% million a "
                          "file may hold with %SIZE% of pictures stored."),
                {{"AMOUNT", amount}, {"LIMIT", limit}, {"SIZE", CReadBudget::FormatSize(bytes)}}));
}

// A refusal by the picture limits throws before any event or history change. False means the
// history did not keep the operation.
bool CEditorModel::ApplyOperation(const tovu::P<COperation>& operation)
{
    CheckPictureLimit(operation->GetPictureChange(), false);
    NotifyModified();
    const bool kept = m_history->Add(operation);
    NotifyDocumentChanged();
    Repaint();
    return kept;
}

// Unlike ApplyOperation, this checks no limit and neither announces the document nor repaints.
void CEditorModel::Record(const tovu::P<COperation>& operation)
{
    NotifyModified();
    m_history->Record(operation);
}

void CEditorModel::Undo()
{
    // An accelerator fires even while its menu item is disabled.
    const tovu::P<COperation> current = m_history->GetCurrent();
    if (!current)
        return;
    // Undoing swaps what the operation added and removed, so taking back a deletion counts as
    // adding pictures.
    CheckPictureLimit(current->GetPictureChange().Reversed(), true);
    m_history->Undo();
    AfterHistoryStep();
}

// False when the history had nothing to redo; listeners then hear nothing.
bool CEditorModel::Redo()
{
    if (const tovu::P<COperation> next = m_history->GetNext())
        CheckPictureLimit(next->GetPictureChange(), true);
    if (!m_history->Redo())
        return false;
    AfterHistoryStep();
    return true;
}

// The step may have taken selected elements out of the design, so the selection is dropped before
// listeners are told and look at it.
void CEditorModel::AfterHistoryStep()
{
    Repaint();
    ClearSelection(true);
    NotifyDocumentChanged();
    NotifyElementListChanged();
    NotifySelectionChanged();
    // "Modified" follows the saved point: stepping away from it, or back, is a change too.
    NotifyModified();
}

void CEditorModel::MarkSaved()
{
    m_history->MarkSaved();
    m_unrecordedChange = false;
}

void CEditorModel::Repaint(bool erase)
{
    if (m_view)
        m_view->RepaintView(erase);
}

// For a different set of selected elements; SelectionMoved serves the same set in a new place.
void CEditorModel::SelectionReplaced()
{
    if (m_view)
        m_view->UpdateHandles();
}

void CEditorModel::SelectionMoved()
{
    if (m_view)
        m_view->RepositionHandles();
}

} // namespace slx
