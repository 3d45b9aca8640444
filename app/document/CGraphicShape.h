// Base of the shapes the program builds by code (paper, rectangles, lines, circles, arrows,
// dimension lines): they only paint themselves, and views and editors never pick them.
#pragma once

#include "app/document/CGraphicElement.h"
#include "app/document/CMatrix.h"
#include "app/document/CRect.h"

#include <wx/gdicmn.h>
#include <wx/pen.h>

#include <optional>

namespace slx {

class CGraphicShape : public CGraphicElement
{
public:
    /// The pen shares its data with the caller's. The paper draws in fixed colours and
    /// ignores it.
    void SetPen(const wxPen& pen) { m_pen = pen; }
    const wxPen& GetPen() const { return m_pen; }

protected:
    /// Clears the hit-test and selection bits of the edit flags.
    CGraphicShape();
    ~CGraphicShape() override;

    /// The unrotated rectangle around the centre; shapes ignore rotation and mirroring.
    ttm::CRect GetElementRect() const;
    /// The element rectangle mapped through `matrix` and rounded out to whole pixels; empty
    /// when it leaves the device range.
    std::optional<wxRect> GetEnlargedDeviceRect(const ttm::CMatrix& matrix) const;

    wxPen m_pen;
};

} // namespace slx
