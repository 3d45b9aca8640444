/*
 * Shows a design only where the mask elements paint white. PaintMasked paints directly when there
 * are no elements, clips to recorded shapes for printouts and contexts without readable pixels,
 * and otherwise goes through an offscreen bitmap. GetMaskBitmap builds that bitmap and caches it
 * together with the device rectangle it was made for; OnGraphicChanged drops it.
 */
#include "app/document/CGraphicDocumentMask.h"

#include "app/paint/CPaintInfo.h"
#include "app/paint/CRecordingDC.h"
#include "app/paint/DevicePixels.h"
#include "app/paint/ShapeClip.h"
#include "app/paint/TEffectDC.h"

#include <wx/dcmemory.h>
#include <wx/image.h>

#include <optional>

namespace slx {
namespace {

constexpr double kDeviceRectTolerance = 0.1;

/// The device size in whole pixels; empty when smaller than one pixel or not convertible.
std::optional<wxSize> deviceSize(const CPaintInfo& info)
{
    const std::optional<int> width =
        ToDevicePixel(info.deviceRect.width, PixelRounding::TowardZero);
    const std::optional<int> height =
        ToDevicePixel(info.deviceRect.height, PixelRounding::TowardZero);
    // Sizes are cut toward zero, so a device 0.9 pixels wide counts as 0 and yields no size.
    if (!width || !height || *width < 1 || *height < 1)
        return std::nullopt;
    return wxSize(*width, *height);
}

} // namespace

tovu::P<CGraphicDocumentMask> CGraphicDocumentMask::Create()
{
    return tovu::adopt(new CGraphicDocumentMask());
}

void CGraphicDocumentMask::OnGraphicChanged(CGraphicBase* graphic)
{
    CGraphicContainer::OnGraphicChanged(graphic);
    m_maskBitmap = wxBitmap();
}

const wxBitmap& CGraphicDocumentMask::GetMaskBitmap(const CPaintInfo& info)
{
    const std::optional<wxSize> size = deviceSize(info);
    if (!size) {
        m_maskBitmap = wxBitmap();
        return m_maskBitmap;
    }
    // The bounds are part of the cache key, so they have to be current before they are mapped.
    if (!m_boundsValid)
        UpdateBounds();
    const ttm::CRect deviceRect = info.matrix.transformRect(m_boundingBox).roundOut();
    if (m_maskBitmap.IsOk() && m_maskBitmap.GetSize() == *size
        && m_cachedDeviceRect.equals(deviceRect, kDeviceRectTolerance))
        return m_maskBitmap;

    m_cachedDeviceRect = deviceRect;
    wxBitmap painted(*size, 24);
    {
        // The context ends with this block, so the bitmap is no longer selected into it when its
        // pixels are read.
        wxMemoryDC dc(painted);
        dc.SetBackground(*wxBLACK_BRUSH);
        dc.Clear();
        CPaintInfo maskInfo(&dc, info, info.owner);
        for (int i = 0; i < GetCount(); ++i)
            GetElement(i)->Paint(maskInfo);
    }
    // White is the visible area, every other colour is cut away.
    wxImage image = painted.ConvertToImage();
    unsigned char* pixel = image.GetData();
    const long count = static_cast<long>(size->GetWidth()) * size->GetHeight();
    for (long i = 0; i < count; ++i, pixel += 3) {
        // Only exact white counts: an edge pixel smoothed to 254 turns black and is cut away.
        const bool white = pixel[0] == 255 && pixel[1] == 255 && pixel[2] == 255;
        pixel[0] = pixel[1] = pixel[2] = white ? 255 : 0;
    }
    m_maskBitmap = wxBitmap(*size, 24);
    // The bitmap takes ownership of the mask, in which black marks the transparent pixels.
    m_maskBitmap.SetMask(new wxMask(wxBitmap(image), *wxBLACK));
    return m_maskBitmap;
}

void CGraphicDocumentMask::PaintMasked(CPaintInfo& info, CGraphicContainer& document)
{
    if (GetCount() == 0) {
        document.Paint(info);
        return;
    }
    // Pixels can be read back only from memory contexts; printers must stay vector anyway.
    auto* memory = dynamic_cast<wxMemoryDC*>(&GetPaintingTarget(*info.dc));
    if (info.printing || !memory) {
        CRecordingDC shapes(*info.dc);
        CPaintInfo shapesInfo(&shapes, info, info.owner);
        for (int i = 0; i < GetCount(); ++i)
            GetElement(i)->Paint(shapesInfo);
        PaintClippedToShapes(*info.dc, shapes.GetDraws(), [&] { document.Paint(info); });
        return;
    }

    wxBitmap bitmap = GetMaskBitmap(info);
    if (!bitmap.IsOk())
        return;
    {
        // This context too must be gone before the bitmap is drawn, as a bitmap should not be
        // drawn while selected into another context.
        TEffectDC<wxMemoryDC, wxBitmap&> offscreen(bitmap);
        // What the device shows now is copied in first, so parts the document leaves unpainted
        // keep it. Only the mask is reused from one paint to the next; the pixels are replaced
        // each time.
        offscreen.Blit(0, 0, bitmap.GetWidth(), bitmap.GetHeight(), memory, 0, 0, wxCOPY, false);
        offscreen.TakeOverEffects(*info.dc);
        if (auto* effects = dynamic_cast<CEffectDC*>(info.dc))
            offscreen.SetGreyscale(effects->IsGreyscale());
        CPaintInfo bitmapInfo(&offscreen, info, &document);
        document.Paint(bitmapInfo);
    }
    // The effects are in the bitmap already: it goes straight onto the memory context.
    memory->DrawBitmap(bitmap, 0, 0, true);
}

} // namespace slx
