/*
 * Shows a graphic document scaled into a window, with extra layers, rulers, hint bar, status text
 * and scroll bars, and turns mouse events into hits on graphic objects. UpdateMatrix derives the
 * view matrix from the drawing area and the zoom rectangle; painting uses the matrix, while hit
 * tests and scrolling use its inverse, so it has to be rebuilt when either input changes. Render
 * paints off screen and stores the painted bounds, from which UpdateScrollBars takes the scroll
 * range. Scrolling moves the zoom rectangle and so leads back to the matrix.
 */
#include "app/editor/view/CView.h"

#include "app/core/CNotifyEvent.h"
#include "app/core/CSkinManager.h"
#include "app/core/Enumerations.h"
#include "app/core/LocalText.h"
#include "app/core/NumberFormatting.h"
#include "app/core/TextPlaceholders.h"
#include "app/paint/CPaintInfo.h"
#include "app/paint/MarkupText.h"
#include "app/paint/TEffectDC.h"

#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/scopeguard.h>
#include <wx/scrolbar.h>
#include <wx/settings.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace slx {

namespace {

// Pixels 0 to 21: a border pixel, the 20-pixel strip and the black line at 21. DrawRulers uses
// these numbers directly and has to follow a change here.
constexpr int kRulerBand = 22;
constexpr int kHintBarHeight = 22;
// Out of 255, so the content under the hint bar shows through.
constexpr unsigned char kHintBarAlpha = 150;
/// Device coordinates far outside any window; a design with a huge coordinate must not
/// overflow the conversion to integers.
constexpr double kDeviceLimit = 1.0e6;
/// Tick loops stop after this many steps: ticks denser than that merge into a band anyway.
constexpr int kMaxTicks = 20000;

/// Truncated toward zero and clamped into [-limit, limit]; NaN gives -limit.
int Truncate(double value, double limit)
{
    // std::clamp hands NaN through, and converting that to an integer is undefined.
    if (std::isnan(value))
        return static_cast<int>(-limit);
    return static_cast<int>(std::clamp(value, -limit, limit));
}

int ToDevice(double value)
{
    return Truncate(value, kDeviceLimit);
}

/// For world points handed to hit tests and for scroll-bar units.
int ToWhole(double value)
{
    // Half the integer range, so two such results can still be added without overflow.
    return Truncate(value, std::numeric_limits<int>::max() / 2);
}

wxFont SmallFont()
{
    return wxFont(8, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false, "Arial");
}

/// A memory context for measuring text and hit tests: GTK 3 reads back only from memory.
class CMeasureDC : public wxMemoryDC
{
public:
    // A memory context needs a bitmap selected before it can measure; one pixel is enough as
    // nothing is kept from it.
    CMeasureDC() : m_bitmap(1, 1) { SelectObject(m_bitmap); }
    // The bitmap is a member and is destroyed before the base class, so it has to be released from
    // the context first.
    ~CMeasureDC() override { SelectObject(wxNullBitmap); }

private:
    wxBitmap m_bitmap;
};

bool IsFinite(const ttm::CRect& rect)
{
    return std::isfinite(rect.x) && std::isfinite(rect.y) && std::isfinite(rect.width)
        && std::isfinite(rect.height);
}

/// First tick value of a ruler: `bound` truncated to a multiple of 10, moved on in steps of
/// 10 to just before `visibleFrom` so that ticks outside the window are not walked through.
double FirstTick(double bound, double visibleFrom)
{
    // For a bound of 37.8 this gives 30. With visibleFrom at 123 the steps below are floor(93 /
    // 10) - 1 = 8, so the walk starts at 110. The result stays a multiple of 10, which the tick
    // loops rely on for their first tick length.
    double v = std::trunc(std::trunc(bound) / 10) * 10;
    if (visibleFrom > v + 20) {
        const double steps = std::floor((visibleFrom - v) / 10) - 1;
        v += steps * 10;
    }
    return v;
}

bool IsMultiple(double v, int of)
{
    // The fraction is ignored, so 50.7 counts as a multiple of 50. Negative values work too, as -0
    // equals 0.
    return std::fmod(std::trunc(v), static_cast<double>(of)) == 0;
}

} // namespace

wxIMPLEMENT_DYNAMIC_CLASS(CView, wxWindow);

// clang-format off
wxBEGIN_EVENT_TABLE(CView, wxWindow)
    EVT_PAINT(CView::OnPaint)
    EVT_MOTION(CView::OnMouseMove)
    EVT_LEFT_DOWN(CView::OnMouseDown)
    EVT_RIGHT_DOWN(CView::OnMouseDown)
    EVT_LEFT_UP(CView::OnMouseUp)
    EVT_RIGHT_UP(CView::OnMouseUp)
    EVT_LEFT_DCLICK(CView::OnDoubleClick)
    EVT_LEAVE_WINDOW(CView::OnMouseLeave)
    EVT_ERASE_BACKGROUND(CView::OnEraseBackground)
    EVT_TIMER(CView::kBlinkTimerId, CView::OnBlinkTimer)
    EVT_SCROLL(CView::OnScroll)
    EVT_SIZE(CView::OnSize)
wxEND_EVENT_TABLE()
// clang-format on

CView::CView() = default;

CView::CView(wxWindow* parent, wxWindowID id, const wxSize& size)
    : wxWindow(parent, id, wxDefaultPosition, size, wxWANTS_CHARS, "panel")
{
    SetUp();
}

CView::~CView()
{
    // The timer is missing when the view was default-constructed and Create was not called.
    if (blinkTimer)
        blinkTimer->Stop();
}

