// The editor's commands that turn, flip, restack, arrange and fit the selection.
#include "app/editor/CEditor.h"

#include "app/core/Enumerations.h"
#include "app/core/LocalText.h"
#include "app/document/CGraphicDocument.h"
#include "app/document/CGraphicImage.h"
#include "app/editor/operations/COperationFrontBack.h"
#include "app/editor/operations/COperationMirror.h"
#include "app/editor/operations/COperationMove.h"
#include "app/editor/operations/COperationResize.h"
#include "app/editor/operations/COperationRotate.h"
#include "app/editor/operations/COperationStack.h"

#include "framework/core/Cast.h"

#include <cmath>

namespace slx {

namespace {

/// Below this a selection has no extent to scale on an axis.
constexpr double kMinExtent = 1e-9;

// Makes a move for a single element, so that each element in a stack can have its own offset. dx
// and dy are relative to where the element is now.
tovu::P<COperationMove> MoveBy(const tovu::P<CGraphicDocument>& document, const wxString& name,
                               const tovu::P<CGraphicElement>& element, double dx, double dy)
{
    const tovu::P<COperationMove> move = COperationMove::Create(document, name);
    move->dx = dx;
    move->dy = dy;
    move->AddElement(element);
    return move;
}

} // namespace

// Turns the selection as one rigid group about the centre of its bounds: one operation rotates the
// elements, and a move for each carries its centre around the common centre. The offsets are all
// worked out before ApplyOperation, from elements not yet changed, and the stack applies them as
// one operation.
void CEditor::RotateSelection(double angle)
{
    if (selection.empty())
        return;
    const wxString name = LocalText("slx.CEditor.Rotate", "Rotate");
    const tovu::P<CGraphicDocument> doc = GetGraphicDocument();
    const tovu::P<COperationStack> stack = COperationStack::Create(doc, name);
    AddSelectionTo(stack);
    const ttm::CRect bounds = GetSelectionBounds();
    const double cx = bounds.x + bounds.width / 2;
    const double cy = bounds.y + bounds.height / 2;
    // Degrees to radians: the factor is pi / 180.
    const double a = angle * 0.017453292519943295;
    const double cosA = std::cos(a);
    const double sinA = std::sin(a);
    // The rotation is given no elements of its own; AddSelectionTo gave the selection to the
    // stack. The moves below carry one element each.
    stack->Add(COperationRotate::Create(doc, name, angle), true);
    for (const tovu::P<CGraphicElement>& element : selection) {
        const ttm::CPoint p = element->GetCenter();
        // With the common centre at (10, 10), an element centred at (20, 10) and an angle of 90,
        // the new centre is (10, 20), which makes a move of (-10, 10).
        const double x = cx + cosA * (p.x - cx) - sinA * (p.y - cy);
        const double y = cy + sinA * (p.x - cx) + cosA * (p.y - cy);
        stack->Add(MoveBy(doc, name, element, x - p.x, y - p.y), false);
    }
    if (ApplyOperation(stack)) {
        Refresh(false);
        NotifyModified();
        RepositionHandles();
    }
}

// Axis 0 flips top to bottom and axis 1 left to right; other values do nothing. Each element's
// centre is reflected across the middle of the selection's bounds and the element itself is
// mirrored, so the group flips as a whole.
void CEditor::MirrorSelection(int axis)
{
    if (selection.empty() || (axis != 0 && axis != 1))
        return;
    const wxString name = axis == 0 ? LocalText("slx.CEditor.MirrorX", "Flip vertical")
                                    : LocalText("slx.CEditor.MirrorY", "Flip horizontal");
    const double sx = axis == 0 ? 1 : -1;
    const double sy = axis == 0 ? -1 : 1;
    const ttm::CRect bounds = GetSelectionBounds();
    const double cx = bounds.x + bounds.width / 2;
    const double cy = bounds.y + bounds.height / 2;
    const tovu::P<CGraphicDocument> doc = GetGraphicDocument();
    const tovu::P<COperationStack> stack = COperationStack::Create(doc, name);
    AddSelectionTo(stack);
    for (const tovu::P<CGraphicElement>& element : selection) {
        const ttm::CPoint p = element->GetCenter();
        // For axis 0, with the middle at y 50, a centre at y 30 goes to 50 - (30 - 50) = 70, a
        // move of 40. Along x the factor is 1 and the offset comes to 0.
        stack->Add(
            MoveBy(doc, name, element, cx + sx * (p.x - cx) - p.x, cy + sy * (p.y - cy) - p.y),
            false);
        const tovu::P<COperationMirror> mirror = COperationMirror::Create(doc, name);
        // Each element toggles its own flag.
        mirror->axisStates[axis] = element->GetFlag(axis) ? 0 : 1;
        mirror->AddElement(element);
        stack->Add(mirror, false);
    }
    if (ApplyOperation(stack))
        Refresh(false);
}

// One operation takes the whole selection, so a single undo step covers it. The element list is
// told because the order of the elements has changed.
void CEditor::ChangeZOrder(bool front)
{
    if (selection.empty())
        return;
    const wxString name = front
        ? LocalText("slx.CEditor.ChangeZOrderSelectionFront", "Selection to front")
        : LocalText("slx.CEditor.ChangeZOrderSelectionBack", "Selection to back");
    const tovu::P<COperationFrontBack> operation =
        COperationFrontBack::Create(GetGraphicDocument(), name, front);
    AddSelectionTo(operation);
    if (ApplyOperation(operation)) {
        Refresh(false);
        NotifyElementListChanged();
    }
}

// Centres the selection in the target rectangle x, y, width, height, or stretches it to fill that
// rectangle, on one axis or both. A type not handled in the switch adds nothing to the stack, and
// nothing is applied.
void CEditor::Arrange(int type, double x, double y, double width, double height)
{
    if (selection.empty())
        return;
    const wxString name = LocalText("slx.CEditor.Arrange", "Arrange");
    const tovu::P<CGraphicDocument> doc = GetGraphicDocument();
    const tovu::P<COperationStack> stack = COperationStack::Create(doc, name);
    const ttm::CRect b = GetSelectionBounds();
    const bool fitX = type == ArrangeType::Fitto || type == ArrangeType::FittoHorizontal;
    const bool fitY = type == ArrangeType::Fitto || type == ArrangeType::FittoVertical;
    // An axis without extent cannot be scaled: the selection only moves along it.
    const double sx = fitX && b.width >= kMinExtent ? width / b.width : 1;
    const double sy = fitY && b.height >= kMinExtent ? height / b.height : 1;
    // Centring uses one offset for all elements, so their places relative to each other stay as
    // they are.
    const double dxCenter = x + width / 2 - (b.x + b.width / 2);
    const double dyCenter = y + height / 2 - (b.y + b.height / 2);
    bool any = false;
    for (const tovu::P<CGraphicElement>& element : selection) {
        switch (type) {
        case ArrangeType::Center:
        case ArrangeType::CenterVertical:
        case ArrangeType::CenterHorizontal:
            stack->Add(MoveBy(doc, name, element,
                              type == ArrangeType::CenterVertical ? 0 : dxCenter,
                              type == ArrangeType::CenterHorizontal ? 0 : dyCenter),
                       false);
            any = true;
            break;
        case ArrangeType::Fitto:
        case ArrangeType::FittoVertical:
        case ArrangeType::FittoHorizontal: {
            const ttm::CPoint c = element->GetCenter();
            const ttm::CPoint r = element->GetRotatedSize();
            // Distances from the bounds' left edge are scaled, then counted from x. With bounds
            // from 10 to 110 and a target from 0 to 200, sx is 2: a centre at 60 goes to 100, a
            // move of 40. When the bounds have no width, sx is 1 and the offset is just x - b.x.
            const double dx = fitX ? x + (c.x - b.x) * sx - c.x : 0;
            const double dy = fitY ? y + (c.y - b.y) * sy - c.y : 0;
            stack->Add(MoveBy(doc, name, element, dx, dy), false);
            // Bounds lie along the document's axes, so a turned element is scaled by its rotated
            // size, not by its own width and height. A rotated width of 40 with sx 2 gives a
            // resize of 40.
            const tovu::P<COperationResize> resize =
                COperationResize::Create(doc, name, COperationResize::RotatedSize);
            resize->dx = fitX ? sx * r.x - r.x : 0;
            resize->dy = fitY ? sy * r.y - r.y : 0;
            resize->AddElement(element);
            stack->Add(resize, false);
            any = true;
            break;
        }
        default:
            break;
        }
    }
    if (any && ApplyOperation(stack)) {
        NotifyElementListChanged();
        RepositionHandles();
    }
}

// Shrinks the frame of the first selected element to the proportions of its picture; the rest of
// the selection is left alone.
void CEditor::FitPlaceholderToImage()
{
    // Accelerators fire without the menu's check for an image with a picture.
    if (selection.empty())
        return;
    const tovu::P<CGraphicElement> element = selection.front();
    CGraphicImage* image = tovu::cast<CGraphicImage>(element.get());
    if (!image || !image->GetBitmap().IsOk())
        return;
    const double bw = image->GetBitmap().GetWidth();
    const double bh = image->GetBitmap().GetHeight();
    // Both sides are divisors below.
    if (bw <= 0 || bh <= 0)
        return;
    const ttm::CPoint size = element->GetSize();
    // The smaller ratio keeps the result within the present frame, so one side stays and the other
    // can only shrink. A 100 x 100 frame with a 400 x 200 bitmap gives min(0.25, 0.5) = 0.25, so
    // the frame becomes 100 x 50: dx is 0 and dy is -50. Only proportions count, so pixels and
    // document units may be mixed.
    const double m = std::min(size.x / bw, size.y / bh);
    const tovu::P<COperationResize> resize = COperationResize::Create(
        GetGraphicDocument(),
        LocalText("slx.CEdit.PlaceholderFitToImage", "Fit placeholder to image"),
        COperationResize::ElementSize);
    resize->dx = bw * m - size.x;
    resize->dy = bh * m - size.y;
    resize->AddElement(element);
    if (ApplyOperation(resize)) {
        Refresh(false);
        NotifyModified();
        RepositionHandles();
    }
}

} // namespace slx
