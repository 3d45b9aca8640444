// An anti-aliased effect drawing context on the target of another drawing context.
#pragma once

#include "app/paint/CEffectDC.h"

#include <memory>

class wxGCDC;
typedef struct _cairo cairo_t;

namespace slx {

namespace detail {
/// A group on the target's cairo context while a graphics context lives on it, where its
/// clearing of the clip would undo a clip it must keep (ClipResetsNeedGroup).
class ClipResetGroup
{
public:
    explicit ClipResetGroup(wxDC& source);
    ~ClipResetGroup();
    ClipResetGroup(const ClipResetGroup&) = delete;
    ClipResetGroup& operator=(const ClipResetGroup&) = delete;

private:
    cairo_t* m_cr = nullptr;
};

struct GCDCHolder
{
    std::unique_ptr<wxGCDC> gcdc;
};
} // namespace detail

/// Draws through a graphics context made on `source` (or, for an effect context, on its
/// target) and takes over the source's mask mode, fixed pen and fixed brush. Its clipping
/// clears every clip of the target's cairo context: where one must hold (a mask's on a
/// surface that rewrites groups: ClipResetsNeedGroup), it draws into a group that is painted
/// under that clip when it ends.
/// Throws tovu::CInvalidArgError when the target is no memory, window or printer context.
class CEffectGCDC : private detail::ClipResetGroup, private detail::GCDCHolder, public CEffectDC
{
public:
    explicit CEffectGCDC(wxDC& source);
    ~CEffectGCDC() override;
};

} // namespace slx
