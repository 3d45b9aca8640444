/*
 * Moves elements between the selection, the system clipboard and the document. Copy and cut wrap
 * the selection in a temporary document and give it to CClipboard. Paste, paste with resizing and
 * duplicate obtain new elements, adjust their position or size, and gather them in one
 * COperationNewElement; the open document changes only when InsertPasted applies it. A paste reads
 * and decodes under the user's RunDecode, so a cancelled one ends before that point.
 */
#include "app/editor/commands/CClipboardCommands.h"

#include "app/core/CWXError.h"
#include "app/core/LocalText.h"
#include "app/document/CGraphicDocument.h"
#include "app/document/CGraphicImage.h"
#include "app/document/CGraphicText.h"
#include "app/document/CMatrix.h"
#include "app/document/pictures/KeptPicture.h"
#include "app/document/pictures/PictureDoor.h"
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
    const tovu::P<CGraphicDocument> document = CGraphicDocument::Create();
    for (const tovu::P<CGraphicElement>& element : elements)
        document->AddElement(element);
    return document;
}

void MoveAll(CGraphicDocument& document, double dx, double dy)
{
    document.TransformAll(ttm::CMatrix::translation(dx, dy));
}

/// Checks the pictures of pasted images now (decoding them small), where Cancel can stop a
/// long one, rather than when they are first drawn.
void DecodePictures(const CGraphicDocument& document)
{
    for (int i = 0; i < document.GetCount(); ++i) {
        // The answer is dropped: the call is made for the decoding it brings about.
        if (const auto* image = dynamic_cast<const CGraphicImage*>(document.GetElement(i).get()))
            image->HasUnreadablePicture();
    }
}

void AddAll(COperation& operation, const CGraphicDocument& document)
{
    for (int i = 0; i < document.GetCount(); ++i)
        operation.AddElement(document.GetElement(i));
}

/// What the status window of a paste that takes a while says.
wxString pastingText()
{
    return LocalText("slx.CEditor.Pasting", "Pasting from the clipboard");
}

/// One paragraph per line, as typing gives; other programs end lines with CR LF as well.
void AddLines(wxRichTextBuffer& buffer, wxString text)
{
    // CR LF goes first: with the two lines swapped, "a\r\nb" would turn into "a\n\nb" and gain an
    // empty paragraph.
    text.Replace("\r\n", "\n");
    text.Replace("\r", "\n");
    buffer.AddParagraphs(text);
}

} // namespace

bool CClipboardCommands::PutSelectionOnClipboard()
{
    // Once Open has succeeded, PutGraphicDocument must be reached, as it does the closing; the
    // document is therefore made beforehand, where a throw leaves the clipboard unopened.
    const tovu::P<CGraphicDocument> copied = SelectionDocument(m_model.GetSelection());
    if (!wxTheClipboard->Open())
        return false;
    // Closes the clipboard on every path.
    CClipboard::Get()->PutGraphicDocument(*copied);
    return true;
}

void CClipboardCommands::Copy()
{
    PutSelectionOnClipboard();
}

void CClipboardCommands::Cut()
{
    if (!m_model.GetDocument())
        return;
    // The operation takes the selected elements now but is applied only after the copy succeeded;
    // if it is refused, the selection stays and the clipboard keeps the copy.
    const tovu::P<COperationDeleteElement> operation = COperationDeleteElement::Create(
        m_model.GetGraphicDocument(), LocalText("slx.CEditor.CutElement", "Cut Element"));
    m_model.AddSelectionTo(operation);
    // Deleting what never reached the clipboard would lose it.
    if (!PutSelectionOnClipboard())
        return;
    if (m_model.ApplyOperation(operation)) {
        m_model.ClearSelection(true);
        m_model.NotifyElementListChanged();
    }
}

bool CClipboardCommands::CanPaste()
{
    return CClipboard::Get()->CanPaste();
}

bool CClipboardCommands::CanPasteGraphicDocument()
{
    return CClipboard::Get()->HasGraphicDocument();
}

void CClipboardCommands::InsertPasted(const tovu::P<COperation>& operation)
{
    if (!m_model.ApplyOperation(operation))
        return;
    // The elements come from the operation itself, so the callers need not pass them twice. A
    // refused operation has returned above, leaving the old selection in place.
    m_model.ClearSelection(false);
    std::vector<tovu::P<CGraphicElement>> inserted;
    inserted.reserve(static_cast<size_t>(operation->GetElementCount()));
    for (int i = 0; i < operation->GetElementCount(); ++i)
        inserted.push_back(operation->GetElement(i));
    m_model.Select(inserted);
    m_model.SelectionReplaced();
    m_model.NotifyElementListChanged();
    m_model.NotifySelectionChanged();
    m_model.Repaint();
}

void CClipboardCommands::Paste()
{
    // Cancel stops a picture that decodes for long, or the reading of many elements, and the
    // paste with it: nothing changes. What was read counts only once its window went.
    tovu::P<COperationNewElement> operation;
    // RunDecode is false after a cancel, and the operation is null when there was nothing to
    // insert; either alone ends the paste.
    if (m_user.RunDecode([&] { operation = ReadPasted(); }, pastingText()) && operation)
        InsertPasted(operation);
}

