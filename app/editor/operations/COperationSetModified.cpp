/*
 * Gives the elements one modified flag and puts their own flags back on undo, matched by position
 * in the element list.
 */
#include "app/editor/operations/COperationSetModified.h"

namespace slx {

tovu::P<COperationSetModified> COperationSetModified::Create(
    const tovu::P<CGraphicDocument>& document, bool value)
{
    tovu::P<COperationSetModified> operation =
        tovu::adopt(new COperationSetModified(document, wxString()));
    operation->m_value = value;
    return operation;
}

bool COperationSetModified::Do()
{
    // Emptied first, or a redo would append behind the flags of the earlier run, which Undo would
    // then read.
    m_savedFlags.clear();
    for (const auto& element : m_elements) {
        m_savedFlags.push_back(element->IsModified());
        element->SetModified(m_value);
    }
    return true;
}

void COperationSetModified::Undo()
{
    for (size_t i = 0; i < m_elements.size() && i < m_savedFlags.size(); ++i)
        m_elements[i]->SetModified(m_savedFlags[i]);
}

} // namespace slx
