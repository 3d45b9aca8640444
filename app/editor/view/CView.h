// The zoomable, scrollable, double-buffered canvas that shows one graphic container with
// layers behind and in front of it, rulers, a hint bar and a status text.
#pragma once

#include "app/core/CEventHubBase.h"
#include "app/document/CGraphicBase.h"
#include "app/document/CGraphicContainer.h"
#include "app/document/CGraphicControls.h"
#include "app/document/CGraphicDocumentMask.h"
#include "app/document/CMatrixStack.h"
#include "app/document/CPoint.h"
#include "app/document/CRect.h"

#include "framework/core/P.h"

#include <wx/timer.h>
#include <wx/window.h>

#include <cstdint>
#include <memory>
#include <vector>

class wxBitmap;
class wxScrollBar;

namespace slx {

class CPaintInfo;

/// World coordinates are millimetres, window coordinates pixels; the view matrix maps the
/// first to the second. Users set the public display fields, then refresh and call
/// UpdateMatrix and UpdateScrollBars themselves.
class CView : public wxWindow
{
public:
    /// A graphic container painted behind (z <= 0) or in front of (z > 0) the document.
    struct CLayer
    {
        std::int32_t z = 0;
        tovu::P<CGraphicContainer> container;
        /// Set for a layer in world coordinates, hit-tested with the world point.
        tovu::P<CGraphicContainer> worldContainer;
        /// Set for a layer of canvas controls, hit-tested with the window point.
        tovu::P<CGraphicControls> screenContainer;
        /// Painted only while the blink phase is on; hit-tested always.
        bool optional = false;
        tovu::P<CGraphicDocumentMask> mask;
    };

    static constexpr int kBlinkTimerId = 1000;
    static constexpr int kHorizontalScrollBarId = 1001;
    static constexpr int kVerticalScrollBarId = 1002;
    /// Objects whose edit flags carry the hit-testable or the selectable bit.
    static constexpr int kHitTestMask = 0x11;
    static constexpr int kHoverFlag = 0x4;

    /// For two-step creation (Create).
    CView();
    CView(wxWindow* parent, wxWindowID id, const wxSize& size);
    ~CView() override;

    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size);

    virtual void SetDocument(CGraphicContainer* document);
    virtual void SetMask(CGraphicDocumentMask* mask);
    /// World rectangle of everything painted by the last render.
    virtual ttm::CRect GetVisibleRect() const;
    /// Window pixels: the client size less the ruler bands.
    virtual ttm::CRect GetClientArea() const;
    /// The client area less the shown scroll bars and the margins.
    virtual ttm::CRect GetDrawingArea() const;
    virtual void SetDrawingArea(const ttm::CRect& rect);
    virtual bool IsOverlayText() const;
    virtual void SetOverlayText(bool overlay);
    /// The topmost object under the window point: foreground layers and layers at z 0 from
    /// the last added, the document, then background layers in the order added. Optional
    /// layers take part whatever the blink phase.
    virtual tovu::P<CGraphicBase> HitTest(int x, int y, CPaintInfo& info, int flagMask);

    tovu::P<CGraphicContainer> GetDocument() const { return document; }
    const ttm::CMatrix& GetViewMatrix() const { return viewMatrix.current(); }
    /// Releases document, mask and every layer; the zoom and visible rectangles stay.
    void Clear();
    /// Returns the index of the new layer.
    int AddDocumentLayer(CGraphicContainer* container, int z, bool optional,
                         CGraphicDocumentMask* layerMask);
    int AddControlLayer(CGraphicControls* controls, int z);
    int GetLayerCount() const { return static_cast<int>(layers.size()); }

    /// The zoom rectangle, or the document's bounds without one; `scaled` magnifies it by
    /// zoomFactor around its centre.
    ttm::CRect GetZoomRect(bool scaled) const;
    void SetZoomRect(double x, double y, double width, double height, bool updateScrollBars = true);
    void ZoomIn();
    void ZoomOut();
    /// The drawing area in world coordinates.
    ttm::CRect GetVisibleWorldRect() const;
    /// Throws ttm::CNotInvertable while the view matrix is singular.
    ttm::CPoint WindowToWorld(const ttm::CPoint& point) const;
    bool IsRectVisible(const ttm::CRect& rect) const;
    void ScrollIntoView(const ttm::CRect& rect);
    void LayoutScrollBars();
    /// Drops the cached hint bar when the text changes; does not refresh.
    void SetHintText(const wxString& text);
    void SetBlinking(bool blinking);
    void OnBlinkTimer(wxTimerEvent& event);
    tovu::P<CCustomEventHub> GetNotifyHub() const { return notifyHub; }
    void NotifyChanged();
    void OnSize(wxSizeEvent& event);
    /// Paints the whole view off screen and copies it to `target` at (0, 0). Does nothing
    /// while the client width or height is 0.
    void Render(wxDC& target);

