/*
 * Clears the listed elements and restores them from copies. Each Do takes new copies, so a redo
 * saves the content present at that moment.
 */
#include "app/editor/operations/COperationClearElement.h"

namespace slx {

tovu::P<COperationClearElement> COperationClearElement::Create(
    const tovu::P<CGraphicDocument>& document, const wxString& name)
{
    return tovu::adopt(new COperationClearElement(document, name));
}

bool COperationClearElement::Do()
{
    std::vector<tovu::P<CGraphicElement>> copies;
    for (const auto& element : m_elements) {
        tovu::P<CGraphicElement> copy = CreateGraphicElement(element->GetType());
        copy->Assign(*element);
        copies.push_back(copy);
    }
    m_savedCopies = std::move(copies);
    for (const auto& element : m_elements)
        element->Clear();
    return true;
}

void COperationClearElement::Undo()
{
    // Copies pair with elements by index; before the first Do there are none, so the loop does
    // nothing.
    for (size_t i = 0; i < m_elements.size() && i < m_savedCopies.size(); ++i)
        m_elements[i]->Assign(*m_savedCopies[i]);
}

} // namespace slx