bool CView::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
{
    // With mode 0 the scroll bar methods return at once, should a size event arrive before SetUp
    // has made the bars.
    scrollBarMode = 0;
    if (!wxWindow::Create(parent, id, pos, size, wxWANTS_CHARS, "panel"))
        return false;
    // SetUp makes child windows and a timer for this window, so the window itself has to exist
    // first.
    SetUp();
    return true;
}

void CView::SetUp()
{
    zoomFactor = 1.0;
    visibleRect = ttm::CRect();
    // A zero size means no preset: the areas are then computed from the window.
    clientAreaPreset.width = clientAreaPreset.height = 0;
    drawingAreaPreset.width = drawingAreaPreset.height = 0;
    marginLeft = marginTop = marginRight = marginBottom = 4;
    blinkPhase = true;
    blinking = false;
    overlayText = true;
    fitMode = 0;
    scrollBarMode = 0;
    showRulers = showHintBar = false;
    statusPlacement = 0;
    blinkTimer = std::make_unique<wxTimer>(this, kBlinkTimerId);
    notifyHub = CCustomEventHub::Create();
    // The bars are child windows, which wxWidgets destroys together with this one; the pointers
    // are not deleted here.
    verticalScrollBar =
        new wxScrollBar(this, kVerticalScrollBarId, wxDefaultPosition, wxDefaultSize, wxSB_VERTICAL,
                        wxDefaultValidator, "scrollBar");
    verticalScrollBar->Hide();
    verticalScrollBar->Disable();
    horizontalScrollBar =
        new wxScrollBar(this, kHorizontalScrollBarId, wxDefaultPosition, wxDefaultSize,
                        wxSB_HORIZONTAL, wxDefaultValidator, "scrollBar");
    horizontalScrollBar->Hide();
    horizontalScrollBar->Disable();
    LayoutScrollBars();
    // Stops the system from clearing the window before a paint. Render covers the whole client
    // area, so clearing would just add flicker.
    SetBackgroundStyle(wxBG_STYLE_CUSTOM);
}

void CView::SetDocument(CGraphicContainer* newDocument)
{
    document = tovu::P<CGraphicContainer>(newDocument);
    // An empty zoom rectangle makes GetZoomRect fall back to the document's bounds, so the new
    // document is shown whole. The visible rectangle is filled in by the next Render.
    visibleRect = ttm::CRect();
    zoomRect = ttm::CRect();
    Refresh(false);
}

void CView::SetMask(CGraphicDocumentMask* newMask)
{
    mask = tovu::P<CGraphicDocumentMask>(newMask);
    Refresh();
}

ttm::CRect CView::GetVisibleRect() const
{
    return visibleRect;
}

ttm::CRect CView::GetClientArea() const
{
    // A preset counts when both its width and height are set. Otherwise an 800 by 600 window with
    // rulers gives 778 by 578, starting at 22, 22.
    if (clientAreaPreset.width != 0 && clientAreaPreset.height != 0)
        return clientAreaPreset;
    const wxSize size = GetClientSize();
    if (showRulers)
        return ttm::CRect(kRulerBand, kRulerBand, size.x - kRulerBand, size.y - kRulerBand);
    return ttm::CRect(0, 0, size.x, size.y);
}

ttm::CRect CView::GetDrawingArea() const
{
    if (drawingAreaPreset.width != 0 && drawingAreaPreset.height != 0)
        return drawingAreaPreset;
    // Shown scroll bars are taken off before the margins: 800 by 600 without rulers, with a
    // vertical bar 17 wide and margins of 4, leaves 775 by 592. Showing or hiding a bar therefore
    // also changes the scale.
    ttm::CRect area = GetClientArea();
    if (verticalScrollBar && verticalScrollBar->IsShown())
        area.width -= verticalScrollBar->GetSize().x;
    if (horizontalScrollBar && horizontalScrollBar->IsShown())
        area.height -= horizontalScrollBar->GetSize().y;
    return ttm::CRect(area.x + marginLeft, area.y + marginTop,
                      area.width - marginLeft - marginRight,
                      area.height - marginTop - marginBottom);
}

void CView::SetDrawingArea(const ttm::CRect& rect)
{
    drawingAreaPreset = rect;
}

bool CView::IsOverlayText() const
{
    return overlayText;
}

void CView::SetOverlayText(bool overlay)
{
    overlayText = overlay;
    Refresh();
}

// Asks the layers with z of 0 or more from the last added to the first, then the document, then
// the layers with negative z in list order. The first hit ends the search.
tovu::P<CGraphicBase> CView::HitTest(int x, int y, CPaintInfo& info, int flagMask)
{
    ttm::CPoint world;
    // With a singular matrix no world point exists, so nothing is hit, screen layers included.
    if (!TryWindowToWorld(ttm::CPoint(x, y), world))
        return {};
    const int wx = ToWhole(world.x);
    const int wy = ToWhole(world.y);
    const auto ask = [&](const CLayer& layer) -> tovu::P<CGraphicBase> {
        // World containers are asked in whole document units, screen containers in window pixels.
        if (layer.worldContainer)
            return layer.worldContainer->HitTest(wx, wy, info, flagMask);
        if (layer.screenContainer)
            return layer.screenContainer->HitTest(x, y, info, flagMask);
        return {};
    };
    for (auto it = layers.rbegin(); it != layers.rend(); ++it)
        if (it->z >= 0)
            if (tovu::P<CGraphicBase> hit = ask(*it))
                return hit;
    if (document) {
        CLayer documentLayer;
        documentLayer.container = documentLayer.worldContainer = document;
        if (tovu::P<CGraphicBase> hit = ask(documentLayer))
            return hit;
    }
    for (const CLayer& layer : layers)
        if (layer.z < 0)
            if (tovu::P<CGraphicBase> hit = ask(layer))
                return hit;
    return {};
}

void CView::Clear()
{
    document = {};
    mask = {};
    layers.clear();
    Refresh();
}

