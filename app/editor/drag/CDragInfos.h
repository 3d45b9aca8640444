// What one drag moves or resizes, and the snap candidates it can lock onto: the edges and
// centres of the document's other elements and of the item's region controls.
#pragma once

#include "app/editor/drag/CDragInfo.h"
#include "app/editor/drag/CDragResult.h"

#include "app/document/CGraphicControls.h"
#include "app/document/CGraphicDocument.h"
#include "app/document/CGraphicElement.h"
#include "app/document/CRect.h"

#include "framework/core/CObject.h"
#include "framework/core/P.h"

#include <initializer_list>
#include <vector>

namespace slx {

class CDragInfos : public tovu::CObject
{
public:
    using Results = std::vector<tovu::P<CDragResult>>;

    /// Neither the document nor the region controls are retained: the editor keeps both
    /// alive for the drag.
    static tovu::P<CDragInfos> Create(CGraphicDocument* document,
                                      CGraphicControls* regionControls = nullptr);

    /// Appends the element and unites its bounds with those of the elements before it.
    virtual void AddElement(const tovu::P<CGraphicElement>& element);
    const std::vector<tovu::P<CGraphicElement>>& GetElements() const { return m_elements; }
    /// The union of the dragged elements' bounds.
    const ttm::CRect& GetBounds() const { return m_bounds; }

    tovu::P<CGraphicDocument> GetDocument() const { return tovu::P<CGraphicDocument>(m_document); }
    void SetDocument(CGraphicDocument* document) { m_document = document; }
    CGraphicControls* GetRegionControls() const { return m_regionControls; }
    void SetRegionControls(CGraphicControls* controls) { m_regionControls = controls; }

    void AddCandidate(const tovu::P<CDragInfo>& candidate);
    /// Fills the candidates from every element not selected (edit flag 0x2) and from every
    /// region control. Runs once per drag: later changes of the document are not seen.
    void CollectCandidates();
    /// Collects first when needed.
    int GetCandidateCount();
    /// Collects first when needed. Throws tovu::CInvalidArgError for an index outside the
    /// list.
    tovu::P<CDragInfo> GetCandidate(int index);

    /// Locks the point (px, py) onto the candidates of `typeMask`. `bestX` and `bestY` come
    /// in as the offsets to beat (the snap distance at first) and go out as the nearest
    /// taken; `offsetX` and `offsetY` are set only on an axis that took a candidate. A
    /// candidate at the same offset as the best joins its axis's results, a nearer one
    /// replaces them. True when some candidate was taken.
    bool SnapPoint(int typeMask, double& bestX, double& bestY, double& offsetX, double& offsetY,
                   Results& resultsX, Results& resultsY, double px, double py);
    /// Snaps the rectangle's top-left corner, bottom-right corner and centre in turn, all
    /// against the same best offsets; `results` become the x locks followed by the y locks.
    /// The offsets go out as 0 on an axis that took nothing.
    bool SnapMove(Results& results, int typeMask, double& offsetX, double& offsetY, double x,
                  double y, double width, double height, double snapDistance);
    /// SnapMove for the single dragged point (px, py).
    bool SnapResize(Results& results, int typeMask, double& offsetX, double& offsetY, double px,
                    double py, double snapDistance);

protected:
    CDragInfos() = default;
    ~CDragInfos() override = default;

private:
    void CollectIfNeeded();
    /// SnapPoint for each point in turn, sharing the best offsets and the result lists.
    bool SnapPoints(Results& results, int typeMask, double& offsetX, double& offsetY,
                    std::initializer_list<ttm::CPoint> points, double snapDistance);

    std::vector<tovu::P<CGraphicElement>> m_elements;
    std::vector<tovu::P<CDragInfo>> m_candidates;
    CGraphicDocument* m_document = nullptr;
    CGraphicControls* m_regionControls = nullptr;
    bool m_collected = false;
    ttm::CRect m_bounds;
};

} // namespace slx