    bool showRulers = false;
    bool showHintBar = false;
    wxString statusText;
    std::int32_t marginLeft = 4;
    std::int32_t marginTop = 4;
    std::int32_t marginRight = 4;
    std::int32_t marginBottom = 4;
    /// 0: centred in the window; 1: at the drawing area's top-left.
    std::int32_t statusPlacement = 0;
    bool overlayText = true;
    /// 0: zoom rectangle centred in the drawing area; 1, 2: anchored at its top-left.
    std::int32_t fitMode = 0;
    /// 0 none, 1 horizontal, 2 vertical, 3 both.
    std::int32_t scrollBarMode = 0;
    double zoomFactor = 1.0;
    ttm::CRect clientAreaPreset;
    ttm::CRect drawingAreaPreset;

protected:
    virtual void DrawBackground(CPaintInfo& info, int width, int height);
    virtual void PaintContent(CPaintInfo& info);
    virtual void PaintDocument(CPaintInfo& info);
    virtual void PaintForegroundLayers(CPaintInfo& info);
    virtual void PaintBackgroundLayers(CPaintInfo& info);
    virtual void DrawRulers(CPaintInfo& info);
    virtual void DrawStatusText(CPaintInfo& info);
    /// Drawn by overrides only; no painting path of the view calls it.
    virtual void DrawMousePosition(CPaintInfo& info);
    virtual void DrawHintBar(CPaintInfo& info);
    virtual void PaintLayer(CPaintInfo& info, const CLayer& layer);
    virtual void OnPaint(wxPaintEvent& event);
    virtual void OnScroll(wxScrollEvent& event);
    virtual void OnMouseMove(wxMouseEvent& event);
    virtual void OnMouseDown(wxMouseEvent& event);
    virtual void OnMouseUp(wxMouseEvent& event);
    virtual void OnDoubleClick(wxMouseEvent& event);
    virtual void OnMouseLeave(wxMouseEvent& event);
    virtual void OnEraseBackground(wxEraseEvent& event);
    virtual void OnElementMouseDown(wxMouseEvent& event, CGraphicBase* object);
    virtual void OnElementDoubleClick(wxMouseEvent& event, CGraphicBase* object);
    virtual void OnElementMouseUp(wxMouseEvent& event, CGraphicBase* object);
    virtual void OnElementEnter(wxMouseEvent& event, CGraphicBase* object);
    virtual void OnElementMouseMove(wxMouseEvent& event, CGraphicBase* object);
    virtual void UpdateCursor(CGraphicBase* object);
    /// Overrides set the paint mode besides the matrix.
    virtual CPaintInfo& InitPaintInfo(CPaintInfo& info);
    virtual void UpdateMatrix();
    virtual void SetVisibleRect(const ttm::CRect& rect);
    virtual void UpdateScrollBars();

    wxSize DoGetBestSize() const override;

    /// The window point in world coordinates, or false while the view matrix is singular.
    bool TryWindowToWorld(const ttm::CPoint& point, ttm::CPoint& world) const;

    tovu::P<CGraphicContainer> document;
    tovu::P<CGraphicDocumentMask> mask;
    ttm::CMatrixStack viewMatrix;
    /// (0, 0) stands for none.
    ttm::CPoint mousePosition;
    /// In the order entered.
    std::vector<tovu::P<CGraphicBase>> hovered;
    std::vector<CLayer> layers;
    std::unique_ptr<wxTimer> blinkTimer;
    bool blinkPhase = true;
    bool blinking = false;
    tovu::P<CCustomEventHub> notifyHub;
    wxScrollBar* verticalScrollBar = nullptr;
    wxScrollBar* horizontalScrollBar = nullptr;
    ttm::CRect visibleRect;
    /// A width of 0.001 or less means none: the document's bounds are fitted.
    ttm::CRect zoomRect;
    std::unique_ptr<wxBitmap> hintBarCache;
    wxString hintText;
    /// The world point scroll position 0 stands for.
    ttm::CPoint scrollOrigin;

private:
    /// A paint that began while this one ran (events handled while a picture decodes) is
    /// left for afterwards, then asked for again.
    bool painting = false;
    bool paintAgain = false;

    void SetUp();
    /// A paint info over a measuring context for hit tests outside painting.
    void InitMouseInfo(CPaintInfo& info, wxDC& dc, bool withAreas);
    /// The object under a button press, without the paint rectangles.
    tovu::P<CGraphicBase> HitTestPress(const wxMouseEvent& event);

    wxDECLARE_DYNAMIC_CLASS(CView);
    wxDECLARE_EVENT_TABLE();
};

} // namespace slx
