// An anti-aliased effect drawing context on the target of another drawing context.
#pragma once

#include "app/paint/CEffectDC.h"

#include <memory>

class wxGCDC;

namespace slx {

namespace detail {
struct GCDCHolder
{
    std::unique_ptr<wxGCDC> gcdc;
};
} // namespace detail

/// Draws through a graphics context made on `source` (or, for an effect context, on its
/// target) and takes over the source's mask mode, fixed pen and fixed brush. Its clipping
/// clears every clip of the target's cairo context; a mask's that must hold there is put back
/// (RestoreShapeClips).
/// Throws tovu::CInvalidArgError when the target is no memory, window or printer context.
class CEffectGCDC : private detail::GCDCHolder, public CEffectDC
{
public:
    explicit CEffectGCDC(wxDC& source);
    ~CEffectGCDC() override;
};

} // namespace slx
