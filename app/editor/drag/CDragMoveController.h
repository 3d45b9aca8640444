// Moves the dragged elements with the mouse. While the mouse moves slowly the modifier keys
// switch on snapping: Alt to the edges of other elements and regions, Ctrl to the regions'
// centres, Ctrl with Shift also to the centres of other elements.
#pragma once

#include "app/editor/drag/CDragController.h"

#include "app/editor/operations/COperationMove.h"

#include <vector>

namespace slx {

class CDragMoveController : public CDragController
{
public:
    /// The operation, named "Move", holds every dragged element in order.
    static tovu::P<CDragMoveController> Create(const tovu::P<CDragInfos>& dragInfos, int startX,
                                               int startY, const ttm::CMatrix& startMatrix);

    /// Moves the elements live; always true.
    bool Drag(int x, int y, const ttm::CMatrix& viewMatrix) override;
    /// The move when it goes further than 0.01 on some axis, else null.
    tovu::P<COperation> GetOperation() override;
    void Begin() override;
    /// Puts the elements back to their start centres; the operation keeps its offset.
    void Cancel() override;
    /// The locks' guides and the locked elements framed in red; with Ctrl held the region
    /// centres (and with Shift the element centres) as dotted lines across the document.
    void Paint(CPaintInfo& info) override;
    /// The hand cursor.
    int GetCursor() const override;
    bool UsesDragImage() const override;
    wxString GetHintText() const override;

    const CDragInfos::Results& GetResults() const { return m_results; }

protected:
    CDragMoveController(const tovu::P<CDragInfos>& dragInfos, int startX, int startY,
                        const ttm::CMatrix& startMatrix);
    ~CDragMoveController() override;

private:
    void DrawCenterLines(CPaintInfo& info);

    tovu::P<COperationMove> m_operation;
    std::vector<ttm::CPoint> m_startCenters;
    ttm::CRect m_startBounds;
    CDragInfos::Results m_results;
    double m_lastMouseX = 0;
    double m_lastMouseY = 0;
};

} // namespace slx
