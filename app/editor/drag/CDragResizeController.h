// Resizes the selection, taken as one rectangle, by one of the handles around it: an edge
// handle moves that edge, a corner handle its corner keeping the aspect ratio, and every
// element is scaled and shifted with the rectangle. Alt snaps the handle to edges, Ctrl
// keeps the rectangle centred where it was.
#pragma once

#include "app/editor/drag/CDragController.h"

#include <vector>

namespace slx {

class CDragResizeController : public CDragController
{
public:
    /// `handlePosition` is a CGraphicHandle::Position; Move and unknown positions resize
    /// nothing.
    static tovu::P<CDragResizeController> Create(const tovu::P<CDragInfos>& dragInfos, int startX,
                                                 int startY, const ttm::CMatrix& startMatrix,
                                                 int handlePosition);

    /// Applies the step only when the new rectangle is wider and higher than 5 mm and the
    /// start rectangle has a width and a height to scale; otherwise the elements keep the
    /// last applied step. Always true.
    bool Drag(int x, int y, const ttm::CMatrix& viewMatrix) override;
    /// A stack named "Resize" of a move and a resize per element; null when no step was
    /// applied.
    tovu::P<COperation> GetOperation() override;
    void Begin() override;
    /// Puts every element back to its start centre and rotated size.
    void Cancel() override;
    /// The locks' guides, the locked elements framed in red, and the guides once more
    /// above the frames.
    void Paint(CPaintInfo& info) override;
    /// The size cursor along the handle's direction; the hand for Move, -1 otherwise.
    int GetCursor() const override;
    bool UsesDragImage() const override;
    wxString GetHintText() const override;

    int GetHandlePosition() const { return m_handlePosition; }
    const CDragInfos::Results& GetResults() const { return m_results; }

protected:
    CDragResizeController(const tovu::P<CDragInfos>& dragInfos, int startX, int startY,
                          const ttm::CMatrix& startMatrix, int handlePosition);
    ~CDragResizeController() override;

private:
    int m_handlePosition;
    ttm::CRect m_startRect;
    std::vector<ttm::CPoint> m_startCenters;
    std::vector<ttm::CPoint> m_startSizes;
    /// Each element's own size at Begin, what its resize operation starts from.
    std::vector<ttm::CPoint> m_startPlainSizes;
    std::vector<ttm::CPoint> m_currentCenters;
    std::vector<ttm::CPoint> m_currentSizes;
    CDragInfos::Results m_results;
};

} // namespace slx