int CView::AddDocumentLayer(CGraphicContainer* container, int z, bool optional,
                            CGraphicDocumentMask* layerMask)
{
    CLayer layer;
    // The list stays in the order of adding and is not sorted by z; painting and hit tests look at
    // the sign of z.
    layer.z = z;
    layer.container = layer.worldContainer = tovu::P<CGraphicContainer>(container);
    layer.optional = optional;
    layer.mask = tovu::P<CGraphicDocumentMask>(layerMask);
    layers.push_back(layer);
    // The new layer is the last one, so this is its index. No repaint is requested here; the layer
    // appears with the next one.
    return GetLayerCount() - 1;
}

int CView::AddControlLayer(CGraphicControls* controls, int z)
{
    CLayer layer;
    layer.z = z;
    // The same object is set twice: as container it is painted and measured, as screenContainer it
    // is hit-tested in pixels.
    layer.container = tovu::P<CGraphicContainer>(controls);
    layer.screenContainer = tovu::P<CGraphicControls>(controls);
    layers.push_back(layer);
    return GetLayerCount() - 1;
}

ttm::CRect CView::GetZoomRect(bool scaled) const
{
    ttm::CRect z;
    // A zoom rectangle narrower than this counts as not set, and the whole document takes its
    // place.
    if (zoomRect.width > 0.001)
        z = zoomRect;
    else if (document)
        z = document->GetBounds();
    if (!scaled)
        return z;
    // Shrinks around the centre, so the factor must not be zero. At factor 2 the rectangle 0, 0,
    // 100, 80 becomes 25, 20, 50, 40.
    const double f = zoomFactor;
    return ttm::CRect(z.x + z.width / 2 - z.width / f / 2, z.y + z.height / 2 - z.height / f / 2,
                      z.width / f, z.height / f);
}

void CView::SetZoomRect(double x, double y, double width, double height, bool updateScrollBars)
{
    zoomRect = ttm::CRect(x, y, width, height);
    Refresh(false);
    // The matrix has to be new before the scroll bars are updated, since they read the visible
    // area through its inverse.
    UpdateMatrix();
    if (updateScrollBars)
        UpdateScrollBars();
}

void CView::ZoomIn()
{
    if (!document)
        return;
    const ttm::CRect r = zoomRect.width > 0.001 ? zoomRect : document->GetBounds();
    // Both sides must be above 50 units: 200 by 100 becomes 100 by 50, and a further step is
    // refused. The negated form also refuses NaN.
    if (!(r.width > 50 && r.height > 50))
        return;
    const ttm::CPoint centre = GetZoomRect(false).getAnchor(2);
    const double width = r.width / 2;
    const double height = r.height / 2;
    SetZoomRect(centre.x - width / 2, centre.y - height / 2, width, height);
}

void CView::ZoomOut()
{
    ttm::CRect r;
    if (document)
        r = zoomRect.width > 0.001 ? zoomRect : document->GetBounds();
    // Bounds of the last paint, which limit how far out the zoom may go.
    const ttm::CRect v = visibleRect;
    if (!(r.width < v.width && r.height < v.height))
        return;
    const ttm::CPoint centre = GetZoomRect(false).getAnchor(2);
    // Each side is doubled up to that limit: 80 by 60 within 100 by 200 becomes 100 by 120.
    const double width = std::min(2 * r.width, v.width);
    const double height = std::min(2 * r.height, v.height);
    SetZoomRect(centre.x - width / 2, centre.y - height / 2, width, height);
}

ttm::CRect CView::GetVisibleWorldRect() const
{
    const ttm::CRect area = GetDrawingArea();
    // Two corners are enough because UpdateMatrix builds the matrix from shifts and one scale,
    // without rotation. Throws ttm::CNotInvertable when the matrix is singular.
    const ttm::CPoint topLeft = WindowToWorld(ttm::CPoint(area.x, area.y));
    const ttm::CPoint bottomRight = WindowToWorld(ttm::CPoint(area.right(), area.bottom()));
    return ttm::CRect(topLeft.x, topLeft.y, bottomRight.x - topLeft.x, bottomRight.y - topLeft.y);
}

ttm::CPoint CView::WindowToWorld(const ttm::CPoint& point) const
{
    return viewMatrix.current().inverted().transformPoint(point);
}

bool CView::TryWindowToWorld(const ttm::CPoint& point, ttm::CPoint& world) const
{
    try {
        // A failed inversion throws before the assignment, so the caller's point keeps its old
        // value.
        world = WindowToWorld(point);
        return true;
    } catch (const ttm::CNotInvertable&) {
        return false;
    }
}

bool CView::IsRectVisible(const ttm::CRect& rect) const
{
    const ttm::CRect visible = GetVisibleWorldRect();
    return visible.contains(rect.x, rect.y) && visible.contains(rect.right(), rect.bottom());
}

void CView::ScrollIntoView(const ttm::CRect& rect)
{
    if (IsRectVisible(rect))
        return;
    const ttm::CRect v = GetVisibleWorldRect();
    const ttm::CRect z = GetZoomRect(false);
    // The zoom rectangle is moved without changing its size. If its x is 10, the view ends at 100
    // and the target ends at 130, x becomes 40.
    double x = z.x;
    if (v.x > rect.x)
        x = rect.x;
    if (rect.right() - v.right() > 0)
        x += rect.right() - v.right();
    double y = z.y;
    if (v.y > rect.y)
        y = rect.y;
    if (rect.bottom() - v.bottom() > 0)
        y += rect.bottom() - v.bottom();
    SetZoomRect(x, y, z.width, z.height);
}

