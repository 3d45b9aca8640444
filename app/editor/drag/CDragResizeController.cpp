/*
 * Resizes the dragged selection as one rectangle and scales each element along with it. Begin
 * saves the start rectangle, centres and sizes; Drag turns the mouse position, snapped or not,
 * into new edges through MoveEdges, derives one factor per axis and applies both to the saved
 * values. It then records the centres and sizes the elements ended up with. GetOperation compares
 * that record with the start values to build a stack of moves and resizes, so it reflects the last
 * step that was applied.
 */
#include "app/editor/drag/CDragResizeController.h"

#include "app/editor/drag/DragInfoType.h"

#include "app/core/LocalText.h"
#include "app/document/CGraphicHandle.h"
#include "app/editor/operations/COperationMove.h"
#include "app/editor/operations/COperationResize.h"
#include "app/editor/operations/COperationStack.h"

#include "framework/core/String.h"

#include <algorithm>
#include <iterator>

namespace slx {

namespace {

/// Neither side of a resized selection may get down to this many millimetres.
constexpr double kMinimumSide = 5;

struct Edges
{
    double left;
    double top;
    double right;
    double bottom;
};

/// The edges a handle moves, by handle position.
struct HandleEdges
{
    bool left;
    bool top;
    bool right;
    bool bottom;
};

// Indexed directly by handle position, so the rows must stay in the order of the CGraphicHandle
// position values.
constexpr HandleEdges kHandleEdges[] = {
    {true, true, false, false},  // top-left
    {false, true, false, false}, // top
    {false, true, true, false},  // top-right
    {true, false, false, false}, // left
    {false, false, true, false}, // right
    {true, false, false, true},  // bottom-left
    {false, false, false, true}, // bottom
    {false, false, true, true},  // bottom-right
};

/// The start rectangle with the edges of the handle at `position` moved to `point`; corner
/// handles scale it about the opposite corner by the smaller ratio of the two sides.
/// `start` must have a positive width and height.
Edges MoveEdges(const ttm::CRect& start, int position, const ttm::CPoint& point)
{
    Edges edges{start.x, start.y, start.right(), start.bottom()};
    // An unknown position moves no edge, which makes both scale factors 1 in Drag.
    if (position < 0 || position >= static_cast<int>(std::size(kHandleEdges)))
        return edges;
    const HandleEdges moves = kHandleEdges[position];
    edges.left = moves.left ? point.x : edges.left;
    edges.top = moves.top ? point.y : edges.top;
    edges.right = moves.right ? point.x : edges.right;
    edges.bottom = moves.bottom ? point.y : edges.bottom;
    const bool corner = (moves.left || moves.right) && (moves.top || moves.bottom);
    if (!corner)
        return edges;

    // The smaller ratio keeps the proportions and the rectangle within the mouse on both axes. A
    // 100 x 50 start at (0, 0) with its bottom-right corner dragged to (150, 60) has ratios 1.5
    // and 1.2 and becomes 120 x 60. Past the opposite corner the ratio turns negative, and Drag
    // rejects the resulting sides.
    const double scale = std::min((edges.right - edges.left) / start.width,
                                  (edges.bottom - edges.top) / start.height);
    // The edges placed at the mouse served only to find the ratio; a corner starts again from the
    // start rectangle so that the opposite corner stays fixed.
    edges = Edges{start.x, start.y, start.right(), start.bottom()};
    if (moves.left)
        edges.left = start.right() - start.width * scale;
    else
        edges.right = start.x + start.width * scale;
    if (moves.top)
        edges.top = start.bottom() - start.height * scale;
    else
        edges.bottom = start.y + start.height * scale;
    return edges;
}

// A side handle may lock only on the axis it moves. MoveEdges ignores the other coordinate, so a
// lock there would show a guide without changing the size.
int AltMask(int position)
{
    switch (position) {
    case CGraphicHandle::Top:
    case CGraphicHandle::Bottom:
        return EdgesY;
    case CGraphicHandle::Left:
    case CGraphicHandle::Right:
        return EdgesX;
    default:
        return AllEdges;
    }
}

} // namespace

CDragResizeController::CDragResizeController(const tovu::P<CDragInfos>& dragInfos, int startX,
                                             int startY, const ttm::CMatrix& startMatrix,
                                             int handlePosition)
    : CDragController(dragInfos, startX, startY, startMatrix), m_handlePosition(handlePosition)
{}

CDragResizeController::~CDragResizeController() = default;

tovu::P<CDragResizeController> CDragResizeController::Create(const tovu::P<CDragInfos>& dragInfos,
                                                             int startX, int startY,
                                                             const ttm::CMatrix& startMatrix,
                                                             int handlePosition)
{
    return tovu::adopt(
        new CDragResizeController(dragInfos, startX, startY, startMatrix, handlePosition));
}

void CDragResizeController::Begin()
{
    m_startRect = m_dragInfos->GetBounds();
    m_startCenters.clear();
    m_startSizes.clear();
    m_startPlainSizes.clear();
    // The three lists run parallel to the element list. Rotated sizes are what Drag scales and
    // Cancel restores; plain sizes are the base of the resize offsets in GetOperation.
    for (const auto& element : m_dragInfos->GetElements()) {
        m_startCenters.push_back(element->GetCenter());
        m_startSizes.push_back(element->GetRotatedSize());
        m_startPlainSizes.push_back(element->GetSize());
    }
}

bool CDragResizeController::Drag(int x, int y, const ttm::CMatrix& viewMatrix)
{
    ttm::CPoint start;
    ttm::CPoint mouse;
    ToDocument(viewMatrix, x, y, start, mouse);

    ttm::CPoint point = mouse;
    if (IsKeyDown(WXK_ALT)) {
        double offsetX = 0;
        double offsetY = 0;
        // The mouse point itself is snapped, and MoveEdges then puts the edge exactly there.
        if (m_dragInfos->SnapResize(m_results, AltMask(m_handlePosition), offsetX, offsetY, mouse.x,
                                    mouse.y, GetSnapDistance()))
            point = ttm::CPoint(mouse.x + offsetX, mouse.y + offsetY);
    } else {
        m_results.clear();
    }

    // A selection without width or height has no scale factor to offer.
    const ttm::CRect& from = m_startRect;
    if (!(from.width > 0 && from.height > 0))
        return true;
    Edges edges = MoveEdges(from, m_handlePosition, point);
    const double width = edges.right - edges.left;
    const double height = edges.bottom - edges.top;
    // With Ctrl the new size stays but is centred on the start rectangle. For a 100 wide start at
    // x 0 with its right edge dragged to 140, left becomes 50 - 70 = -20. The right and bottom
    // edges are not updated, so from here on only left, top, width and height may be used.
    if (IsKeyDown(WXK_CONTROL)) {
        edges.left = from.x + from.width * 0.5 - width * 0.5;
        edges.top = from.y + from.height * 0.5 - height * 0.5;
    }
    // Sides of exactly 5, and negative ones from a handle dragged past the opposite edge, are
    // refused. The elements and the recorded values then both stay at the last accepted step.
    if (!(width > kMinimumSide && height > kMinimumSide))
        return true;

    const double fx = width / from.width;
    const double fy = height / from.height;
    const auto& elements = m_dragInfos->GetElements();
    const std::size_t count = std::min(elements.size(), m_startCenters.size());
    std::vector<ttm::CPoint> centers;
    std::vector<ttm::CPoint> sizes;
    const tovu::P<CGraphicDocument> document = m_dragInfos->GetDocument();
    UpdateBracket bracket(*document);
    for (std::size_t i = 0; i < count; ++i) {
        // The centre keeps its relative place in the rectangle. With from.x 10 and width 100
        // stretched to 150, a centre at 60 goes to (60 - 10) * 1.5 + 10 = 85.
        elements[i]->SetCenter((m_startCenters[i].x - from.x) * fx + edges.left,
                               (m_startCenters[i].y - from.y) * fy + edges.top);
        elements[i]->SetRotatedSize(m_startSizes[i].x * fx, m_startSizes[i].y * fy);
        // Read back from the element instead of computed, so that GetOperation works with the
        // values the element really holds. The size taken is the plain one, to match
        // m_startPlainSizes.
        centers.push_back(elements[i]->GetCenter());
        sizes.push_back(elements[i]->GetSize());
    }
    // Replaced only after the whole loop, so a setter that throws leaves the record of the
    // previous step intact.
    m_currentCenters = std::move(centers);
    m_currentSizes = std::move(sizes);
    return true;
}

tovu::P<COperation> CDragResizeController::GetOperation()
{
    // Empty until a step has been applied, for instance when every step was below the minimum
    // size.
    if (m_currentCenters.empty())
        return nullptr;
    const tovu::P<CGraphicDocument> document = m_dragInfos->GetDocument();
    tovu::P<COperationStack> stack =
        COperationStack::Create(document, LocalText("slx.CDragResizeController.Resize", "Resize"));
    const auto& elements = m_dragInfos->GetElements();
    // Each element needs its own pair of operations, because scaling shifts and grows each by a
    // different amount. The lists are indexed without a check, so the dragged elements must not
    // become fewer after the last Drag.
    for (std::size_t i = 0; i < m_currentCenters.size(); ++i) {
        const tovu::P<CGraphicElement>& element = elements[i];
        tovu::P<COperationMove> move = COperationMove::Create(document);
        move->AddElement(element);
        // For the centre that went from 60 to 85, dx is 25.
        move->dx = m_currentCenters[i].x - m_startCenters[i].x;
        move->dy = m_currentCenters[i].y - m_startCenters[i].y;
        stack->Add(move, false);
        tovu::P<COperationResize> resize =
            COperationResize::Create(document, COperationResize::ElementSize);
        resize->AddElement(element);
        resize->dx = m_currentSizes[i].x - m_startPlainSizes[i].x;
        resize->dy = m_currentSizes[i].y - m_startPlainSizes[i].y;
        stack->Add(resize, false);
    }
    return stack;
}

void CDragResizeController::Cancel()
{
    RestoreStart(m_startCenters, &m_startSizes);
}

void CDragResizeController::Paint(CPaintInfo& info)
{
    for (const auto& result : m_results) {
        result->DrawGuide(info);
        result->DrawFrame(info);
    }
    // The guides are drawn again so that no frame of a later result covers them.
    for (const auto& result : m_results)
        result->DrawGuide(info);
}

int CDragResizeController::GetCursor() const
{
    return CGraphicHandle::CursorOf(m_handlePosition);
}

bool CDragResizeController::UsesDragImage() const
{
    return false;
}

wxString CDragResizeController::GetHintText() const
{
    wxString hint;
    // A key's hint disappears while that key is held, so with both down the line is empty.
    if (!IsKeyDown(WXK_ALT))
        hint += KeyHint("%ALTKEY% Align to objects", "slx.CDragResizeController.ArrangeToObjects")
            + " ";
    if (!IsKeyDown(WXK_CONTROL))
        hint +=
            KeyHint("%CONTROLKEY% Pin down at center", "slx.CDragResizeController.ResizeToCenter")
            + " ";
    return hint;
}

} // namespace slx
