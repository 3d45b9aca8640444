// The canvas button of the print page that exchanges two printout items.
#pragma once

#include "app/document/CGraphicButtonDocument.h"

#include "framework/core/CObject.h"
#include "framework/core/P.h"

namespace slx {

class CGraphicButtonSwap : public CGraphicButtonDocument
{
public:
    static tovu::P<CGraphicButtonSwap> Create();

    /// The two printout items of the print page; the button only keeps them for it.
    void SetItems(const tovu::P<tovu::CObject>& first, const tovu::P<tovu::CObject>& second);
    tovu::P<tovu::CObject> GetFirstItem() const { return m_firstItem; }
    tovu::P<tovu::CObject> GetSecondItem() const { return m_secondItem; }

protected:
    CGraphicButtonSwap() = default;
    ~CGraphicButtonSwap() override = default;

private:
    tovu::P<tovu::CObject> m_firstItem;
    tovu::P<tovu::CObject> m_secondItem;
};

} // namespace slx
