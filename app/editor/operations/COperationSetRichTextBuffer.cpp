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
    if (text->GetRichTextBuffer() && !m_oldBuffer) {
        m_oldBuffer.reset(
            CSkinManager::GetInstance()->CreateRichTextBuffer(text->GetRichTextBuffer()));
        m_oldUnreadable = text->GetUnreadableText();
    }
    text->SetRichTextBuffer(*m_newBuffer);
    m_ran = true;
    return true;
}

int64_t COperationSetRichTextBuffer::GetPixelsAdded() const
{
    if (!m_newBuffer || m_elements.empty())
        return 0;
    const uint64_t replaced = m_ran
        ? m_oldUnreadable.PicturePixels(m_oldBuffer.get())
        : tovu::castOrThrow<CGraphicText>(m_elements.front().get())->GetPicturePixels();
    return static_cast<int64_t>(CRichTextXMLHandler::BufferPicturePixels(*m_newBuffer))
        - static_cast<int64_t>(replaced);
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
