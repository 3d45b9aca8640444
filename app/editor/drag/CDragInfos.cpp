/*
 * Gathers the snap candidates of one drag and finds those that a moving point or rectangle locks
 * onto. The list is collected lazily, by the first snap or candidate query, and reused afterwards.
 * SnapMove and SnapResize hand their points to SnapPoints, which runs SnapPoint on each with
 * shared best offsets, so each axis ends up with its nearest lock over all the points.
 */
#include "app/editor/drag/CDragInfos.h"

#include "app/editor/drag/DragInfoType.h"

#include "framework/core/CErrors.h"
#include "framework/core/String.h"

#include <cmath>

namespace slx {

namespace {

/// Offsets closer than this count as the same.
constexpr double kSameOffset = 0.0001;

} // namespace

tovu::P<CDragInfos> CDragInfos::Create(CGraphicDocument* document, CGraphicControls* regionControls)
{
    tovu::P<CDragInfos> infos = tovu::adopt(new CDragInfos());
    infos->m_document = document;
    infos->m_regionControls = regionControls;
    return infos;
}

void CDragInfos::AddElement(const tovu::P<CGraphicElement>& element)
{
    // The first bounds replace m_bounds, which describes no element yet. The test must therefore
    // come before the push_back.
    if (m_elements.empty())
        m_bounds = element->GetBounds();
    else
        m_bounds.unite(element->GetBounds());
    m_elements.push_back(element);
}

void CDragInfos::AddCandidate(const tovu::P<CDragInfo>& candidate)
{
    m_candidates.push_back(candidate);
}

void CDragInfos::CollectCandidates()
{
    // Nothing is cleared here: candidates added by hand stay in front, and the flag keeps
    // CollectIfNeeded from appending the same ones again.
    m_collected = true;
    if (m_document != nullptr) {
        for (int i = 0; i < m_document->GetCount(); ++i) {
            const tovu::P<CGraphicElement> element = m_document->GetElement(i);
            // A dragged element that is selected would otherwise find its own old edges and centre
            // as locks.
            if ((element->GetEditFlags() & CGraphicBase::kSelected) != 0)
                continue;
            const ttm::CAnchorPoints anchors = element->GetAnchorPoints();
            const ttm::CRect bounds = element->GetBounds();
            const double centerX = bounds.x + bounds.width * 0.5;
            const double centerY = bounds.y + bounds.height * 0.5;
            // Each position is added twice, once per axis, because SnapPoint lets a candidate lock
            // only the axis of its type. An element thus gives six candidates.
            AddCandidate(CDragInfo::Create(anchors.x[0], anchors.y[0], ObjectEdgeX, element));
            AddCandidate(CDragInfo::Create(anchors.x[0], anchors.y[0], ObjectEdgeY, element));
            AddCandidate(CDragInfo::Create(centerX, centerY, ObjectCenterX, element));
            AddCandidate(CDragInfo::Create(centerX, centerY, ObjectCenterY, element));
            AddCandidate(CDragInfo::Create(anchors.x[7], anchors.y[7], ObjectEdgeX, element));
            AddCandidate(CDragInfo::Create(anchors.x[7], anchors.y[7], ObjectEdgeY, element));
        }
    }
    if (m_regionControls != nullptr) {
        for (int i = 0; i < m_regionControls->GetCount(); ++i) {
            const tovu::P<CGraphicControl> control = m_regionControls->GetControl(i);
            const ttm::CRect bounds = control->GetBounds();
            const ttm::CAnchorPoints anchors = control->GetAnchorPoints();
            const double centerX = bounds.x + bounds.width * 0.5;
            const double centerY = bounds.y + bounds.height * 0.5;
            AddCandidate(CDragInfo::Create(centerX, centerY, RegionCenterX));
            AddCandidate(CDragInfo::Create(centerX, centerY, RegionCenterY));
            AddCandidate(CDragInfo::Create(anchors.x[0], anchors.y[0], RegionEdgeX));
            AddCandidate(CDragInfo::Create(anchors.x[0], anchors.y[0], RegionEdgeY));
            AddCandidate(CDragInfo::Create(anchors.x[7], anchors.y[7], RegionEdgeX));
            AddCandidate(CDragInfo::Create(anchors.x[7], anchors.y[7], RegionEdgeY));
        }
    }
}

void CDragInfos::CollectIfNeeded()
{
    if (!m_collected)
        CollectCandidates();
}

int CDragInfos::GetCandidateCount()
{
    CollectIfNeeded();
    return static_cast<int>(m_candidates.size());
}

tovu::P<CDragInfo> CDragInfos::GetCandidate(int index)
{
    // GetCandidateCount collects first, so even the first call checks the index against the full
    // list.
    if (index < 0 || index >= GetCandidateCount())
        throw tovu::CInvalidArgError(this, tovu::latin1Literal("GetCandidate"),
                                     tovu::latin1Literal("index"));
    return m_candidates[static_cast<std::size_t>(index)];
}

bool CDragInfos::SnapPoint(int typeMask, double& bestX, double& bestY, double& offsetX,
                           double& offsetY, Results& resultsX, Results& resultsY, double px,
                           double py)
{
    CollectIfNeeded();
    bool taken = false;
    for (const auto& candidate : m_candidates) {
        if ((candidate->type & typeMask) == 0)
            continue;
        const bool xAxis = IsXType(candidate->type);
        const ttm::CPoint& at = candidate->position;
        // The signed distance the point must travel to reach the candidate on this axis.
        const double d = xAxis ? at.x - px : at.y - py;
        double& best = xAxis ? bestX : bestY;
        // Signed offsets are compared, so equal distances on opposite sides are not the same lock.
        // With best at 2, an offset of 1.5 is taken, then -1 clears the list and replaces it, then
        // -1.00005 joins -1, and 1 is passed over.
        const bool sameAsBest = std::fabs(d - best) < kSameOffset;
        if (!(std::fabs(d) < std::fabs(best) || sameAsBest))
            continue;
        Results& results = xAxis ? resultsX : resultsY;
        if (!sameAsBest)
            results.clear();
        best = d;
        (xAxis ? offsetX : offsetY) = d;
        // The guide's end lies on the candidate's line along the locked axis and keeps the point's
        // own, unsnapped coordinate on the other.
        const ttm::CPoint to = xAxis ? ttm::CPoint(at.x, py) : ttm::CPoint(px, at.y);
        results.push_back(CDragResult::Create(candidate->type, candidate->GetElement(), at, to));
        taken = true;
    }
    return taken;
}

bool CDragInfos::SnapPoints(Results& results, int typeMask, double& offsetX, double& offsetY,
                            std::initializer_list<ttm::CPoint> points, double snapDistance)
{
    results.clear();
    offsetX = 0;
    offsetY = 0;
    // The limit goes into the best values and not into the offsets, so an axis without a lock
    // reports 0 instead of the snap distance.
    double bestX = snapDistance;
    double bestY = snapDistance;
    Results resultsX;
    Results resultsY;
    bool taken = false;
    // The |= evaluates every point even after a lock: a centre 0.4 away must still replace a
    // corner lock 1.5 away on the same axis.
    for (const ttm::CPoint& point : points)
        taken |= SnapPoint(typeMask, bestX, bestY, offsetX, offsetY, resultsX, resultsY, point.x,
                           point.y);
    results = std::move(resultsX);
    results.insert(results.end(), resultsY.begin(), resultsY.end());
    return taken;
}

bool CDragInfos::SnapMove(Results& results, int typeMask, double& offsetX, double& offsetY,
                          double x, double y, double width, double height, double snapDistance)
{
    return SnapPoints(results, typeMask, offsetX, offsetY,
                      {ttm::CPoint(x, y), ttm::CPoint(x + width, y + height),
                       ttm::CPoint(x + width * 0.5, y + height * 0.5)},
                      snapDistance);
}

bool CDragInfos::SnapResize(Results& results, int typeMask, double& offsetX, double& offsetY,
                            double px, double py, double snapDistance)
{
    return SnapPoints(results, typeMask, offsetX, offsetY, {ttm::CPoint(px, py)}, snapDistance);
}

} // namespace slx