void CView::LayoutScrollBars()
{
    if (scrollBarMode == 0 || !verticalScrollBar || !horizontalScrollBar)
        return;
    const ttm::CRect c = GetClientArea();
    const wxSize vertical = verticalScrollBar->GetSize();
    const wxSize horizontal = horizontalScrollBar->GetSize();
    // In mode 3 both bars are shown and each gives up the other's thickness, which leaves a free
    // corner that Render fills.
    const double verticalLength = c.height - (scrollBarMode == 3 ? horizontal.y : 0);
    const double horizontalLength = c.width - (scrollBarMode == 3 ? vertical.x : 0);
    if (scrollBarMode == 2 || scrollBarMode == 3) {
        verticalScrollBar->Move(ToDevice(c.x + c.width - vertical.x - 1), ToDevice(c.y));
        // A very small window would give a negative length, and wxWidgets reads -1 as a default
        // rather than a size.
        verticalScrollBar->SetSize(vertical.x, std::max(0, ToDevice(verticalLength)));
    }
    if (scrollBarMode == 1 || scrollBarMode == 3) {
        horizontalScrollBar->Move(ToDevice(c.x), ToDevice(c.y + c.height - horizontal.y - 1));
        horizontalScrollBar->SetSize(std::max(0, ToDevice(horizontalLength)), horizontal.y);
    }
}

void CView::SetHintText(const wxString& text)
{
    if (text == hintText)
        return;
    hintText = text;
    // The cached bar contains the drawn text, and DrawHintBar compares just its size, so a new
    // text has to drop it.
    hintBarCache.reset();
}

void CView::SetBlinking(bool on)
{
    if (blinkTimer->IsRunning())
        blinkTimer->Stop();
    blinking = on;
    // Fires every 500 milliseconds, so an optional layer is shown for half a second and hidden for
    // the next half.
    if (on)
        blinkTimer->Start(500, wxTIMER_CONTINUOUS);
    Refresh();
}

void CView::OnBlinkTimer(wxTimerEvent&)
{
    blinkPhase = !blinkPhase;
    Refresh(false);
}

void CView::NotifyChanged()
{
    // A size event can arrive before SetUp has made the hub.
    if (!notifyHub)
        return;
    CNotifyEvent event(0, 0, 0, nullptr);
    event.SetEventType(EVT_NOTIFICATION);
    notifyHub->Fire(event);
}

void CView::OnSize(wxSizeEvent&)
{
    // Comes first because UpdateScrollBars needs the matrix for the new window size.
    UpdateMatrix();
    LayoutScrollBars();
    try {
        UpdateScrollBars();
    } catch (const ttm::CNotInvertable&) {
        // The scroll bars follow at the next render.
    }
    Refresh(true);
    NotifyChanged();
}

// Paints the whole window into a bitmap and copies it over in one go, so that no half-drawn state
// shows. The order is background, layers and document, then the hint bar, rulers and status text
// on top, and the frame last.
void CView::Render(wxDC& target)
{
    const wxSize client = GetClientSize();
    const int w = client.x;
    const int h = client.y;
    // A bitmap without width or height cannot be drawn into.
    if (w <= 0 || h <= 0)
        return;
    wxBitmap bitmap(w, h);
    {
        // This context lives in its own block: a bitmap can be selected into one memory context at
        // a time, and the copy at the end needs it again.
        TEffectDC<wxMemoryDC, wxBitmap&> dc(bitmap);
        CPaintInfo info;
        info.dc = &dc;
        info.deviceRect = ttm::CRect(0, 0, w, h);
        info.drawingArea = GetDrawingArea();
        info.owner = this;
        InitPaintInfo(info);
        DrawBackground(info, w, h);
        if (document) {
            // Starting from the document's bounds, PaintLayer widens this by each painted layer;
            // the result becomes the visible rectangle.
            info.paintedBounds = document->GetBounds();
            UpdateMatrix();
            // InitPaintInfo copied the matrix before it was rebuilt, so it is copied again here.
            info.matrix = viewMatrix.current();
            PaintContent(info);
            const ttm::CRect previous = GetVisibleRect();
            SetVisibleRect(info.paintedBounds);
            // The scroll range depends on the painted bounds, so the bars are left alone on
            // repaints that do not change them.
            if (!GetVisibleRect().equals(previous, 0.001)) {
                try {
                    UpdateScrollBars();
                } catch (const ttm::CNotInvertable&) {
                    // Nothing is scrolled while the matrix is singular.
                }
            }
        }
        if (showHintBar && !hintText.empty())
            DrawHintBar(info);
        if (showRulers)
            DrawRulers(info);
        if (!statusText.empty())
            DrawStatusText(info);
        dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_INACTIVECAPTION), 1));
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.DrawRectangle(0, 0, w, h);
        // With both bars shown, neither covers the corner between them, so it is filled in the
        // button colour.
        if (verticalScrollBar->IsShown() && horizontalScrollBar->IsShown()) {
            const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
            const int vw = verticalScrollBar->GetSize().x;
            const int hh = horizontalScrollBar->GetSize().y;
            dc.SetPen(wxPen(face));
            dc.SetBrush(wxBrush(face));
            dc.DrawRectangle(w - vw, h - hh, vw - 1, hh - 1);
        }
    }
    wxMemoryDC source(bitmap);
    target.Blit(0, 0, w, h, &source, 0, 0, wxCOPY);
}

void CView::DrawBackground(CPaintInfo& info, int width, int height)
{
    CSkinManager* skin = CSkinManager::GetInstance();
    info.dc->GradientFillLinear(wxRect(0, 0, width, height), skin->GetColour(2), skin->GetColour(3),
                                wxDOWN);
}

void CView::PaintContent(CPaintInfo& info)
{
    PaintBackgroundLayers(info);
    PaintDocument(info);
    PaintForegroundLayers(info);
}

