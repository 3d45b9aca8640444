/*
 * Replaces the text of the first element and keeps the old text for undo. The first Do that finds
 * a text stores it together with its unreadable part; Undo writes both back. Picture counts come
 * from the element before Do has run and from the stored copy afterwards.
 */
#include "app/editor/operations/COperationSetRichTextBuffer.h"

#include "app/core/CSkinManager.h"
#include "app/document/CGraphicText.h"
#include "app/document/CRichTextXMLHandler.h"

#include "framework/core/Cast.h"

#include <wx/richtext/richtextbuffer.h>

namespace slx {

tovu::P<COperationSetRichTextBuffer> COperationSetRichTextBuffer::Create(
    const tovu::P<CGraphicDocument>& document)
{
    return tovu::adopt(new COperationSetRichTextBuffer(document, wxString()));
}

COperationSetRichTextBuffer::~COperationSetRichTextBuffer() = default;

void COperationSetRichTextBuffer::SetNewBuffer(std::unique_ptr<wxRichTextBuffer> buffer)
{
    m_newBuffer = std::move(buffer);
}

bool COperationSetRichTextBuffer::Do()
{
    if (!m_newBuffer || m_elements.empty())
        return false;
    CGraphicText* text = tovu::castOrThrow<CGraphicText>(m_elements.front().get());
    // On a redo the old buffer is already there, so the first copy stays.
    if (text->GetRichTextBuffer() && !m_oldBuffer) {
        m_oldBuffer.reset(
            CSkinManager::GetInstance()->CreateRichTextBuffer(text->GetRichTextBuffer()));
        m_oldUnreadable = text->GetUnreadableText();
    }
    // The new buffer is lent, not handed over, so that a redo can apply it again.
    text->SetRichTextBuffer(*m_newBuffer);
    m_ran = true;
    return true;
}

PictureChange COperationSetRichTextBuffer::GetPictureChange() const
{
    PictureChange change;
    if (!m_newBuffer || m_elements.empty())
        return change;
    change.added.AddPixels(CRichTextXMLHandler::BufferPicturePixels(*m_newBuffer));
    // Once Do has run the element holds the new text, so the replaced pictures can no longer be
    // counted from it.
    if (m_ran)
        change.removed.AddPixels(m_oldUnreadable.PicturePixels(m_oldBuffer.get()));
    else
        m_elements.front()->TallyPictures(change.removed);
    return change;
}

void COperationSetRichTextBuffer::Undo()
{
    if (m_elements.empty())
        return;
    CGraphicText* text = tovu::castOrThrow<CGraphicText>(m_elements.front().get());
    if (m_oldBuffer) {
        text->SetRichTextBuffer(*m_oldBuffer);
        text->RestoreUnreadableText(m_oldUnreadable);
    } else
        text->Clear();
}

} // namespace slx
