// A drawing context that paints through another one with mask, grey and fixed pen and brush.
#pragma once

#include "app/paint/IEffectDC.h"

#include <wx/dc.h>

namespace slx {

class CEffectDCImpl;

/// Every call goes to the target context; pens, brushes, text colours and bitmaps pass through
/// the effects first, so painters that know nothing of the effects are subject to them too.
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

private:
    CEffectDCImpl& Effects() const;
};

} // namespace slx
