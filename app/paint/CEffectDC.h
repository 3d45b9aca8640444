// A drawing context that paints through another one with mask, grey and fixed pen and brush.
#pragma once

#include "app/paint/IEffectDC.h"

#include <wx/dc.h>

namespace slx {

class CEffectDCImpl;

/// Where circular text ends: the next character continues from here.
struct CircularTextEnd
{
    double radius;
    double angle;    ///< radians, clockwise from the positive x axis
    double progress; ///< radians run through on the current turn
};

/// Every call goes to the target context; pens, brushes, text colours and bitmaps pass through
/// the effects first, so painters that know nothing of the effects are subject to them too.
/// Clearing the clip keeps that of a mask painted through without a group (RestoreShapeClips).
/// The target must outlive this context.
class CEffectDC : public wxDC, public IEffectDC
{
public:
    explicit CEffectDC(wxDC& target);

    wxDC& GetTarget() const;

    bool HasFixedBrush() const override;
    bool HasFixedPen() const override;
    void SetFixedBrush(const wxBrush* brush) override;
    const wxBrush& GetBrush() const override;
    void SetFixedPen(const wxPen* pen) override;
    const wxPen& GetPen() const override;
    void SetMaskMode(bool on) override;
    bool IsMaskMode() const override;

    /// Later colours become grey; what is already set keeps its colour.
    void SetGreyscale(bool on);
    bool IsGreyscale() const;

    /// While on, a font is applied only when its face name differs from the last one applied.
    void SetFontTracking(bool on);
    bool IsFontTracking() const;

    /// While on, DrawText ignores its position and continues along the circle.
    void SetCircularText(bool on);
    bool IsCircularText() const;
    void SetCircleAngle(double radians);
    double GetCircleAngle() const;
    /// In device pixels.
    void SetCircleRadius(double radius);
    double GetCircleRadius() const;
    void SetCircleCenter(double x, double y);
    wxRealPoint GetCircleCenter() const;

    /// Draws `text` clockwise along the circle around (x, y), spiralling inward by one line
    /// each time a turn nearly closes; stops when the radius falls below one pixel.
    CircularTextEnd DrawTextOnCircle(const wxString& text, int x, int y, double radius,
                                     double angle, double progress = 0);

    /// `text` nine times in `outline` around (x, y), then once in `colour` at (x, y).
    void DrawOutlinedText(const wxString& text, int x, int y, const wxColour& colour,
                          const wxColour& outline);

    /// Mask mode and the fixed pen and brush of `source`, when it is an effect context.
    void TakeOverEffects(wxDC& source);

private:
    CEffectDCImpl& Effects() const;
};

/// The context that `dc` paints into in the end: `dc` itself or the target under its
/// effect contexts.
wxDC& GetPaintingTarget(wxDC& dc);

} // namespace slx