void CView::PaintDocument(CPaintInfo& info)
{
    if (!document)
        return;
    // Wraps the document as a layer so that it shares PaintLayer, with the view's own mask.
    CLayer layer;
    layer.container = layer.worldContainer = document;
    layer.mask = mask;
    PaintLayer(info, layer);
}

void CView::PaintForegroundLayers(CPaintInfo& info)
{
    for (const CLayer& layer : layers)
        if (layer.z > 0 && (blinkPhase || !layer.optional))
            PaintLayer(info, layer);
}

void CView::PaintBackgroundLayers(CPaintInfo& info)
{
    for (const CLayer& layer : layers)
        if (layer.z <= 0 && (blinkPhase || !layer.optional))
            PaintLayer(info, layer);
}

void CView::PaintLayer(CPaintInfo& info, const CLayer& layer)
{
    // A mask applies to world containers alone; a control layer is painted directly.
    if (layer.worldContainer && layer.mask)
        layer.mask->PaintMasked(info, *layer.worldContainer);
    else if (layer.container)
        layer.container->Paint(info);
    if (layer.container)
        info.paintedBounds.unite(layer.container->GetBoundingBox());
}

void CView::DrawHintBar(CPaintInfo& info)
{
    ttm::CRect c = GetClientArea();
    if (verticalScrollBar->IsShown())
        c.width -= verticalScrollBar->GetSize().x;
    if (horizontalScrollBar->IsShown())
        c.height -= horizontalScrollBar->GetSize().y;
    const int x = ToDevice(c.x);
    const int y = ToDevice(c.y + c.height - kHintBarHeight + 1);
    const int width = ToDevice(c.width + 1);
    if (width <= 0)
        return;
    // The bar is kept between paints and built again when its width changes or SetHintText has
    // dropped it.
    if (!hintBarCache || hintBarCache->GetWidth() != width
        || hintBarCache->GetHeight() != kHintBarHeight) {
        hintBarCache.reset();
        wxBitmap band(width, kHintBarHeight);
        {
            // The block ends the context, and with it the hold on the bitmap, before the pixels
            // are read out below.
            TEffectDC<wxMemoryDC, wxBitmap&> dc(band);
            dc.SetPen(wxPen(*wxRED, 1));
            dc.SetBrush(*wxRED_BRUSH);
            dc.DrawRectangle(0, 0, width, kHintBarHeight);
            if (!hintText.empty()) {
                dc.SetFont(SmallFont());
                dc.SetTextForeground(*wxWHITE);
                // With a text extent of 14 this is 7, and the offset passed on is 11 - 3 - 1 = 7.
                // The 11 is half the bar's height.
                const int textHeight = dc.GetTextExtent(hintText).y / 2;
                DrawMarkupText(hintText, dc, 11 - textHeight / 2 - 1);
            }
        }
        wxImage image = band.ConvertToImage();
        // The drawn bitmap has one solid colour layer, so transparency is added through an image.
        // GetAlpha gives null until InitAlpha has made the channel.
        image.InitAlpha();
        std::fill_n(image.GetAlpha(), static_cast<size_t>(width) * kHintBarHeight, kHintBarAlpha);
        hintBarCache = std::make_unique<wxBitmap>(image);
    }
    info.dc->DrawBitmap(*hintBarCache, x, y, true);
}

void CView::DrawRulers(CPaintInfo& info)
{
    wxDC& dc = *info.dc;
    const wxSize client = GetClientSize();
    const int cw = client.x;
    const int ch = client.y;
    dc.SetFont(SmallFont());
    dc.SetTextForeground(*wxBLACK);
    const wxString unit = GetUnitName(true);
    const int unitWidth = dc.GetTextExtent(unit).x;
    const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    dc.SetPen(wxPen(face));
    dc.SetBrush(wxBrush(face));
    dc.DrawRectangle(1, 1, 20, ch - 2);
    dc.DrawRotatedText(unit, 1, ch - 5, 90);
    dc.DrawRectangle(1, 1, cw - 2, 20);
    dc.DrawText(unit, cw - unitWidth - 5, 1);
    dc.SetPen(*wxBLACK_PEN);
    dc.DrawLine(21, 21, cw - 1, 21);
    dc.DrawLine(21, 21, 21, ch - 1);
    if (!document)
        return;

    const ttm::CRect area = GetDrawingArea();
    const ttm::CRect bounds = document->GetBounds();
    const ttm::CMatrix& m = info.matrix;
    // An infinite or NaN edge would leave the tick loops without a usable start or end.
    if (!IsFinite(bounds))
        return;
    // The middle of the other axis is used in the tests below, so that a tick is judged by its
    // position along its own ruler.
    const double midX = area.x + area.width / 2;
    const double midY = area.y + area.height / 2;
    // Ticks are walked only across the window's world range.
    ttm::CPoint visibleFrom(bounds.x, bounds.y);
    // The document's bounds remain as the range when the matrix cannot be inverted.
    ttm::CPoint visibleTo(bounds.right(), bounds.bottom());
    ttm::CPoint cornerFrom;
    ttm::CPoint cornerTo;
    if (TryWindowToWorld(ttm::CPoint(0, 0), cornerFrom)
        && TryWindowToWorld(ttm::CPoint(cw, ch), cornerTo)) {
        visibleFrom =
            ttm::CPoint(std::min(cornerFrom.x, cornerTo.x), std::min(cornerFrom.y, cornerTo.y));
        visibleTo =
            ttm::CPoint(std::max(cornerFrom.x, cornerTo.x), std::max(cornerFrom.y, cornerTo.y));
    }

    // Marks both edges of the document, wherever they fall between the regular ticks.
    for (const double v : {bounds.x, bounds.right()}) {
        const int x = ToDevice(m.transformPoint(ttm::CPoint(v, bounds.y)).x);
        dc.DrawLine(x, 21, x, 15);
    }
    // FirstTick returns a multiple of 10, so the first tick is a long one.
    int length = 6;
    int count = 0;
    for (double v = FirstTick(bounds.x, visibleFrom.x);
         v < bounds.right() && v <= visibleTo.x + 10 && count < kMaxTicks; ++count) {
        const int x = ToDevice(m.transformPoint(ttm::CPoint(v, 0)).x);
        // Positions up to 21 belong to the corner where the rulers meet.
        if (area.contains(x, midY) && x > 21) {
            dc.DrawLine(x, 21, x, 21 - length);
            // Labels stand at multiples of 50, centred on their tick.
            if (IsMultiple(v, 50)) {
                const wxString label = FormatLength(v, 0, false);
                dc.DrawText(label, x - dc.GetTextExtent(label).x / 2, 1);
            }
        }
        // Steps to the next 5 and sets the length for that value: 110 is followed by 115 with
        // length 3, then 120 with length 6. The first step of the loop and this one must keep to
        // whole values for the multiple test.
        v = std::floor(v) + 5;
        length = IsMultiple(v, 10) ? 6 : 3;
    }

    for (const double v : {bounds.y, bounds.bottom()}) {
        const int y = ToDevice(m.transformPoint(ttm::CPoint(bounds.x, v)).y);
        if (y > 21)
            dc.DrawLine(21, y, 15, y);
    }
    length = 6;
    count = 0;
    // The same walk as above, down the left ruler.
    for (double v = FirstTick(bounds.y, visibleFrom.y);
         v < bounds.bottom() && v <= visibleTo.y + 10 && count < kMaxTicks; ++count) {
        const int y = ToDevice(m.transformPoint(ttm::CPoint(0, v)).y);
        if (area.contains(midX, y) && y > 21) {
            dc.DrawLine(21, y, 21 - length, y);
            if (IsMultiple(v, 50)) {
                const wxString label = FormatLength(v, 0, false);
                // Turned by 90 degrees the text runs upward, so it starts half its length below
                // the tick to be centred on it.
                dc.DrawRotatedText(label, 1, y + dc.GetTextExtent(label).x / 2, 90);
            }
        }
        v = std::floor(v) + 5;
        length = IsMultiple(v, 10) ? 6 : 3;
    }
}

