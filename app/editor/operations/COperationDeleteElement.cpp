#include "app/editor/operations/COperationDeleteElement.h"

#include "app/editor/operations/ElementOrder.h"

namespace slx {

tovu::P<COperationDeleteElement> COperationDeleteElement::Create(
    const tovu::P<CGraphicDocument>& document, const wxString& name)
{
    return tovu::adopt(new COperationDeleteElement(document, name));
}

bool COperationDeleteElement::Do()
{
    UpdateBracket update(*m_document);
    m_savedIndices = SaveIndices(*m_document, m_elements);
    for (size_t i = 0; i < m_elements.size(); ++i) {
        if (m_savedIndices[i] >= 0)
            m_document->RemoveElement(m_elements[i].get());
    }
    return true;
}

int64_t COperationDeleteElement::GetPixelsAdded() const
{
    int64_t pixels = 0;
    for (size_t i = 0; i < m_elements.size(); ++i) {
        if (i >= m_savedIndices.size() || m_savedIndices[i] >= 0)
            pixels += static_cast<int64_t>(m_elements[i]->GetPicturePixels());
    }
    return -pixels;
}

void COperationDeleteElement::Undo()
{
    UpdateBracket update(*m_document);
    RestoreIndices(*m_document, m_elements, m_savedIndices);
}

} // namespace slx
