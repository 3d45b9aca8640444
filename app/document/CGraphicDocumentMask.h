// The elements that decide where a design is visible in a view: where they paint white the
// design shows, elsewhere what was on the device before stays.
#pragma once

#include "app/document/CGraphicContainer.h"
#include "app/document/CRect.h"

#include "framework/core/P.h"

#include <wx/bitmap.h>

namespace slx {

class CPaintInfo;

class CGraphicDocumentMask : public CGraphicContainer
{
public:
    static tovu::P<CGraphicDocumentMask> Create();

    /// Drops the cached mask bitmap.
    void OnGraphicChanged(CGraphicBase* graphic) override;

    /// A bitmap of the device size whose mask lets through only where the elements painted
    /// white; kept while the elements, the device size and the device rectangle of their
    /// bounds (within 0.1 pixel) stay. Invalid for a device smaller than one pixel.
    const wxBitmap& GetMaskBitmap(const CPaintInfo& info);
    /// Paints `document` into the paint info's context through the mask; without mask
    /// elements the document paints directly. On a memory context the design is painted
    /// into the mask bitmap through the context's effects; printouts and other contexts are
    /// clipped with the filled shapes the mask elements draw, so print output stays vector.
    void PaintMasked(CPaintInfo& info, CGraphicContainer& document);

protected:
    CGraphicDocumentMask() = default;
    ~CGraphicDocumentMask() override = default;

private:
    wxBitmap m_maskBitmap;
    ttm::CRect m_cachedDeviceRect;
};

} // namespace slx