tovu::P<COperationNewElement> CClipboardCommands::ReadPasted()
{
    CClipboard* clipboard = CClipboard::Get();
    const tovu::P<CGraphicDocument> document = m_model.GetGraphicDocument();
    if (!document)
        return {};
    const tovu::P<COperationNewElement> operation = COperationNewElement::Create(
        document, LocalText("slx.CEditor.Paste", "Paste from clipboard"));
    // The program's own format shuts out the others: picture and text are looked at only when it
    // is not offered, not when reading it fails.
    if (clipboard->HasGraphicDocument()) {
        // Another program may have changed the clipboard since: then nothing is pasted.
        const tovu::P<CGraphicDocument> pasted = clipboard->GetGraphicDocument();
        if (!pasted)
            return {};
        DecodePictures(*pasted);
        const ttm::CRect box = pasted->GetBoundingBox();
        const double cx = box.x + box.width / 2;
        const double cy = box.y + box.height / 2;
        // The centre decides, not the edges: a design overhanging the border stays where it was.
        // With the centre at (220, 40), a document 100 wide and (35, 35) free, everything moves by
        // (-185, -5).
        if (!document->GetBounds().contains(cx, cy)) {
            const ttm::CPoint p = m_model.FindFreePosition(ttm::CPoint(35, 35), 10);
            MoveAll(*pasted, p.x - cx, p.y - cy);
        }
        AddAll(*operation, *pasted);
    } else {
        // Picture and text share this point as their centre, and both are inserted when both can
        // be read.
        const ttm::CPoint p = m_model.FindFreePosition(ttm::CPoint(35, 35), 10);
        std::shared_ptr<const KeptPicture> picture;
        if (clipboard->HasBitmap()) {
            // A picture refused is said, and the clipboard's text still pasted.
            try {
                picture = clipboard->GetPicture();
            } catch (const wxutil::CWXError& error) {
                m_user.ReportException(error, error.GetMessage());
            }
            if (picture) {
                const tovu::P<CGraphicImage> image = CGraphicImage::Create();
                image->SetSize(50, 50);
                image->SetCenter(p.x, p.y);
                image->SetPicture(picture);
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
    // Null keeps an empty insertion out of the history.
    if (operation->GetElementCount() == 0)
        return {};
    return operation;
}

void CClipboardCommands::PasteAndResize()
{
    CClipboard* clipboard = CClipboard::Get();
    const tovu::P<CGraphicDocument> document = m_model.GetGraphicDocument();
    // Asked before RunDecode, so that no decode is started for a clipboard without a design.
    if (!document || !clipboard->HasGraphicDocument())
        return;
    tovu::P<CGraphicDocument> pasted;
    const bool done = m_user.RunDecode(
        [&] {
            pasted = clipboard->GetGraphicDocument();
            if (pasted)
                DecodePictures(*pasted);
        },
        pastingText());
    // A cancel may come after the design was read, so a filled `pasted` alone is not enough.
    if (!done || !pasted)
        return;
    const ttm::CRect r = document->GetBounds();
    // Fitted before the insertion is recorded, so undoing one step takes back elements and size
    // together.
    pasted->FitToRect(r.x, r.y, r.width, r.height);
    const tovu::P<COperationNewElement> operation = COperationNewElement::Create(
        document, LocalText("slx.CEditor.PasteAndResize", "Paste from clipboard and resize"));
    AddAll(*operation, *pasted);
    InsertPasted(operation);
}

void CClipboardCommands::Duplicate()
{
    const tovu::P<CGraphicDocument> copies = CGraphicDocument::Create();
    {
        // Through the clipboard format, so the copies own their texts and pictures.
        CDataObjectGraphicDocument data;
        // The system clipboard is not involved: writing and reading use a local data object, and
        // what the user copied earlier stays there.
        WriteGraphicDocumentZip(data, *SelectionDocument(m_model.GetSelection()));
        if (!ReadGraphicDocumentZip(data, *copies))
            return;
    }
    if (copies->GetCount() == 0)
        return;
    const ttm::CRect box = copies->GetBoundingBox();
    const double cx = box.x + box.width / 2;
    const double cy = box.y + box.height / 2;
    // For a box at (20, 30) of 40 by 10 the centre is (40, 35) and the search starts at (50, 45);
    // if that is free, the copies move by (10, 10).
    const ttm::CPoint p = m_model.FindFreePosition(ttm::CPoint(cx + 10, cy + 10), 10);
    MoveAll(*copies, p.x - cx, p.y - cy);
    const tovu::P<COperationNewElement> operation = COperationNewElement::Create(
        m_model.GetGraphicDocument(), LocalText("slx.CEditor.Duplicate", "Duplicate"));
    AddAll(*operation, *copies);
    InsertPasted(operation);
}

} // namespace slx
