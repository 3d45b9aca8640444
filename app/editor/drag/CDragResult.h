// One lock found by snapping, shown as a guide line from the candidate to the level of the
// snapped point.
#pragma once

#include "app/document/CGraphicElement.h"
#include "app/document/CPoint.h"

#include "framework/core/CObject.h"
#include "framework/core/P.h"

namespace slx {

class CPaintInfo;

class CDragResult : public tovu::CObject
{
public:
    static tovu::P<CDragResult> Create(int type, const tovu::P<CGraphicElement>& element,
                                       const ttm::CPoint& from, const ttm::CPoint& to);

    /// Null for a region candidate.
    tovu::P<CGraphicElement> GetElement() const { return m_element; }

    /// Selects the stock red pen; draws the line from `from` to `to` for the edge types only.
    void DrawGuide(CPaintInfo& info) const;
    /// Frames the locked element's bounds in a 3 pixel red line; nothing for a region or an
    /// element tagged "background".
    void DrawFrame(CPaintInfo& info) const;

    ttm::CPoint from;
    ttm::CPoint to;
    /// A DragInfoType value.
    int type = 1;

protected:
    CDragResult() = default;
    ~CDragResult() override = default;

private:
    tovu::P<CGraphicElement> m_element;
};

} // namespace slx
