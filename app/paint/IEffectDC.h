// Effects that painting code asks a drawing context for through dynamic_cast.
#pragma once

#include <wx/brush.h>
#include <wx/pen.h>

namespace slx {

class IEffectDC
{
public:
    virtual ~IEffectDC() = default;

    virtual bool HasFixedBrush() const = 0;
    virtual bool HasFixedPen() const = 0;
    /// A non-null brush is applied unchanged and later brush changes are ignored; null releases it.
    virtual void SetFixedBrush(const wxBrush* brush) = 0;
    virtual const wxBrush& GetBrush() const = 0;
    /// As SetFixedBrush, for the pen.
    virtual void SetFixedPen(const wxPen* pen) = 0;
    virtual const wxPen& GetPen() const = 0;
    /// Switching on sets white text, a solid white brush and a solid white pen of width 1,
    /// except where a brush or pen is fixed.
    virtual void SetMaskMode(bool on) = 0;
    virtual bool IsMaskMode() const = 0;
};

} // namespace slx
