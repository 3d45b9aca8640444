// A resize or move handle that an editor puts around the selected element: an 8 x 8 pixel
// square at its centre, whatever the zoom.
#pragma once

#include "app/document/CGraphicControl.h"

#include "framework/core/P.h"

namespace slx {

class CGraphicHandle : public CGraphicControl
{
public:
    /// Where the handle sits on the element it resizes; Move drags the whole element.
    enum Position : int {
        TopLeft = 0,
        Top = 1,
        TopRight = 2,
        Left = 3,
        Right = 4,
        BottomLeft = 5,
        Bottom = 6,
        BottomRight = 7,
        Move = 8,
    };

    static tovu::P<CGraphicHandle> Create(int position = Move);
    /// A wxStockCursor value: the size cursor along the direction of a handle at `position`,
    /// the hand for Move, -1 for other positions.
    static int CursorOf(int position);
    /// Red when highlighted, else white, framed in the inactive caption colour.
    void Paint(CPaintInfo& info) override;
    /// CursorOf its position.
    int GetCursor() const override;
    /// The translated description of the resize; empty for Move and other positions.
    wxString GetHint() const override;
    /// Within the 8 x 8 square around the floored device centre.
    bool HitTest(int x, int y, CPaintInfo& info) const override;
    /// The factory's drag for this handle's position; always true.
    bool CreateDragController(IDragControllerFactory& factory, CDragInfos* dragInfos,
                              const ttm::CMatrix& viewMatrix, const ttm::CPoint& start) override;

    int GetPosition() const { return m_position; }

protected:
    explicit CGraphicHandle(int position);
    ~CGraphicHandle() override;

private:
    int m_position;
};

} // namespace slx
