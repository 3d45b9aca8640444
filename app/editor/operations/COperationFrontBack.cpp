#include "app/editor/operations/COperationFrontBack.h"

#include "app/editor/operations/ElementOrder.h"

namespace slx {

tovu::P<COperationFrontBack> COperationFrontBack::Create(const tovu::P<CGraphicDocument>& document,
                                                         const wxString& name, bool toFront)
{
    tovu::P<COperationFrontBack> operation = tovu::adopt(new COperationFrontBack(document, name));
    operation->m_toFront = toFront;
    return operation;
}

tovu::P<COperationFrontBack> COperationFrontBack::Create(const tovu::P<CGraphicDocument>& document,
                                                         bool toFront)
{
    return Create(document, wxString(), toFront);
}

bool COperationFrontBack::Do()
{
    m_savedIndices = SaveIndices(*m_document, m_elements);
    for (size_t i = 0; i < m_elements.size(); ++i) {
        if (m_savedIndices[i] >= 0)
            m_document->MoveElement(m_elements[i].get(),
                                    m_toFront ? m_document->GetCount() - 1 : 0);
    }
    return true;
}

void COperationFrontBack::Undo()
{
    // Moving each element straight back to its position would let later moves shift the
    // earlier ones; taking them all out first leaves only the others in their old order.
    UpdateBracket update(*m_document);
    for (size_t i = 0; i < m_elements.size(); ++i) {
        if (m_savedIndices[i] >= 0)
            m_document->RemoveElement(m_elements[i].get());
    }
    RestoreIndices(*m_document, m_elements, m_savedIndices);
}

} // namespace slx
