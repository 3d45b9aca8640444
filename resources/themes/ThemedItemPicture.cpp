/*
 * Paints a theme's designs into images in memory, on white. PaintThemedItem does one item: it
 * looks up the theme's design for a format, applies it to a new item with the given content and
 * paints that item's document through the format's background shape. PaintThumbnail calls it for a
 * front and a disc at one common scale, lays both on an oversized sheet and shrinks that at the
 * end. The formats take over the theme's sizes first, because the scale and the bitmap sizes are
 * worked out from them.
 */
#include "resources/themes/ThemedItemPicture.h"

#include "app/document/CContentItem.h"
#include "app/document/CGraphicDocument.h"
#include "app/document/CGraphicDocumentMask.h"
#include "app/document/CItem.h"
#include "app/document/CThemeManager.h"

#include "app/core/Enumerations.h"
#include "app/paint/CPaintInfo.h"

#include <wx/dcmemory.h>
#include <wx/graphics.h>

#include <algorithm>
#include <cmath>

namespace slx::themes {

namespace {

/// Supersampling of the thumbnail: painted this many times larger, then scaled down.
constexpr int kThumbnailSupersampling = 4;

} // namespace

tovu::P<CContent> SampleContent()
{
    struct Track
    {
        const char* title;
        double seconds;
    };
    static const Track kTracks[] = {
        {"Morning Tide", 212},   {"Lanterns", 187},         {"Salt and Silver", 254},
        {"The Long Pier", 301},  {"Gulls over Water", 176}, {"Northern Light", 239},
        {"Driftwood", 198},      {"Paper Boats", 223},      {"Evening Bells", 267},
        {"Low Tide Waltz", 245}, {"Harbour Lights", 318},   {"Home Again", 204},
    };
    const tovu::P<CContent> content = CContent::Create();
    content->title = "Harbour Lights";
    content->subtitle = "Live at the Pier";
    for (const Track& track : kTracks) {
        const tovu::P<CContentItem> item = CContentItem::Create();
        item->title = track.title;
        item->hasTitle = true;
        item->duration = track.seconds;
        item->hasDuration = true;
        content->AddItem(item);
    }
    return content;
}

wxImage PaintThemedItem(const tovu::P<CTheme>& theme, const tovu::P<CSheetItemFormat>& format,
                        const CContent& content, double pixelsPerMm, bool folds)
{
    const tovu::P<CThemeItem> themeItem = theme->FindItem(*format);
    if (!themeItem)
        return wxImage();
    const tovu::P<CItem> item = CItem::Create();
    item->SetItemFormat(format);
    item->ApplyTheme(content, *themeItem, theme);

    const double overlap = format->backgroundOverlap;
    // The overlap is added on both sides before scaling, and a started pixel counts as a whole
    // one. A width of 120 mm with an overlap of 3 mm at 4 pixels per mm gives (120 + 6) * 4 = 504
    // pixels.
    const int width = static_cast<int>(std::ceil((format->width + 2 * overlap) * pixelsPerMm));
    const int height = static_cast<int>(std::ceil((format->height + 2 * overlap) * pixelsPerMm));
    wxBitmap bitmap(width, height, 24);
    {
        // The block ends the DC's life before ConvertToImage reads the bitmap, which must not be
        // selected into a DC by then.
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        CPaintInfo info;
        info.dc = &dc;
        info.matrix = ttm::CMatrix::scaling(pixelsPerMm, pixelsPerMm)
            * ttm::CMatrix::translation(ttm::CPoint(overlap, overlap));
        info.deviceRect = ttm::CRect(0, 0, width, height);
        info.paintMode = PaintModePrintPreview;
        const tovu::P<CGraphicDocumentMask> mask = CGraphicDocumentMask::Create();
        // The mask holds the background shape, so what the design paints outside it is cut off and
        // the bitmap stays white there.
        format->CreateBackgroundShape(*mask, 0);
        mask->PaintMasked(info, *item->GetDocument());
        if (folds) {
            // Painted after the masked design and without the mask, so the lines lie on top and
            // are not cut at the shape's edge.
            const tovu::P<CGraphicDocument> outline = CGraphicDocument::Create();
            format->CreateOutlineShape(*outline, 0);
            outline->Paint(info);
        }
    }
    return bitmap.ConvertToImage();
}

wxBitmap PaintThumbnail(const tovu::P<CTheme>& theme)
{
    const int width = CThemeManager::kThumbnailWidth * kThumbnailSupersampling;
    const int height = CThemeManager::kThumbnailHeight * kThumbnailSupersampling;
    const tovu::P<CContent> content = SampleContent();
    const tovu::P<CSheetItemFormat> front = CSheetItemFormat::NewInstance(ItemType::JewelCaseFront);
    const tovu::P<CSheetItemFormat> disc = CSheetItemFormat::NewInstance(ItemType::Disc);
    for (const tovu::P<CSheetItemFormat>& format : {front, disc}) {
        // The theme's own geometry of the kind.
        if (const tovu::P<CThemeItem> own = theme->FindItem(*format)) {
            // The list holds pointers to the same two formats, so these changes reach front and
            // disc below. Where the theme has no design for a kind, the sizes from NewInstance
            // stay.
            format->width = own->GetFormat()->width;
            format->height = own->GetFormat()->height;
            format->innerDiameter = own->GetFormat()->innerDiameter;
        }
    }
    // Pixels per mm that make the front's height fill the sheet: 480 pixels for 120 mm give 4. The
    // disc uses the same scale, which keeps the two in true proportion.
    const double frontScale = height / front->height;
    const wxImage frontPicture = PaintThemedItem(theme, front, *content, frontScale, false);
    const wxImage discPicture = PaintThemedItem(theme, disc, *content, frontScale, false);

    wxImage sheet(width, height);
    sheet.SetRGB(wxRect(0, 0, width, height), 255, 255, 255);
    // The disc peeks out from behind the front, to its right.
    const int discLeft = width - discPicture.GetWidth();
    sheet.Paste(discPicture, discLeft, (height - discPicture.GetHeight()) / 2);
    {
        // What is drawn reaches the image at the latest when the context is destroyed, so the
        // block has to end before the front is pasted.
        const std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(sheet));
        const double shadow = frontPicture.GetWidth();
        wxGraphicsGradientStops stops(wxColour(0, 0, 0, 90), wxColour(0, 0, 0, 0));
        gc->SetPen(*wxTRANSPARENT_PEN);
        // A shadow that starts at the front's right edge and fades from alpha 90 to nothing over
        // 14 pixels, which is 3.5 pixels in the finished thumbnail.
        gc->SetBrush(gc->CreateLinearGradientBrush(shadow, 0, shadow + 14, 0, stops));
        gc->DrawRectangle(shadow, 0, 14, height);
    }
    // The disc's hole and the white around it stay white; the front covers the rest.
    sheet.Paste(frontPicture, 0, 0);
    return wxBitmap(sheet.Scale(CThemeManager::kThumbnailWidth, CThemeManager::kThumbnailHeight,
                                wxIMAGE_QUALITY_HIGH));
}

} // namespace slx::themes
