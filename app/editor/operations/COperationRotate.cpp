/*
 * Adds a fixed angle to the rotation of the elements and subtracts it again on undo. Both work
 * from the current rotation, so elements with different rotations keep their differences.
 */
#include "app/editor/operations/COperationRotate.h"

namespace slx {

tovu::P<COperationRotate> COperationRotate::Create(const tovu::P<CGraphicDocument>& document,
                                                   const wxString& name, double angle)
{
    tovu::P<COperationRotate> operation = tovu::adopt(new COperationRotate(document, name));
    operation->m_angle = angle;
    return operation;
}

bool COperationRotate::Do()
{
    for (const auto& element : m_elements)
        element->SetRotation(element->GetRotation() + m_angle);
    return true;
}

void COperationRotate::Undo()
{
    for (const auto& element : m_elements)
        element->SetRotation(element->GetRotation() - m_angle);
}

} // namespace slx
