/*
 * Overwrites each listed element with the source and undoes that from copies, which every Do, a
 * redo included, takes afresh.
 */
#include "app/editor/operations/COperationAssignElement.h"

namespace slx {

tovu::P<COperationAssignElement> COperationAssignElement::Create(
    const tovu::P<CGraphicDocument>& document, const tovu::P<CGraphicElement>& source)
{
    tovu::P<COperationAssignElement> operation =
        tovu::adopt(new COperationAssignElement(document, wxString()));
    operation->m_source = source;
    return operation;
}

bool COperationAssignElement::Do()
{
    std::vector<tovu::P<CGraphicElement>> copies;
    for (const auto& element : m_elements) {
        tovu::P<CGraphicElement> copy = CreateGraphicElement(element->GetType());
        copy->Assign(*element);
        copy->SetEditFlags(copy->GetEditFlags() & ~CGraphicBase::kSelected);
        copies.push_back(copy);
    }
    // Stored only after the loop: if making a copy throws, the earlier copies stay and no element
    // has been assigned yet.
    m_savedCopies = std::move(copies);
    for (const auto& element : m_elements)
        element->Assign(*m_source);
    return true;
}

PictureChange COperationAssignElement::GetPictureChange() const
{
    // After Do the elements hold the source's pictures, so the removed ones are counted from the
    // copies. The source is tallied once per element: three elements add its pictures three times.
    PictureChange change{{}, PicturesOf(m_savedCopies.empty() ? m_elements : m_savedCopies)};
    // Each element takes the source's pictures, shared with it.
    for (size_t i = 0; m_source && i < m_elements.size(); ++i)
        m_source->TallyPictures(change.added);
    return change;
}

void COperationAssignElement::Undo()
{
    for (size_t i = 0; i < m_elements.size() && i < m_savedCopies.size(); ++i)
        m_elements[i]->Assign(*m_savedCopies[i]);
}

} // namespace slx
