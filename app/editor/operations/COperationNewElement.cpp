#include "app/editor/operations/COperationNewElement.h"

namespace slx {

tovu::P<COperationNewElement> COperationNewElement::Create(
    const tovu::P<CGraphicDocument>& document, const wxString& name)
{
    return tovu::adopt(new COperationNewElement(document, name));
}

bool COperationNewElement::Do()
{
    UpdateBracket update(*m_document);
    for (const auto& element : m_elements)
        m_document->AddElement(element);
    return true;
}

void COperationNewElement::Undo()
{
    UpdateBracket update(*m_document);
    // Last first: each is found at the document's end, where Do put it.
    for (auto element = m_elements.rbegin(); element != m_elements.rend(); ++element)
        m_document->RemoveElement(element->get());
}

} // namespace slx
