/*
 * Takes the operation's elements out of the document and remembers where each stood. The positions
 * saved by Do decide which elements Undo puts back and which ones count as removed pictures.
 */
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
    // Saved before the first removal, because taking one element out shifts the positions of those
    // behind it.
    m_savedIndices = SaveIndices(*m_document, m_elements);
    for (size_t i = 0; i < m_elements.size(); ++i) {
        if (m_savedIndices[i] >= 0)
            m_document->RemoveElement(m_elements[i].get());
    }
    return true;
}

PictureChange COperationDeleteElement::GetPictureChange() const
{
    PictureChange change;
    for (size_t i = 0; i < m_elements.size(); ++i) {
        // Until Do has run there are no saved positions, so every element counts.
        if (i >= m_savedIndices.size() || m_savedIndices[i] >= 0)
            m_elements[i]->TallyPictures(change.removed);
    }
    return change;
}

void COperationDeleteElement::Undo()
{
    UpdateBracket update(*m_document);
    RestoreIndices(*m_document, m_elements, m_savedIndices);
}

} // namespace slx
