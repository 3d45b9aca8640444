/*
 * Adds two shared object references, replaced together, to a document button whose painting and
 * hit testing it inherits unchanged.
 */
#include "app/document/CGraphicButtonSwap.h"

namespace slx {

tovu::P<CGraphicButtonSwap> CGraphicButtonSwap::Create()
{
    return tovu::adopt(new CGraphicButtonSwap());
}

void CGraphicButtonSwap::SetItems(const tovu::P<tovu::CObject>& first,
                                  const tovu::P<tovu::CObject>& second)
{
    m_firstItem = first;
    m_secondItem = second;
}

} // namespace slx
