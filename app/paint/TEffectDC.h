// Effect drawing contexts by the kind of context they draw into.
#pragma once

#include "app/paint/CEffectDC.h"
#include "app/paint/CEffectGCDC.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>

class wxGCDC;

namespace slx {

/// The effect state and operations every effect context offers.
template <class DC = wxMemoryDC, class Target = wxBitmap&>
using TEffectDCBase = CEffectDC;

template <class DC, class Target>
class TEffectDC;

namespace detail {
struct MemoryDCHolder
{
    explicit MemoryDCHolder(wxBitmap& bitmap) : memory(bitmap) {}
    wxMemoryDC memory;
};
} // namespace detail

/// A memory context with `bitmap` selected, drawing through the effects; the bitmap is
/// released when the context goes. A plain bitmap brings no effect state to take over.
template <>
class TEffectDC<wxMemoryDC, wxBitmap&> : private detail::MemoryDCHolder, public CEffectDC
{
public:
    explicit TEffectDC(wxBitmap& bitmap) : MemoryDCHolder(bitmap), CEffectDC(memory) {}
    ~TEffectDC() override { memory.SelectObject(wxNullBitmap); }

    wxMemoryDC& GetMemoryDC() { return memory; }
};

/// An anti-aliased effect context drawing into `memory` (into its target when `memory` is
/// an effect context, whose mask mode and fixed pen and brush it takes over).
template <>
class TEffectDC<wxGCDC, wxMemoryDC> : public CEffectGCDC
{
public:
    explicit TEffectDC(wxMemoryDC& memory) : CEffectGCDC(memory) {}
    explicit TEffectDC(TEffectDC<wxMemoryDC, wxBitmap&>& memory) : CEffectGCDC(memory) {}
};

} // namespace slx