void CView::DrawStatusText(CPaintInfo& info)
{
    wxDC& dc = *info.dc;
    dc.SetFont(SmallFont());
    dc.SetTextForeground(*wxBLACK);
    const wxSize extent = dc.GetTextExtent(statusText);
    // 0 centres the text in the window, 1 puts it at the top left of the drawing area, and another
    // value draws nothing. UpdateMatrix can reserve room for placement 1.
    if (statusPlacement == 0) {
        const double cx = info.deviceRect.x + info.deviceRect.width / 2;
        const double cy = info.deviceRect.y + info.deviceRect.height / 2;
        dc.DrawText(statusText, ToDevice(cx - extent.x / 2), ToDevice(cy - extent.y / 2.0));
    } else if (statusPlacement == 1) {
        dc.DrawText(statusText, ToDevice(info.drawingArea.x), ToDevice(info.drawingArea.y));
    }
}

void CView::DrawMousePosition(CPaintInfo& info)
{
    wxDC& dc = *info.dc;
    const ttm::CRect area = GetDrawingArea();
    const int y0 = ToDevice(area.y + area.height + marginTop);
    const int cw = GetClientSize().x;
    const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    dc.SetPen(wxPen(face));
    dc.SetBrush(wxBrush(face));
    dc.DrawRectangle(1, y0, cw - 2, 17);
    dc.SetPen(*wxBLACK_PEN);
    dc.DrawLine(1, y0, cw - 1, y0);
    wxString xText = LocalText("slx.CView.MousePosOutsideX", "x: ---");
    wxString yText = LocalText("slx.CView.MousePosOutsideY", "y: ---");
    ttm::CPoint world;
    // OnMouseLeave sets the position to 0, 0, so a zero coordinate counts as outside and the
    // dashes stay.
    if (mousePosition.x > 0 && mousePosition.y > 0 && TryWindowToWorld(mousePosition, world)) {
        xText = FormatPlaceholder(LocalText("slx.CView.MousePosX", "x: %XPOS%"), "XPOS",
                                  FormatLength(world.x, 2, true));
        yText = FormatPlaceholder(LocalText("slx.CView.MousePosY", "y: %YPOS%"), "YPOS",
                                  FormatLength(world.y, 2, true));
    }
    wxString line = LocalText("slx.CView.MousePos", "%POSX% , %POSY%");
    // Both names are replaced in one pass so that a value is never scanned again.
    const int xAt = line.Find("%POSX%");
    const int yAt = line.Find("%POSY%");
    // Both names must be there with x before y, or the line is drawn as it is. The 6 is the length
    // of a name: in the default text they start at 0 and 9, which leaves the three characters
    // between them.
    if (xAt != wxNOT_FOUND && yAt != wxNOT_FOUND && xAt < yAt)
        line =
            line.Left(xAt) + xText + line.Mid(xAt + 6, yAt - xAt - 6) + yText + line.Mid(yAt + 6);
    dc.SetFont(SmallFont());
    dc.SetTextForeground(*wxBLACK);
    dc.DrawText(line, ToDevice(area.x + area.width - 120), y0 + 1);
}

void CView::OnPaint(wxPaintEvent&)
{
    // Made even when the call returns early, because a paint event without a paint context would
    // be sent again on some platforms.
    wxPaintDC dc(this);
    // A paint that arrives while Render is running is noted and made up for afterwards instead of
    // being nested.
    if (painting) {
        paintAgain = true;
        return;
    }
    {
        painting = true;
        // Resets the flag on leaving the block, also by an exception; otherwise later paints would
        // all be put off.
        wxON_BLOCK_EXIT_SET(painting, false);
        PrepareDC(dc);
        Render(dc);
    }
    if (paintAgain) {
        paintAgain = false;
        Refresh(false);
    }
}

