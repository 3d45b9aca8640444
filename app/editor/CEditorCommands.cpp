// The editor's command dispatch and the commands that insert new elements.
#include "app/editor/CEditor.h"
#include "app/editor/CEditorCommandTable.h"

#include "app/core/CSkinManager.h"
#include "app/core/ErrorReporting.h"
#include "app/core/LocalText.h"
#include "app/document/CContent.h"
#include "app/document/CGraphicDocument.h"
#include "app/document/CGraphicImage.h"
#include "app/document/CGraphicTable.h"
#include "app/document/CGraphicTableContent.h"
#include "app/document/CGraphicText.h"
#include "app/document/CGraphicTextCircle.h"
#include "app/editor/operations/COperationNewElement.h"

#include "framework/core/Cast.h"

#include <wx/richtext/richtextbuffer.h>

#include <cmath>
#include <memory>

namespace slx {

namespace {

/// Gives a new text its content id and, when the id has one, its layout sample.
void BindText(CGraphicText& text, const wxString& contentId)
{
    text.SetSize(100, 20);
    text.SetContentId(contentId);
    if (contentId.empty())
        return;
    const wxString sample = ContentIdSampleText(contentId);
    if (sample.empty())
        return;
    std::unique_ptr<wxRichTextBuffer> buffer(CSkinManager::GetInstance()->CreateRichTextBuffer());
    buffer->AddParagraph(sample);
    text.SetRichTextBuffer(*buffer);
}

} // namespace

// These are content ids, not display texts. AddTable compares against "$items" literally, so that
// spelling has to stay the same in both places.
const std::array<const char*, 5> CEditor::kAutomaticTexts = {"$title", "$type-string", "$subtitle",
                                                             "$items", "$current-date"};

void CEditor::BindCommands()
{
    // One handler serves each range, both ends included; OnCommand passes the event's id on, and
    // the table finds the row for it.
    for (const auto& [first, last] : CEditorCommandTable::Ids(CEditorCommandTable::Scope::Editor))
        Bind(wxEVT_MENU, &CEditor::OnCommand, this, first, last);
}

void CEditor::OnCommand(wxCommandEvent& event)
{
    RunReported("CEditor::OnCommand", [&] { RunCommand(event.GetId()); });
}

void CEditor::RunCommand(int id)
{
    CEditorCommandTable::Target target{*this, contextPoint.x, contextPoint.y, nullptr};
    CEditorCommandTable::Run(id, CEditorCommandTable::Scope::Editor, target);
}

void CEditor::OnArrangeCommand(int index)
{
    // The index comes from a menu id, so it is checked against the current list; one outside it is
    // ignored.
    if (index < 0 || index >= static_cast<int>(arrangeTargets.size()))
        return;
    // Taken by value, so the five arguments stay valid even if arrangeTargets changes while
    // Arrange runs.
    const ArrangeTarget target = arrangeTargets[static_cast<size_t>(index)];
    Arrange(target.type, target.x, target.y, target.width, target.height);
}

void CEditor::OnControlMenuCommand()
{
    if (rememberedControl)
        NotifyControlCommand(rememberedControl->GetCommandId(), rememberedControl.get());
}

tovu::P<CGraphicDocument> CEditor::GetGraphicDocument() const
{
    return tovu::P<CGraphicDocument>(tovu::castOrThrow<CGraphicDocument>(document.get()));
}

// Moves diagonally from start until no element's centre lies on the point; only centres count, so
// elements may still overlap. With centres at (60, 35) and (70, 45), start (60, 35) and step 10
// give (80, 55). Without a document the result is start. The step must be clearly larger than the
// tolerance of 0.001, or the search would not leave an occupied point.
ttm::CPoint CEditor::FindFreePosition(const ttm::CPoint& start, double step) const
{
    ttm::CPoint p = start;
    if (!document)
        return p;
    for (int i = 0; i < document->GetCount(); ++i) {
        const ttm::CPoint c = document->GetElement(i)->GetCenter();
        if (std::abs(c.x - p.x) < 0.001 && std::abs(c.y - p.y) < 0.001) {
            p = ttm::CPoint(p.x + step, p.y + step);
            // The loop's increment turns this into 0, so the new point is tested against all
            // elements again; one already passed may be centred there.
            i = -1;
        }
    }
    return p;
}

namespace {

// Zero counts as a real position, so (0, 0) sets the top left corner. One negative coordinate is
// enough to ignore both and centre the element on freePosition instead.
void PlaceElement(CGraphicElement& element, double x, double y, const ttm::CPoint& freePosition)
{
    if (x >= 0 && y >= 0)
        element.SetTopLeft(x, y);
    else
        element.SetCenter(freePosition.x, freePosition.y);
}

} // namespace

// False means that there is no edit operation for the element; the callers then return null and
// insert nothing. A theme editor, or edit being false, skips the editing and lets the insertion go
// on.
bool CEditor::EditOnInsert(const tovu::P<CGraphicElement>& element, bool edit)
{
    if (IsThemeEditor() || !edit)
        return true;
    const tovu::P<COperation> operation = MakeEditOperation(element);
    if (!operation)
        return false;
    // Fills the element before it is inserted; only the insertion is recorded.
    operation->AddElement(element);
    // Run directly rather than through ApplyOperation, which InsertElement uses for the insertion.
    operation->Do();
    return true;
}

// Returns null when the operation is not applied, and then neither the selection changes nor a
// notification goes out. announceFirst decides whether listeners hear of the new element before or
// after it is selected; either way they hear once.
tovu::P<CGraphicElement> CEditor::InsertElement(const tovu::P<CGraphicElement>& element,
                                                const wxString& name, bool select,
                                                bool announceFirst)
{
    const tovu::P<COperationNewElement> operation =
        COperationNewElement::Create(GetGraphicDocument(), name);
    operation->AddElement(element);
    if (!ApplyOperation(operation))
        return {};
    if (announceFirst)
        NotifyElementAdded(element.get());
    if (select) {
        // The old selection goes first, so the new element ends up as the only one selected.
        ClearSelection(false);
        Select(element, true);
        NotifyElementListChanged();
        NotifySelectionChanged();
        Refresh(false);
    }
    if (!announceFirst)
        NotifyElementAdded(element.get());
    return element;
}

tovu::P<CGraphicElement> CEditor::AddText(const wxString& contentId, double x, double y)
{
    const wxString name = LocalText("slx.CEditor.AddNewText", "Add Text");
    const tovu::P<CGraphicText> text = CGraphicText::Create();
    BindText(*text, contentId);
    PlaceElement(*text, x, y, FindFreePosition(ttm::CPoint(60, 35), 10));
    // Only a text without a content id is opened for editing; one with an id is inserted as it is.
    if (!EditOnInsert(text, contentId.empty()))
        return {};
    return InsertElement(text, name, true, false);
}

tovu::P<CGraphicElement> CEditor::AddCircularText(const wxString& contentId, double x, double y)
{
    const wxString name = LocalText("slx.CEditor.AddNewTextCircle", "Add Circular Text");
    const tovu::P<CGraphicTextCircle> text = CGraphicTextCircle::Create();
    BindText(*text, contentId);
    // The whole document is the fallback, used when no position is given or the point lies in no
    // region.
    ttm::CRect target = document ? document->GetBounds() : ttm::CRect(0, 0, 0, 0);
    if (x >= 0 && y >= 0 && regionControls)
        // Later regions lie on top of earlier ones.
        for (int i = regionControls->GetCount() - 1; i >= 0; --i) {
            const ttm::CRect b = regionControls->GetControl(i)->GetBounds();
            // Left and top edges belong to a region, right and bottom edges do not, so a point on
            // the border between two neighbours matches just one of them.
            if (b.x <= x && x < b.x + b.width && b.y <= y && y < b.y + b.height) {
                target = b;
                break;
            }
        }
    // The shorter side limits the circle: a target at (10, 20) of 120 by 80 gives a side of 76,
    // centred on (70, 60).
    const double side = 0.95 * std::min(target.width, target.height);
    text->SetSize(side, side);
    text->SetCenter(target.x + target.width / 2, target.y + target.height / 2);
    if (!EditOnInsert(text, true))
        return {};
    return InsertElement(text, name, true, false);
}

tovu::P<CGraphicElement> CEditor::AddTable(const wxString& contentId, bool select, double x,
                                           double y)
{
    const wxString name = LocalText("slx.CEditor.AddNewTable", "Add Table of Contents");
    tovu::P<CGraphicElement> element;
    if (contentId == "$items") {
        element = CGraphicTableContent::Create();
    } else {
        const tovu::P<CGraphicTable> table = CGraphicTable::Create();
        // The cells have to exist before column 0, row 0 and cell (0, 0) can be reached below.
        table->InitCells(1, 1);
        table->GetColumn(0)->SetWidth(50);
        table->GetRow(0)->SetHeight(-1);
        std::unique_ptr<wxRichTextBuffer> buffer(
            CSkinManager::GetInstance()->CreateRichTextBuffer());
        // Texts of this form are translated when a theme is applied.
        buffer->BeginBold();
        buffer->AddParagraph("_(Title)");
        buffer->EndBold();
        // The cell takes over the buffer; the local pointer is null from here on.
        table->GetCell(0, 0)->SetBuffer(std::move(buffer));
        element = table;
    }
    element->SetSize(100, 50);
    PlaceElement(*element, x, y, FindFreePosition(ttm::CPoint(60, 35), 10));
    // Unlike the other insertions, a table is not opened for editing, its selection is up to the
    // caller, and it is announced before it is selected.
    return InsertElement(element, name, select, true);
}

tovu::P<CGraphicElement> CEditor::AddImage(double x, double y)
{
    const wxString name = LocalText("slx.CEditor.AddNewImage", "Add Image");
    const tovu::P<CGraphicImage> image = CGraphicImage::Create();
    image->SetSize(50, 50);
    PlaceElement(*image, x, y, FindFreePosition(ttm::CPoint(35, 35), 10));
    if (!EditOnInsert(image, true))
        return {};
    return InsertElement(image, name, true, false);
}

} // namespace slx
