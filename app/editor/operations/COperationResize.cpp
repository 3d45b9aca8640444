/*
 * Adds an offset to the size of the elements, and undoes it by adding the negated offset through
 * the same helper. The mode is fixed at creation, while dx and dy are read at each run and must
 * stay the same between Do and Undo.
 */
#include "app/editor/operations/COperationResize.h"

namespace slx {

namespace {

// Reads the size and writes it back in the same measure: 40 by 20 with an offset of 5 and -2
// becomes 45 by 18.
void Grow(CGraphicElement& element, int mode, double dx, double dy)
{
    if (mode == COperationResize::ElementSize) {
        const ttm::CPoint size = element.GetSize();
        element.SetSize(size.x + dx, size.y + dy);
    } else if (mode == COperationResize::RotatedSize) {
        const ttm::CPoint size = element.GetRotatedSize();
        element.SetRotatedSize(size.x + dx, size.y + dy);
    }
}

} // namespace

tovu::P<COperationResize> COperationResize::Create(const tovu::P<CGraphicDocument>& document,
                                                   const wxString& name, int mode)
{
    tovu::P<COperationResize> operation = tovu::adopt(new COperationResize(document, name));
    operation->m_mode = mode;
    return operation;
}

tovu::P<COperationResize> COperationResize::Create(const tovu::P<CGraphicDocument>& document,
                                                   int mode)
{
    return Create(document, wxString(), mode);
}

bool COperationResize::Do()
{
    for (const auto& element : m_elements)
        Grow(*element, m_mode, dx, dy);
    return !m_elements.empty();
}

void COperationResize::Undo()
{
    for (const auto& element : m_elements)
        Grow(*element, m_mode, -dx, -dy);
}

} // namespace slx
