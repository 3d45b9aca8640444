/*
 * Builds an anti-aliased effect context over the real target of another context. The graphics
 * context is made first and held in the first base class, since bases are constructed in
 * declaration order and CEffectDC needs a finished object to wrap. The source's effects are taken
 * over last.
 */
#include "app/paint/CEffectGCDC.h"

#include "framework/core/CErrors.h"
#include "framework/core/String.h"

#include <wx/dcclient.h>
#include <wx/dcgraph.h>
#include <wx/dcmemory.h>
#include <wx/dcprint.h>

namespace slx {

namespace {

/// A graphics context can only be made on these three kinds of context.
std::unique_ptr<wxGCDC> MakeGCDC(wxDC& source)
{
    auto* effects = dynamic_cast<CEffectDC*>(&source);
    wxDC& target = effects ? effects->GetTarget() : source;
    // wxGCDC has a separate constructor for each of these types, so the target's dynamic type has
    // to pick the overload.
    if (auto* memory = dynamic_cast<wxMemoryDC*>(&target))
        return std::make_unique<wxGCDC>(*memory);
    if (auto* window = dynamic_cast<wxWindowDC*>(&target))
        return std::make_unique<wxGCDC>(*window);
    if (auto* printer = dynamic_cast<wxPrinterDC*>(&target))
        return std::make_unique<wxGCDC>(*printer);
    throw tovu::CInvalidArgError(tovu::latin1Literal("CEffectGCDC"), tovu::latin1Literal("source"));
}

} // namespace

CEffectGCDC::CEffectGCDC(wxDC& source) : GCDCHolder{MakeGCDC(source)}, CEffectDC(*gcdc)
{
    TakeOverEffects(source);
}

CEffectGCDC::~CEffectGCDC() = default;

} // namespace slx
