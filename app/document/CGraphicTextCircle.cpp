/*
 * Draws a text around a circle by laying it out as ordinary runs and letting CEffectGCDC place
 * them along the arc at drawing time. Paint makes sure the buffer exists, paintCircularText
 * measures and draws it, and the editor frame goes on last. The diameter comes from the width
 * alone, which relies on SetSize keeping both sides equal.
 */
#include "app/document/CGraphicTextCircle.h"

#include "app/document/GraphicType.h"
#include "app/document/RichTextLayout.h"

#include "app/core/LocalText.h"
#include "app/core/NumberFormatting.h"
#include "app/paint/CEffectGCDC.h"
#include "app/paint/CPaintInfo.h"

#include "framework/core/String.h"

#include <wx/dc.h>
#include <wx/richtext/richtextbuffer.h>

#include <cmath>

namespace slx {
namespace {

constexpr double kCircleRadiansPerDegree = 0.017453292519943295;
/// Sides closer than this count as equal.
constexpr double kSquareTolerance = 0.0001;
/// The runs are only measured: a box large enough for any line.
constexpr int kLayoutBox = 10000;

} // namespace

tovu::P<CGraphicTextCircle> CGraphicTextCircle::Create()
{
    return tovu::adopt(new CGraphicTextCircle());
}

CGraphicTextCircle::CGraphicTextCircle() = default;

CGraphicTextCircle::~CGraphicTextCircle() = default;

void CGraphicTextCircle::SetSize(double width, double height)
{
    if (std::abs(width - height) >= kSquareTolerance) {
        // From 40 x 40 to 40 x 60 the width is unchanged, so the result is 60 x 60; to 50 x 60
        // both sides change and the width wins with 50 x 50.
        if (std::abs(width - m_size.x) < kSquareTolerance)
            width = height;
        else
            height = width;
    }
    CGraphicText::SetSize(width, height);
}

int CGraphicTextCircle::GetType() const
{
    return GraphicType::TextCircle;
}

void CGraphicTextCircle::Paint(CPaintInfo& info)
{
    const ttm::CRect device = GetDeviceRect(info.matrix);
    // This call also builds m_buffer from the stored XML, and paintCircularText dereferences it
    // without a check.
    if (GetRichTextBuffer())
        paintCircularText(info, device);
    info.dc->SetBrush(*wxTRANSPARENT_BRUSH);
    if (IsEditorMode(info))
        PaintEditorFrame(info, device,
                         LocalText("slx.GraphicTextCircle.ClickToEdit", "Double click to edit!"));
}

void CGraphicTextCircle::paintCircularText(CPaintInfo& info, const ttm::CRect& device)
{
    const wxRealPoint k = GetPixelsPerMillimetre(*info.dc);
    const int diameter = ToIntSaturated(m_size.x * k.x);

    CEffectGCDC effects(*info.dc);
    if (!IsColoured())
        effects.SetGreyscale(true);
    UseAntialiasedText(effects);
    // Not turned: the rotation moves where the text starts instead.
    effects.SetTransformMatrix(GetLayoutMatrix(info, device, k, 0, 0, 0));
    // Laid out before circular mode is switched on below; the box does not depend on the element's
    // size.
    if (m_shown.NeedsLayout(*m_buffer, kLayoutBox, kLayoutBox))
        m_shown.Layout(*m_buffer, effects, kLayoutBox, kLayoutBox);
    effects.SetCircularText(true);
    effects.SetCircleCenter(0, 0);
    // Rotation 0 gives -90 degrees, about -1.571 radians.
    effects.SetCircleAngle((m_rotation - 90) * kCircleRadiansPerDegree);
    // Integer division: a diameter of 101 pixels gives a radius of 50.
    effects.SetCircleRadius(diameter / 2);
    m_shown.Draw(*m_buffer, effects, kLayoutBox, kLayoutBox);
    effects.SetUserScale(1, 1);
}

} // namespace slx
