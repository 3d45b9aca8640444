/*
 * Grows the product on the right, saving the matrix each push replaces.
 */
#include "app/document/CMatrixStack.h"

namespace ttm {

void CMatrixStack::reset()
{
    m_saved.clear();
    m_current = CMatrix();
}

void CMatrixStack::push(const CMatrix& m)
{
    m_saved.push_back(m_current);
    m_current = m_saved.back() * m;
}

} // namespace ttm
