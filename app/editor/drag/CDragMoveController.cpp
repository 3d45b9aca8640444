/*
 * Moves the dragged elements live and keeps one move operation in step with them. Begin saves the
 * start bounds and centres; every Drag works out the whole offset from that start, optionally
 * corrected by a snap, writes it into the operation and sets the centres from it. GetOperation
 * then hands out that same operation, while Cancel goes back to the saved centres. Paint shows the
 * locks found by the latest step, so Drag must refresh or clear m_results each time.
 */
#include "app/editor/drag/CDragMoveController.h"

#include "app/editor/drag/DragInfoType.h"

#include "app/core/LocalText.h"
#include "app/paint/CPaintInfo.h"
#include "app/paint/DevicePixels.h"

#include "framework/core/String.h"

#include <wx/cursor.h>
#include <wx/dc.h>
#include <wx/pen.h>

#include <cmath>
#include <optional>

namespace slx {

namespace {

/// Steps closer than this many device pixels count as slow movement, which may snap.
constexpr double kSlowDistance = 4;

} // namespace

CDragMoveController::CDragMoveController(const tovu::P<CDragInfos>& dragInfos, int startX,
                                         int startY, const ttm::CMatrix& startMatrix)
    : CDragController(dragInfos, startX, startY, startMatrix)
{
    // The operation takes its document and elements here, so the infos must be complete before the
    // controller is created.
    m_operation = COperationMove::Create(dragInfos->GetDocument(),
                                         LocalText("slx.CDragMoveController.Move", "Move"));
    for (const auto& element : dragInfos->GetElements())
        m_operation->AddElement(element);
}

CDragMoveController::~CDragMoveController() = default;

tovu::P<CDragMoveController> CDragMoveController::Create(const tovu::P<CDragInfos>& dragInfos,
                                                         int startX, int startY,
                                                         const ttm::CMatrix& startMatrix)
{
    return tovu::adopt(new CDragMoveController(dragInfos, startX, startY, startMatrix));
}

void CDragMoveController::Begin()
{
    m_startBounds = m_dragInfos->GetBounds();
    m_startCenters.clear();
    for (const auto& element : m_dragInfos->GetElements())
        m_startCenters.push_back(element->GetCenter());
}

bool CDragMoveController::Drag(int x, int y, const ttm::CMatrix& viewMatrix)
{
    ttm::CPoint start;
    ttm::CPoint mouse;
    ToDocument(viewMatrix, x, y, start, mouse);

    // The 1 under the root tightens the limit a little: a step of (3, 2) pixels gives sqrt(14) =
    // 3.74 and is slow, while (4, 0) gives sqrt(17) = 4.12 and is not. The first step is measured
    // from (0, 0).
    const bool slow = std::sqrt((x - m_lastMouseX) * (x - m_lastMouseX)
                                + (y - m_lastMouseY) * (y - m_lastMouseY) + 1)
        < kSlowDistance;
    m_lastMouseX = x;
    m_lastMouseY = y;

    // The snap is tested on the unsnapped rectangle, so a lock lets go as soon as the mouse itself
    // has moved out of range.
    const ttm::CRect moved(m_startBounds.x + mouse.x - start.x, m_startBounds.y + mouse.y - start.y,
                           m_startBounds.width, m_startBounds.height);
    int mask = 0;
    // Ctrl is asked first and wins over Alt when both are held. A fast step leaves the mask 0,
    // which also drops the locks of the step before.
    if (slow && IsKeyDown(WXK_CONTROL))
        mask = IsKeyDown(WXK_SHIFT) ? AllCenters : RegionCenters;
    else if (slow && IsKeyDown(WXK_ALT))
        mask = AllEdges;

    double offsetX = 0;
    double offsetY = 0;
    bool snapped = false;
    if (mask != 0)
        snapped = m_dragInfos->SnapMove(m_results, mask, offsetX, offsetY, moved.x, moved.y,
                                        moved.width, moved.height, GetSnapDistance());
    else
        m_results.clear();
    // An axis without a lock has offset 0 and follows the mouse. With start.x 10, mouse.x 30 and a
    // lock 1.5 further on, dx becomes 21.5.
    const ttm::CPoint target = snapped ? ttm::CPoint(mouse.x + offsetX, mouse.y + offsetY) : mouse;
    m_operation->dx = target.x - start.x;
    m_operation->dy = target.y - start.y;

    const tovu::P<CGraphicDocument> document = m_dragInfos->GetDocument();
    // The infos must have a document, as it is dereferenced here. The bracket lives until the
    // function returns and so spans all the SetCenter calls.
    UpdateBracket bracket(*document);
    const auto& elements = m_dragInfos->GetElements();
    // Centres are set from the saved start and not from the current position, so steps don't add
    // up and rounding can't accumulate.
    for (std::size_t i = 0; i < elements.size() && i < m_startCenters.size(); ++i)
        elements[i]->SetCenter(m_startCenters[i].x + m_operation->dx,
                               m_startCenters[i].y + m_operation->dy);
    return true;
}

tovu::P<COperation> CDragMoveController::GetOperation()
{
    // The axes are tested separately, so a shift of (0.008, 0.009) gives null; the editor then
    // calls Cancel, which takes back even that small shift.
    if (std::fabs(m_operation->dx) > 0.01 || std::fabs(m_operation->dy) > 0.01)
        return m_operation;
    return nullptr;
}

void CDragMoveController::Cancel()
{
    RestoreStart(m_startCenters);
}

void CDragMoveController::Paint(CPaintInfo& info)
{
    for (const auto& result : m_results) {
        result->DrawGuide(info);
        result->DrawFrame(info);
    }
    if (IsKeyDown(WXK_CONTROL))
        DrawCenterLines(info);
}

void CDragMoveController::DrawCenterLines(CPaintInfo& info)
{
    const tovu::P<CGraphicDocument> document = m_dragInfos->GetDocument();
    const ttm::CRect area = info.matrix.transformRect(document->GetBounds());
    const std::optional<wxPoint> areaStart =
        ToDevicePoint(ttm::CPoint(area.x, area.y), PixelRounding::TowardZero);
    const std::optional<wxPoint> areaEnd =
        ToDevicePoint(ttm::CPoint(area.right(), area.bottom()), PixelRounding::TowardZero);
    // Without device coordinates for both corners the lines have no ends, so none are drawn.
    if (!areaStart || !areaEnd)
        return;
    const bool shift = IsKeyDown(WXK_SHIFT);
    const wxPen regionPen(wxColour(255, 0, 0), 1, wxPENSTYLE_DOT);
    const wxPen elementPen(wxColour(200, 200, 200), 1, wxPENSTYLE_DOT);
    // The count collects the candidates if no snap has done so yet, so Ctrl shows the lines even
    // during fast movement.
    for (int i = 0; i < m_dragInfos->GetCandidateCount(); ++i) {
        const tovu::P<CDragInfo> candidate = m_dragInfos->GetCandidate(i);
        const bool region = (candidate->type & RegionCenters) != 0;
        // Element centres need Shift here just as they do in the mask of Drag, so the lines shown
        // are those that can lock.
        const bool element = shift && (candidate->type & (ObjectCenterX | ObjectCenterY)) != 0;
        if (!region && !element)
            continue;
        const std::optional<wxPoint> p = ToDevicePoint(
            info.matrix, candidate->position.x, candidate->position.y, PixelRounding::TowardZero);
        if (!p)
            continue;
        info.dc->SetPen(region ? regionPen : elementPen);
        // An x candidate fixes a horizontal position, so its line runs vertically over the
        // document's full height.
        if (IsXType(candidate->type))
            info.dc->DrawLine(p->x, areaStart->y, p->x, areaEnd->y);
        else
            info.dc->DrawLine(areaStart->x, p->y, areaEnd->x, p->y);
    }
}

int CDragMoveController::GetCursor() const
{
    return wxCURSOR_HAND;
}

bool CDragMoveController::UsesDragImage() const
{
    return true;
}

wxString CDragMoveController::GetHintText() const
{
    const bool control = IsKeyDown(WXK_CONTROL);
    if (!IsKeyDown(WXK_ALT) && !control)
        return KeyHint("%ALTKEY% Align to objects", "slx.CDragMoveController.ArrangetoObjects")
            + " "
            + KeyHint("%CONTROLKEY% Align to page center",
                      "slx.CDragMoveController.ArrangetoCenter");
    // Alt without Ctrl, or Ctrl together with Shift, falls through to an empty hint.
    if (control && !IsKeyDown(WXK_SHIFT))
        return KeyHint("%SHIFTKEY% Also align to object centers",
                       "slx.CDragMoveController.ArrangeToElementCenters");
    return {};
}

} // namespace slx
