// One snap candidate: a position in document millimetres that a dragged edge or centre can
// lock onto, of one DragInfoType, and the element it comes from.
#pragma once

#include "app/document/CGraphicElement.h"
#include "app/document/CPoint.h"

#include "framework/core/CObject.h"
#include "framework/core/P.h"

namespace slx {

class CDragInfo : public tovu::CObject
{
public:
    /// A null element marks a region candidate.
    static tovu::P<CDragInfo> Create(double x, double y, int type,
                                     const tovu::P<CGraphicElement>& element = {});

    tovu::P<CGraphicElement> GetElement() const { return m_element; }

    ttm::CPoint position;
    /// A DragInfoType value; 4 until set, a value that no collected candidate keeps.
    int type = 4;

protected:
    CDragInfo() = default;
    ~CDragInfo() override = default;

private:
    tovu::P<CGraphicElement> m_element;
};

} // namespace slx