void CView::OnScroll(wxScrollEvent& event)
{
    const ttm::CRect z = GetZoomRect(false);
    ttm::CRect v;
    try {
        v = GetVisibleWorldRect();
    } catch (const ttm::CNotInvertable&) {
        return;
    }
    // The wanted top left corner in world units. The bar that was moved sets one coordinate, and
    // the other keeps its present value.
    ttm::CPoint p(v.x, v.y);
    if (event.GetId() == kHorizontalScrollBarId)
        p.x = horizontalScrollBar->GetThumbPosition() + scrollOrigin.x;
    else if (event.GetId() == kVerticalScrollBarId)
        p.y = verticalScrollBar->GetThumbPosition() + scrollOrigin.y;
    // Moves the zoom rectangle by the distance the view should travel: with v.x at 10, a thumb at
    // 25 and an origin of -5, p.x is 20 and the shift is 10.
    const ttm::CRect next(p.x - v.x + z.x, p.y - v.y + z.y, z.width, z.height);
    if (next.equals(zoomRect, 0.001))
        return;
    // The scroll bars are not updated here, as that would reset the thumb the user is moving.
    SetZoomRect(next.x, next.y, next.width, next.height, false);
}

void CView::InitMouseInfo(CPaintInfo& info, wxDC& dc, bool withAreas)
{
    info.dc = &dc;
    // A press needs just the context, owner and matrix; the areas are filled in for mouse moves.
    if (withAreas) {
        const wxSize client = GetClientSize();
        info.deviceRect = ttm::CRect(0, 0, client.x, client.y);
        info.drawingArea = GetDrawingArea();
    }
    info.owner = this;
    InitPaintInfo(info);
}

void CView::OnMouseMove(wxMouseEvent& event)
{
    CMeasureDC dc;
    const wxPoint point = event.GetPosition();
    CPaintInfo info;
    InitMouseInfo(info, dc, true);
    const tovu::P<CGraphicBase> hit = HitTest(point.x, point.y, info, kHitTestMask);
    ttm::CPoint world;
    const bool hasWorld = TryWindowToWorld(ttm::CPoint(point.x, point.y), world);

    bool hoverChanged = false;
    // Runs backward because erasing an entry shifts the ones behind it, which have been visited by
    // then.
    for (size_t i = hovered.size(); i-- > 0;) {
        // A counted copy, so the object outlives its removal from the list.
        const tovu::P<CGraphicBase> object = hovered[i];
        if (object.get() == hit.get())
            continue;
        bool still = false;
        // An object that is no longer the top hit stays hovered while the pointer is still over
        // it. Elements are tested in world units and controls in pixels; an object of another kind
        // drops out.
        if (auto* element = dynamic_cast<CGraphicElement*>(object.get()))
            still = hasWorld && element->HitTest(ToWhole(world.x), ToWhole(world.y));
        else if (auto* control = dynamic_cast<CGraphicControl*>(object.get()))
            still = control->HitTest(point.x, point.y, info);
        if (!still) {
            object->SetEditFlags(object->GetEditFlags() & ~kHoverFlag);
            hovered.erase(hovered.begin() + static_cast<std::ptrdiff_t>(i));
            hoverChanged = true;
        }
    }
    // The flag shows that the object is already in the list, so it is neither added twice nor
    // reported as entered again.
    if (hit && !(hit->GetEditFlags() & kHoverFlag)) {
        hit->SetEditFlags(hit->GetEditFlags() | kHoverFlag);
        hovered.push_back(hit);
        hoverChanged = true;
        OnElementEnter(event, hit.get());
    }
    OnElementMouseMove(event, hit.get());
    UpdateCursor(hit.get());
    const ttm::CPoint position(point.x, point.y);
    // Repaints on a new pointer position, or when the hover state alone has changed.
    if (position.x != mousePosition.x || position.y != mousePosition.y) {
        mousePosition = position;
        Refresh(false);
    } else if (hoverChanged) {
        Refresh(false);
    }
}

tovu::P<CGraphicBase> CView::HitTestPress(const wxMouseEvent& event)
{
    CMeasureDC dc;
    CPaintInfo info;
    InitMouseInfo(info, dc, false);
    const wxPoint point = event.GetPosition();
    return HitTest(point.x, point.y, info, kHitTestMask);
}

void CView::OnMouseDown(wxMouseEvent& event)
{
    // The counted pointer returned by the hit test lasts until the call ends, so the plain pointer
    // stays valid inside the handler.
    if (document)
        OnElementMouseDown(event, HitTestPress(event).get());
}

void CView::OnMouseUp(wxMouseEvent&) {}

void CView::OnDoubleClick(wxMouseEvent& event)
{
    if (document)
        OnElementDoubleClick(event, HitTestPress(event).get());
}

void CView::OnMouseLeave(wxMouseEvent&)
{
    bool changed = !hovered.empty();
    for (const tovu::P<CGraphicBase>& object : hovered)
        object->SetEditFlags(object->GetEditFlags() & ~kHoverFlag);
    hovered.clear();
    // Zero is the mark for a pointer outside the window, read by DrawMousePosition.
    if (mousePosition.x > 0) {
        mousePosition = ttm::CPoint(0, 0);
        changed = true;
    }
    SetCursor(wxNullCursor);
    if (changed)
        Refresh(false);
}

void CView::OnEraseBackground(wxEraseEvent& event)
{
    event.Skip();
}

