#include "app/document/CGraphicImage.h"

#include "app/document/CPictureTally.h"
#include "app/document/CReadBudget.h"
#include "app/document/CZipCatalogue.h"
#include "app/document/CZipResources.h"
#include "app/document/GraphicType.h"
#include "app/document/pictures/KeptPicture.h"
#include "app/document/pictures/PictureDoor.h"
#include "app/document/pictures/ScaledPicture.h"

#include "app/core/CSkinManager.h"
#include "app/core/CWXError.h"
#include "app/core/LocalText.h"
#include "app/core/NumberFormatting.h"
#include "app/core/TextPlaceholders.h"
#include "app/paint/CPaintInfo.h"
#include "app/paint/DevicePixels.h"
#include "app/paint/CEffectDC.h"
#include "app/paint/DrawingUtilities.h"
#include "app/paint/PrintedPicture.h"
#include "app/paint/ReducedPicture.h"

#include "framework/core/String.h"

#include <wx/dc.h>
#include <wx/image.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>

namespace slx {
namespace {

constexpr double kRotationEpsilon = 0.001;
/// Device pixels a millimetre of a design page at 96 dpi and 100%.
constexpr double kPagePixelsPerMm = 96 / 25.4;
/// Alpha levels below this let hit tests through.
constexpr int kOpaqueAlpha = 100;
constexpr unsigned kFrameColour = 6;
constexpr unsigned kHoveredFrameColour = 7;
/// The skin picture above the hint of an empty element.
const char* const kHintPicture = "22x22_ClickImage.png";

/// The picture's pixels for a place of `across` x `down` page pixels, turned by `turns`
/// quarters there, both finite and at least 1: as KeptPicture::DecodeToCover gives them for
/// the place in the picture's own orientation.
wxImage printedPixels(const KeptPicture& picture, int turns, double across, double down)
{
    const auto side = [](double pixels) {
        return static_cast<int>(std::clamp(std::ceil(pixels), 1.0, double(kMaxPictureSide)));
    };
    const wxSize place(side(across), side(down));
    return picture.DecodeToCover(turns % 2 ? wxSize(place.y, place.x) : place);
}

/// The element's device rectangle widened to whole pixels. Empty when it is smaller than
/// one pixel either way or does not fit the device coordinates.
std::optional<wxRect> deviceBox(const CGraphicBase& element, const ttm::CMatrix& matrix)
{
    const ttm::CRect rect = matrix.transformRect(element.GetBounds());
    if (!(rect.width >= 1 && rect.height >= 1))
        return std::nullopt;
    const ttm::CRect box = rect.roundOut();
    const std::optional<int> x = ToDevicePixel(box.x);
    const std::optional<int> y = ToDevicePixel(box.y);
    const std::optional<int> width = ToDevicePixel(box.width);
    const std::optional<int> height = ToDevicePixel(box.height);
    if (!x || !y || !width || !height)
        return std::nullopt;
    const std::int64_t right = std::int64_t(*x) + *width;
    const std::int64_t bottom = std::int64_t(*y) + *height;
    if (right > INT32_MAX || bottom > INT32_MAX)
        return std::nullopt;
    return wxRect(*x, *y, *width, *height);
}

/// The quarter turns a rotation draws with: the whole degrees, rounded down to a multiple
/// of 90, as turns of 0 to 3 (a full turn changes nothing). Positive is clockwise.
int quarterTurns(double degrees)
{
    if (!std::isfinite(degrees) || std::fabs(degrees) <= kRotationEpsilon)
        return 0;
    const int turns = static_cast<int>(std::fmod(std::trunc(std::fabs(degrees)), 360.0)) / 90;
    return degrees > 0 ? turns : -turns;
}

/// The part of the drawing context a paint can reach, in its logical coordinates.
wxRect reachableArea(wxDC& dc)
{
    wxCoord x = 0;
    wxCoord y = 0;
    wxCoord width = 0;
    wxCoord height = 0;
    dc.GetClippingBox(&x, &y, &width, &height);
    return wxRect(x, y, width, height);
}

/// The source pixel that a device pixel `offset` pixels into a box of `extent` pixels shows
/// of a picture of `source` pixels: the one under its centre.
int sourcePixel(std::int64_t offset, std::int64_t extent, std::int64_t source)
{
    return static_cast<int>(std::min((2 * offset + 1) * source / (2 * extent), source - 1));
}

/// Draws `cached`, a picture smaller than `box`, stretched over `box`: only the part of it
/// the context shows is scaled, nearest pixel first as the cache is made.
void drawStretched(wxDC& dc, const wxBitmap& cached, const wxRect& box)
{
    const wxRect visible = box.Intersect(reachableArea(dc));
    if (visible.IsEmpty())
        return;
    const int left = sourcePixel(visible.x - box.x, box.width, cached.GetWidth());
    const int top = sourcePixel(visible.y - box.y, box.height, cached.GetHeight());
    const int right = sourcePixel(visible.GetRight() - box.x, box.width, cached.GetWidth());
    const int bottom = sourcePixel(visible.GetBottom() - box.y, box.height, cached.GetHeight());
    const wxImage source =
        cached.GetSubBitmap(wxRect(wxPoint(left, top), wxPoint(right, bottom))).ConvertToImage();
    wxImage part(visible.width, visible.height, false);
    if (source.HasAlpha())
        part.InitAlpha();
    if (source.HasMask())
        part.SetMaskColour(source.GetMaskRed(), source.GetMaskGreen(), source.GetMaskBlue());
    for (int y = 0; y < visible.height; ++y) {
        const int sy = sourcePixel(visible.y - box.y + y, box.height, cached.GetHeight()) - top;
        for (int x = 0; x < visible.width; ++x) {
            const int sx = sourcePixel(visible.x - box.x + x, box.width, cached.GetWidth()) - left;
            part.SetRGB(x, y, source.GetRed(sx, sy), source.GetGreen(sx, sy),
                        source.GetBlue(sx, sy));
            if (source.HasAlpha())
                part.SetAlpha(x, y, source.GetAlpha(sx, sy));
        }
    }
    dc.DrawBitmap(wxBitmap(part), visible.x, visible.y, true);
}

/// The picture as a toolkit image of `size` pixels or, when it is small, of its own size. A
/// picture larger than the cache ever holds is drawn down from its own pixels: no second
/// full-size copy of it is made for a view, a zoom or a page.
wxImage workingImage(const wxBitmap& bitmap, const wxSize& size)
{
    const double pixels = double(bitmap.GetWidth()) * double(bitmap.GetHeight());
    if (pixels <= double(CGraphicImage::kMaxCachedPixels))
        return bitmap.ConvertToImage();
    return ReducedPicture(bitmap, size);
}

/// `box` cut to one pixel around what the context shows, so that its outline stays where
/// it is and its coordinates stay small.
wxRect frameWithinReach(wxDC& dc, const wxRect& box)
{
    const wxRect reach = reachableArea(dc).Inflate(1);
    const int left = std::max(box.x, reach.x);
    const int top = std::max(box.y, reach.y);
    const int right = std::min(box.GetRight(), reach.GetRight());
    const int bottom = std::min(box.GetBottom(), reach.GetBottom());
    if (right < left || bottom < top)
        return wxRect();
    return wxRect(wxPoint(left, top), wxPoint(right, bottom));
}

/// A picture that failed to load, or has no pixels, leaves the element empty: nothing
/// divides by its size.
bool hasPixels(const wxBitmap& bitmap)
{
    return bitmap.IsOk() && bitmap.GetWidth() > 0 && bitmap.GetHeight() > 0;
}

} // namespace

tovu::P<CGraphicImage> CGraphicImage::Create()
{
    return tovu::adopt(new CGraphicImage());
}

tovu::P<CGraphicImage> CGraphicImage::Create(const ttm::CRect& rect, const wxBitmap& bitmap)
{
    return tovu::adopt(new CGraphicImage(bitmap, rect.x, rect.y, rect.width, rect.height));
}

CGraphicImage::CGraphicImage()
{
    SetEditFlags(GetEditFlags() | kSelectable | kDoubleClickEdits);
}

CGraphicImage::CGraphicImage(const wxBitmap& bitmap, double x, double y, double width,
                             double height)
    : CGraphicImage()
{
    SetBitmap(bitmap);
    SetSize(width, height);
    NotifyChanged();
    SetCenter(x + width / 2, y + height / 2);
    NotifyChanged();
}

CGraphicImage::~CGraphicImage()
{
    m_resized->Clear();
}

wxBitmap CGraphicImage::GetBitmap() const
{
    // A picture that does not decode shows nothing but is kept, to be saved back unchanged.
    if (!m_stored)
        return m_bitmap;
    const wxBitmap whole = m_stored->Whole();
    return hasPixels(whole) ? whole : wxBitmap();
}

wxSize CGraphicImage::GetPictureSize() const
{
    if (!m_stored)
        return m_bitmap.IsOk() ? m_bitmap.GetSize() : wxDefaultSize;
    const wxSize size = m_stored->GetSize();
    return m_stored->IsUnreadable() || size.x <= 0 || size.y <= 0 ? wxDefaultSize : size;
}

wxBitmap CGraphicImage::pictureFor(const wxSize& drawn, bool whole) const
{
    if (!m_stored)
        return m_bitmap;
    const wxBitmap picture = whole ? m_stored->Whole() : m_stored->Show(drawn);
    return hasPixels(picture) ? picture : wxBitmap();
}

void CGraphicImage::SetBitmap(const wxBitmap& bitmap)
{
    m_stored.reset();
    m_bitmap = hasPixels(bitmap) ? bitmap : wxBitmap();
    m_resized->Clear();
}

void CGraphicImage::SetPicture(std::shared_ptr<const KeptPicture> picture)
{
    if (!picture || !picture->GetBytes()) {
        SetBitmap(picture ? picture->Whole() : wxBitmap());
        return;
    }
    m_stored = std::move(picture);
    m_bitmap = wxBitmap();
    m_resized->Clear();
}

void CGraphicImage::FitToBitmap()
{
    const wxSize pixels = GetPictureSize();
    if (pixels == wxDefaultSize)
        return;
    const double bitmapWidth = pixels.x;
    const double bitmapHeight = pixels.y;
    const ttm::CPoint size = GetSize();
    const double scale = std::min(size.y / bitmapHeight, size.x / bitmapWidth);
    SetSize(bitmapWidth * scale, bitmapHeight * scale);
}

wxSize CGraphicImage::CachedSize(int width, int height)
{
    const double pixels = double(width) * double(height);
    if (pixels <= double(kMaxCachedPixels) && width <= kMaxCachedSide && height <= kMaxCachedSide)
        return wxSize(width, height);
    const double scale = std::min(1.0, std::sqrt(double(kMaxCachedPixels) / pixels));
    const auto reduce = [scale](int side) {
        return std::clamp(static_cast<int>(side * scale), 1, kMaxCachedSide);
    };
    return wxSize(reduce(width), reduce(height));
}

wxBitmap* CGraphicImage::CreateResizedBitmap(const void* owner, bool flag, int width, int height)
{
    return makeResizedBitmap(owner, flag, width, height, false);
}

wxBitmap* CGraphicImage::makeResizedBitmap(const void* owner, bool flag, int width, int height,
                                           bool whole) const
{
    if (width < 1 || height < 1)
        return nullptr;
    const int turns = quarterTurns(GetRotation());
    const wxSize size = CachedSize(width, height);
    // Turned a quarter (or three), the picture is reduced to the size the other way round.
    const wxSize upright = turns % 2 != 0 ? wxSize(size.y, size.x) : size;
    // A printed page's pixels are decoded for their place and scaled down to it by the
    // program's scaler under the decode's watch; a screen's are scaled to the nearest pixel.
    wxImage image;
    if (whole && m_stored) {
        image = m_stored->DecodeToFill(upright);
    } else {
        const wxBitmap bitmap = pictureFor(upright, whole);
        if (!bitmap.IsOk())
            return nullptr;
        image = workingImage(bitmap, upright);
        if (whole && image.IsOk() && image.GetWidth() >= upright.x && image.GetHeight() >= upright.y
            && image.GetSize() != upright)
            image = ScalePictureDown(image, upright);
    }
    if (!image.IsOk())
        return nullptr;
    for (int i = 0; i < std::abs(turns); ++i)
        image = image.Rotate90(turns > 0);
    if (image.GetSize() != size)
        image.Rescale(size.x, size.y, wxIMAGE_QUALITY_NORMAL);
    if (!IsColoured())
        image = image.ConvertToGreyscale(0.299, 0.587, 0.114);
    if (GetFlag(kMirrorX))
        image = image.Mirror(false);
    if (GetFlag(kMirrorY))
        image = image.Mirror(true);
    return m_resized->Store(owner, flag, std::make_unique<wxBitmap>(image, -1));
}

wxBitmap* CGraphicImage::resizedBitmap(const void* owner, bool flag, int width, int height,
                                       bool whole) const
{
    wxBitmap* cached = m_resized->Lookup(owner, flag);
    if (cached != nullptr && cached->IsOk() && cached->GetSize() == CachedSize(width, height))
        return cached;
    return makeResizedBitmap(owner, flag, width, height, whole);
}

bool CGraphicImage::printOwnPixels(wxDC& dc, const void* owner, const wxRect& box, bool whole) const
{
    const int turns = quarterTurns(GetRotation());
    wxSize own = GetPictureSize();
    if (own == wxDefaultSize)
        return false;
    if (turns % 2 != 0)
        own = wxSize(own.y, own.x);
    if (own.x > box.width || own.y > box.height)
        return false;
    const bool plain = turns == 0 && IsColoured() && !GetFlag(kMirrorX) && !GetFlag(kMirrorY);
    const wxBitmap bitmap = plain ? pictureFor(own, whole) : wxBitmap();
    const wxBitmap* picture = plain ? &bitmap : resizedBitmap(owner, true, own.x, own.y, whole);
    if (picture == nullptr || picture->GetSize() != own)
        return false;
    // The box's corner becomes the device origin and one picture pixel spans the box's share.
    const wxPoint corner(dc.LogicalToDeviceX(box.x), dc.LogicalToDeviceY(box.y));
    const wxPoint deviceOrigin = dc.GetDeviceOrigin();
    const wxPoint logicalOrigin = dc.GetLogicalOrigin();
    double scaleX = 1;
    double scaleY = 1;
    dc.GetUserScale(&scaleX, &scaleY);
    dc.SetDeviceOrigin(corner.x, corner.y);
    dc.SetLogicalOrigin(0, 0);
    dc.SetUserScale(scaleX * box.width / own.x, scaleY * box.height / own.y);
    dc.DrawBitmap(*picture, 0, 0, true);
    dc.SetUserScale(scaleX, scaleY);
    dc.SetLogicalOrigin(logicalOrigin.x, logicalOrigin.y);
    dc.SetDeviceOrigin(deviceOrigin.x, deviceOrigin.y);
    return true;
}

void CGraphicImage::SetRotation(double degrees)
{
    CGraphicElement::SetRotation(degrees);
    m_resized->Clear();
}

void CGraphicImage::SetFlag(int index, bool value)
{
    CGraphicElement::SetFlag(index, value);
    m_resized->Clear();
}

bool CGraphicImage::HasUnreadablePicture() const
{
    // Not known before a decode: the one the design page takes at 96 dpi tells, and is kept
    // for it.
    if (m_stored && !m_stored->IsChecked()) {
        const ttm::CPoint size = GetSize();
        const auto pixels = [](double millimetres) {
            const double drawn = std::ceil(millimetres * kPagePixelsPerMm);
            return std::isfinite(drawn)
                ? static_cast<int>(std::clamp(drawn, 1.0, double(kMaxPictureSide)))
                : 1;
        };
        const bool turned = quarterTurns(GetRotation()) % 2 != 0;
        m_stored->Show(turned ? wxSize(pixels(size.y), pixels(size.x))
                              : wxSize(pixels(size.x), pixels(size.y)));
    }
    return m_stored && m_stored->IsUnreadable();
}

wxString CGraphicImage::GetUnreadablePictureReason() const
{
    return HasUnreadablePicture() ? m_stored->GetFailure() : wxString();
}

bool CGraphicImage::printStored(CPaintInfo& info) const
{
    // Grey pictures and effect contexts (masks, grey designs) take the toolkit's way; a
    // picture known to be damaged prints nothing.
    if (!m_stored || m_stored->IsUnreadable() || !IsColoured() || dynamic_cast<CEffectDC*>(info.dc)
        || !TakesPrintedPictures(*info.dc))
        return false;
    const ttm::CRect rect = info.matrix.transformRect(GetBounds());
    if (!std::isfinite(rect.x) || !std::isfinite(rect.y) || !(rect.width >= 1)
        || !(rect.height >= 1) || !std::isfinite(rect.width) || !std::isfinite(rect.height))
        return false;
    const wxRect2DDouble box(rect.x, rect.y, rect.width, rect.height);
    const int turns = quarterTurns(GetRotation());
    const PictureLie lie{turns, GetFlag(kMirrorY), GetFlag(kMirrorX)};
    // The bytes go where the page can carry them, once known to decode: the page would not.
    // A page that may show pixels in their place gets as many as it shows there, any other
    // page as many as the picture's place on it holds. Pixels decoded first tell whether the
    // bytes decode: nothing decodes them again to check.
    const bool asBytes = m_stored->PrintsAsBytes();
    const bool bytesNeedPixels = asBytes && PrintedBytesNeedPixels(*info.dc);
    const wxRealPoint scale =
        bytesNeedPixels ? PrintedBytesPixelScale(*info.dc) : wxRealPoint(1, 1);
    const auto decodePixels = [&] {
        return printedPixels(*m_stored, turns, std::max(1.0, rect.width * scale.x),
                             std::max(1.0, rect.height * scale.y));
    };
    wxImage pixels;
    if (!asBytes || bytesNeedPixels) {
        pixels = decodePixels();
        if (!pixels.IsOk())
            return false;
    }
    if (const char* printedType = asBytes ? m_stored->GetPrintedType() : nullptr) {
        const std::string& bytes = *m_stored->GetBytes();
        if (PrintPictureBytes(*info.dc, box, lie,
                              {printedType, reinterpret_cast<const unsigned char*>(bytes.data()),
                               bytes.size(), m_stored->GetSize(), m_stored},
                              pixels))
            return true;
    }
    if (!pixels.IsOk())
        pixels = decodePixels();
    return pixels.IsOk() && PrintPicturePixels(*info.dc, box, lie, pixels);
}

void CGraphicImage::Paint(CPaintInfo& info)
{
    if (info.printing && printStored(info))
        return;
    const std::optional<wxRect> box = deviceBox(*this, info.matrix);
    if (!box)
        return;
    wxDC& dc = *info.dc;
    // A printed page takes the picture's own pixels; a screen or a preview as many as it shows.
    const bool whole = info.printing && TakesPrintedPictures(dc);
    if (GetPictureSize() != wxDefaultSize
        && !(info.printing && printOwnPixels(dc, info.owner, *box, whole))) {
        if (const wxBitmap* cached =
                resizedBitmap(info.owner, info.printing, box->width, box->height, whole)) {
            if (cached->GetSize() == box->GetSize())
                dc.DrawBitmap(*cached, box->x, box->y, true);
            else
                drawStretched(dc, *cached, *box);
        }
    }
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    if (info.paintMode != PaintModeEditor && info.paintMode != PaintModeEditorAlternate)
        return;
    // Known only now for a picture first decoded to be drawn.
    const bool hasBitmap = GetPictureSize() != wxDefaultSize;

    CSkinManager* skin = CSkinManager::GetInstance();
    const bool hovered = (GetEditFlags() & kHovered) != 0;
    bool drawFrame = !hasBitmap;
    if (!hovered) {
        dc.SetPen(wxPen(skin->GetColour(kFrameColour), 1, wxPENSTYLE_SOLID));
    } else if (!HasTag("theme") || !hasBitmap) {
        dc.SetPen(wxPen(skin->GetColour(kHoveredFrameColour), 1, wxPENSTYLE_SOLID));
        drawFrame = true;
    }
    const wxRect frame = frameWithinReach(dc, *box);
    if (drawFrame && !frame.IsEmpty())
        dc.DrawRectangle(frame);
    if (!hasBitmap)
        DrawElementHint(ttm::CRect(box->x, box->y, box->width, box->height), dc,
                        LocalText("slx.Image.ClickMe", "Click me!"), hovered,
                        skin->GetBitmap(kHintPicture));
}

bool CGraphicImage::IsEmpty() const
{
    return !m_stored && !m_bitmap.IsOk();
}

wxString CGraphicImage::GetHint() const
{
    if (!m_hint.empty())
        return m_hint;
    if ((GetEditFlags() & kDoubleClickEdits) == 0)
        return wxString();
    if (IsEmpty())
        return LocalText("slx.CGraphicImage.DoubleClickToLoadImage",
                         "Double click to load an image");
    const ttm::CPoint center = GetCenter();
    const ttm::CPoint size = GetSize();
    return FormatPlaceholders(
        LocalText("slx.CGraphicImage.ImageFormat",
                  "%IMAGENAME% bounds: %CENTERX%,%CENTERY% (%WIDTH% x %HEIGHT%)"),
        {{"IMAGENAME", GetName()},
         {"CENTERX", FormatLength(center.x, 2, true)},
         {"CENTERY", FormatLength(center.y, 2, true)},
         {"WIDTH", FormatLength(size.x, 2, true)},
         {"HEIGHT", FormatLength(size.y, 2, true)}});
}

bool CGraphicImage::IsTransparentAt(int x, int y, CPaintInfo& info) const
{
    const std::optional<wxRect> box = deviceBox(*this, info.matrix);
    if (!box)
        return false;
    const wxBitmap* cached = resizedBitmap(info.owner, false, box->width, box->height);
    if (cached == nullptr)
        return false;
    const std::optional<wxPoint> point = ToDevicePoint(info.matrix, x, y);
    if (!point)
        return false;
    const std::int64_t px = std::int64_t(point->x) - box->x;
    const std::int64_t py = std::int64_t(point->y) - box->y;
    const bool inside = px >= 0 && py >= 0 && px < box->width && py < box->height;
    // Only the pixel asked for is converted; a cache smaller than the device holds the
    // picture at a coarser step.
    const wxRect sample = inside
        ? wxRect(static_cast<int>(px * cached->GetWidth() / box->width),
                 static_cast<int>(py * cached->GetHeight() / box->height), 1, 1)
        : wxRect(0, 0, 1, 1);
    const wxImage image = cached->GetSubBitmap(sample).ConvertToImage();
    if (!image.HasAlpha())
        return false;
    return !inside || image.GetAlpha(0, 0) < kOpaqueAlpha;
}

void CGraphicImage::Assign(const CGraphicBase& source)
{
    CGraphicElement::Assign(source);
    const auto* image = dynamic_cast<const CGraphicImage*>(&source);
    if (image == nullptr)
        return;
    if (image->m_stored) {
        // The copy shares the picture as read and, once decoded, its pixels.
        m_bitmap = image->m_bitmap;
        m_stored = image->m_stored;
        m_resized->Clear();
    } else if (image->m_bitmap.IsOk()) {
        SetBitmap(wxBitmap(image->m_bitmap));
    }
}

void CGraphicImage::WriteXml(CXmlNode* node, CZipResources* attachments) const
{
    CGraphicElement::WriteXml(node, attachments);
    if (attachments == nullptr)
        return;
    // A picture kept as it came is written back with its own bytes, decoded or not.
    if (m_stored && attachments->WriteEncodedPicture(*m_stored, node, "attachment-bitmap"))
        return;
    if (const wxBitmap bitmap = GetBitmap(); bitmap.IsOk())
        attachments->WriteBitmap(bitmap, node, "attachment-bitmap");
}

void CGraphicImage::ReadXml(const CXmlNode* node, CZipCatalogue* attachments)
{
    CGraphicElement::ReadXml(node, attachments);
    m_bitmap = wxBitmap();
    m_stored = attachments ? attachments->ReadPicture(node, "attachment-bitmap") : nullptr;
}

int CGraphicImage::GetType() const
{
    return GraphicType::Image;
}

void CGraphicImage::SetColoured(bool coloured)
{
    CGraphicElement::SetColoured(coloured);
    m_resized->Clear();
}

void CGraphicImage::TallyPictures(CPictureTally& tally) const
{
    // As the writer counts what it stores: a picture kept as it came by its bytes, with the
    // memory its decoder works in; any other by its bitmap.
    if (m_stored)
        tally.AddPicture(*m_stored);
    else if (m_bitmap.IsOk())
        tally.AddPixels(uint64_t(m_bitmap.GetWidth()) * uint64_t(m_bitmap.GetHeight()));
}

void CGraphicImage::Clear()
{
    m_stored.reset();
    m_bitmap = wxBitmap();
}

} // namespace slx
