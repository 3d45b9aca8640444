// The editor's clipboard commands: copy, cut, paste, paste with resizing and duplicate.
#include "app/editor/CEditor.h"

#include "app/core/LocalText.h"
#include "app/document/CGraphicDocument.h"
#include "app/document/CGraphicImage.h"
#include "app/document/CGraphicText.h"
#include "app/document/CMatrix.h"
#include "app/editor/clipboard/CClipboard.h"
#include "app/editor/clipboard/CDataObjectGraphicDocument.h"
#include "app/editor/operations/COperationDeleteElement.h"
#include "app/editor/operations/COperationNewElement.h"

#include <wx/clipbrd.h>
#include <wx/richtext/richtextbuffer.h>

namespace slx {

namespace {

/// A document sharing the selected elements, in selection order.
tovu::P<CGraphicDocument> SelectionDocument(const std::vector<tovu::P<CGraphicElement>>& elements)
{
    // The elements are the edited document's own, not copies, so use this document for writing out
    // only: MoveAll on it would move the originals. An empty selection gives an empty document.
    const tovu::P<CGraphicDocument> document = CGraphicDocument::Create();
    for (const tovu::P<CGraphicElement>& element : elements)
        document->AddElement(element);
    return document;
}

void MoveAll(CGraphicDocument& document, double dx, double dy)
{
    document.TransformAll(ttm::CMatrix::translation(dx, dy));
}

void AddAll(COperation& operation, const CGraphicDocument& document)
{
    // Keeps the document's order, which is also the order in which InsertPasted selects the new
    // elements.
    for (int i = 0; i < document.GetCount(); ++i)
        operation.AddElement(document.GetElement(i));
}

/// One paragraph per line, as typing gives; other programs end lines with CR LF as well.
void AddLines(wxRichTextBuffer& buffer, wxString text)
{
    // The pair has to go first: with the single CR replaced first, "a\r\nb" would become "a\n\nb"
    // and gain an empty paragraph.
    text.Replace("\r\n", "\n");
    text.Replace("\r", "\n");
    buffer.AddParagraphs(text);
}

} // namespace

bool CEditor::PutSelectionOnClipboard()
{
    // False means the clipboard could not be opened, and Cut then leaves the elements in place.
    const tovu::P<CGraphicDocument> copied = SelectionDocument(selection);
    if (!wxTheClipboard->Open())
        return false;
    // Closes the clipboard on every path.
    CClipboard::Get()->PutGraphicDocument(*copied);
    return true;
}

void CEditor::Copy()
{
    PutSelectionOnClipboard();
}

void CEditor::Cut()
{
    if (!document)
        return;
    // The operation collects the selected elements before the clipboard is touched, but nothing is
    // deleted until ApplyOperation.
    const tovu::P<COperationDeleteElement> operation = COperationDeleteElement::Create(
        GetGraphicDocument(), LocalText("slx.CEditor.CutElement", "Cut Element"));
    AddSelectionTo(operation);
    // Deleting what never reached the clipboard would lose it.
    if (!PutSelectionOnClipboard())
        return;
    // The selection still refers to the deleted elements here, so it is cleared once the operation
    // has gone through. A refused operation leaves the selection standing.
    if (ApplyOperation(operation)) {
        ClearSelection(true);
        NotifyElementListChanged();
    }
}

bool CEditor::CanPaste() const
{
    return CClipboard::Get()->CanPaste();
}

bool CEditor::CanPasteGraphicDocument() const
{
    return CClipboard::Get()->HasGraphicDocument();
}

void CEditor::InsertPasted(const tovu::P<COperation>& operation)
{
    // Last step of paste, paste with resizing and duplicate. If the operation is refused, the old
    // selection stays.
    if (!ApplyOperation(operation))
        return;
    ClearSelection(false);
    // The new elements replace the old selection. Handles, notifications and redraw follow once
    // after the loop, when the selection is complete.
    for (int i = 0; i < operation->GetElementCount(); ++i)
        Select(operation->GetElement(i), false);
    UpdateHandles();
    NotifyElementListChanged();
    NotifySelectionChanged();
    Refresh(false);
}

void CEditor::Paste()
{
    CClipboard* clipboard = CClipboard::Get();
    const tovu::P<COperationNewElement> operation = COperationNewElement::Create(
        GetGraphicDocument(), LocalText("slx.CEditor.Paste", "Paste from clipboard"));
    if (clipboard->HasGraphicDocument()) {
        // Another program may have changed the clipboard since: then nothing is pasted.
        const tovu::P<CGraphicDocument> pasted = clipboard->GetGraphicDocument();
        if (!pasted)
            return;
        const ttm::CRect box = pasted->GetBoundingBox();
        const double cx = box.x + box.width / 2;
        const double cy = box.y + box.height / 2;
        // Only the centre is tested, so a group that merely sticks out over the edge keeps its
        // place. Otherwise the centre moves to the free position: from (120, 40) to a free (35,
        // 35) is a shift of (-85, -5) for all elements.
        if (!document->GetBounds().contains(cx, cy)) {
            const ttm::CPoint p = FindFreePosition(ttm::CPoint(35, 35), 10);
            MoveAll(*pasted, p.x - cx, p.y - cy);
        }
        AddAll(*operation, *pasted);
    } else {
        // Picture and text are tested independently: a clipboard that offers both gives two
        // elements around the same point, undone as one operation.
        const ttm::CPoint p = FindFreePosition(ttm::CPoint(35, 35), 10);
        if (clipboard->HasBitmap()) {
            const wxBitmap bitmap = clipboard->GetBitmap();
            if (bitmap.IsOk()) {
                const tovu::P<CGraphicImage> image = CGraphicImage::Create();
                image->SetSize(50, 50);
                image->SetCenter(p.x, p.y);
                image->SetBitmap(bitmap);
                // Comes after SetBitmap because it works from the bitmap; the 50 by 50 above is
                // only a starting size.
                image->FitToBitmap();
                operation->AddElement(image);
            }
        }
        if (clipboard->HasText()) {
            const tovu::P<CGraphicText> text = CGraphicText::Create();
            text->SetSize(50, 50);
            text->SetCenter(p.x, p.y);
            wxRichTextBuffer buffer;
            AddLines(buffer, clipboard->GetText());
            text->SetRichTextBuffer(buffer);
            operation->AddElement(text);
        }
    }
    // An unusable bitmap or an unknown format ends here, so no empty step is applied.
    if (operation->GetElementCount() == 0)
        return;
    InsertPasted(operation);
}

void CEditor::PasteAndResize()
{
    CClipboard* clipboard = CClipboard::Get();
    if (!clipboard->HasGraphicDocument())
        return;
    const tovu::P<CGraphicDocument> pasted = clipboard->GetGraphicDocument();
    if (!pasted)
        return;
    // The target is the whole document area, so no free position is looked for. Bitmaps and plain
    // text are left to Paste.
    const ttm::CRect r = document->GetBounds();
    pasted->FitToRect(r.x, r.y, r.width, r.height);
    const tovu::P<COperationNewElement> operation = COperationNewElement::Create(
        GetGraphicDocument(),
        LocalText("slx.CEditor.PasteAndResize", "Paste from clipboard and resize"));
    AddAll(*operation, *pasted);
    InsertPasted(operation);
}

void CEditor::Duplicate()
{
    const tovu::P<CGraphicDocument> copies = CGraphicDocument::Create();
    {
        // Through the clipboard format, so the copies own their texts and pictures.
        CDataObjectGraphicDocument data;
        WriteGraphicDocumentZip(data, *SelectionDocument(selection));
        // A failed read drops the partly filled copies before anything reaches the edited
        // document.
        if (!ReadGraphicDocumentZip(data, *copies))
            return;
    }
    // Also the way out for an empty selection.
    if (copies->GetCount() == 0)
        return;
    const ttm::CRect box = copies->GetBoundingBox();
    const double cx = box.x + box.width / 2;
    const double cy = box.y + box.height / 2;
    // The search starts 10 right of and 10 below the original centre: for (50, 50) it starts at
    // (60, 60), and if that is free the copies shift by (10, 10).
    const ttm::CPoint p = FindFreePosition(ttm::CPoint(cx + 10, cy + 10), 10);
    MoveAll(*copies, p.x - cx, p.y - cy);
    const tovu::P<COperationNewElement> operation = COperationNewElement::Create(
        GetGraphicDocument(), LocalText("slx.CEditor.Duplicate", "Duplicate"));
    AddAll(*operation, *copies);
    InsertPasted(operation);
}

} // namespace slx
