/*
 * Shifts the elements' centres by dx and dy, and undoes that by subtracting the same offset from
 * where they stand then. Both read the offset afresh, so it must not change in between.
 */
#include "app/editor/operations/COperationMove.h"

namespace slx {

tovu::P<COperationMove> COperationMove::Create(const tovu::P<CGraphicDocument>& document,
                                               const wxString& name)
{
    return tovu::adopt(new COperationMove(document, name));
}

bool COperationMove::Do()
{
    for (const auto& element : m_elements) {
        const ttm::CPoint center = element->GetCenter();
        element->SetCenter(center.x + dx, center.y + dy);
    }
    return !m_elements.empty();
}

void COperationMove::Undo()
{
    for (const auto& element : m_elements) {
        const ttm::CPoint center = element->GetCenter();
        element->SetCenter(center.x - dx, center.y - dy);
    }
}

} // namespace slx