// The OnElement handlers are empty here. The object passed for a press, double click or move is
// null when nothing was hit, so code filled in has to check it.
void CView::OnElementMouseDown(wxMouseEvent&, CGraphicBase*) {}

void CView::OnElementDoubleClick(wxMouseEvent&, CGraphicBase*) {}

void CView::OnElementMouseUp(wxMouseEvent&, CGraphicBase*) {}

void CView::OnElementEnter(wxMouseEvent&, CGraphicBase*) {}

void CView::OnElementMouseMove(wxMouseEvent&, CGraphicBase*) {}

void CView::UpdateCursor(CGraphicBase* object)
{
    // A negative cursor number, or one the skin has no cursor for, leads to the default cursor.
    if (object && object->GetCursor() >= 0)
        if (wxCursor* cursor = CSkinManager::GetInstance()->GetCursor(object->GetCursor())) {
            SetCursor(*cursor);
            return;
        }
    SetCursor(wxNullCursor);
}

CPaintInfo& CView::InitPaintInfo(CPaintInfo& info)
{
    info.matrix = viewMatrix.current();
    return info;
}

void CView::UpdateMatrix()
{
    // Without a document the matrix stays as it was.
    if (!document)
        return;
    ttm::CRect a = GetDrawingArea();
    const ttm::CRect z = GetZoomRect(true);
    // When text must not cover the content, the hint bar takes its height off the bottom and the
    // status text its height plus 2 off the top.
    if (!overlayText) {
        if (showHintBar && !hintText.empty())
            a.height -= kHintBarHeight;
        if (statusPlacement == 1 && !statusText.empty()) {
            CMeasureDC dc;
            dc.SetFont(SmallFont());
            const int textHeight = dc.GetTextExtent(statusText).y;
            a.y += textHeight + 2;
            a.height -= textHeight + 2;
        }
    }
    // An axis without extent does not limit the scale; a scale that is not finite and
    // positive would give a singular or meaningless matrix.
    const double sx = z.width > 0 ? (a.width - 2) / z.width : HUGE_VAL;
    const double sy = z.height > 0 ? (a.height - 2) / z.height : HUGE_VAL;
    // The smaller scale makes both sides fit. An area of 402 by 302 and a zoom of 200 by 100 give
    // 2 and 3, so 2 is used; the 2 pixels taken off leave one free at either side.
    double s = sy < sx ? sy : sx;
    if (!std::isfinite(s))
        s = 1.0;
    // An area narrower than 2 pixels gives a negative scale, which this lifts to a tiny positive
    // one.
    s = std::max(s, 1.0e-9);
    const double tx = a.width / 2 - s * z.width / 2;
    const double ty = a.height / 2 - s * z.height / 2;
    viewMatrix.reset();
    // Mode 0 centres the content: in the example above tx is 201 - 200 = 1 and ty is 151 - 100 =
    // 51. Modes 1 and 2 keep it at the top left of the area.
    if (fitMode == 0)
        viewMatrix.push(ttm::CMatrix::translation(a.x + tx, a.y + ty));
    else if (fitMode == 1 || fitMode == 2)
        viewMatrix.push(ttm::CMatrix::translation(a.x, a.y));
    // A world point goes through these in reverse order of pushing: moved so that the zoom
    // rectangle starts at zero, scaled, then shifted into the drawing area.
    viewMatrix.push(ttm::CMatrix::scaling(s, s));
    viewMatrix.push(ttm::CMatrix::translation(-z.x, -z.y));
}

void CView::SetVisibleRect(const ttm::CRect& rect)
{
    visibleRect = rect;
}

void CView::UpdateScrollBars()
{
    if (scrollBarMode == 0 || !verticalScrollBar || !horizontalScrollBar)
        return;
    // Mode 1 shows the horizontal bar, 2 the vertical one and 3 both.
    verticalScrollBar->Show(scrollBarMode == 2 || scrollBarMode == 3);
    horizontalScrollBar->Show(scrollBarMode == 1 || scrollBarMode == 3);
    if (!document) {
        verticalScrollBar->Disable();
        horizontalScrollBar->Disable();
        scrollOrigin = ttm::CPoint(0, 0);
        return;
    }
    const ttm::CRect v = GetVisibleWorldRect();
    const ttm::CRect p = visibleRect;
    // The range covers both what the window shows and what was painted, so the thumb stays inside
    // it even when the view lies beyond the content.
    const ttm::CPoint lo(std::min(v.x, p.x), std::min(v.y, p.y));
    const ttm::CPoint hi(std::max(v.right(), p.right()), std::max(v.bottom(), p.bottom()));
    const ttm::CPoint t(hi.x - lo.x, hi.y - lo.y);
    scrollOrigin = lo;
    // A bar is usable when the range exceeds the view by more than one unit.
    verticalScrollBar->Enable(std::fabs(v.height - t.y) > 1);
    horizontalScrollBar->Enable(std::fabs(v.width - t.x) > 1);
    if (verticalScrollBar->IsShown() && verticalScrollBar->IsEnabled()) {
        // Scroll bars count from zero, so positions are relative to scrollOrigin, which OnScroll
        // adds back. A view from 50 to 150 over content from 0 to 400 gives position 50, thumb
        // 100, range 400 and page 99.
        verticalScrollBar->SetScrollbar(ToWhole(v.y - lo.y), ToWhole(v.height), ToWhole(t.y),
                                        ToWhole(v.height - 1), true);
    }
    if (horizontalScrollBar->IsShown() && horizontalScrollBar->IsEnabled()) {
        horizontalScrollBar->SetScrollbar(ToWhole(v.x - lo.x), ToWhole(v.width), ToWhole(t.x),
                                          ToWhole(v.width - 1), true);
    }
}

wxSize CView::DoGetBestSize() const
{
    return wxWindow::DoGetBestSize();
}

} // namespace slx
