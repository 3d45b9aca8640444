/*
 * Paints through another wxDC while changing what painters select on the way. CEffectDC is the
 * public face and its implementation object holds the effect switches, a copy of the selected
 * tools, and a reference to the target's implementation. A setter picks the colour to use, stores
 * it and hands it on, so drawing calls can mostly be forwarded as they are. Bitmaps in mask mode
 * and text on a circle are the exceptions and are rebuilt here. Targets may themselves be effect
 * contexts, in which case the effects stack. Effects act when a tool is selected, so a switch has
 * to be set before the colours it should change.
 */
#include "app/paint/CEffectDC.h"

#include "app/paint/CPrintedTextShapes.h"
#include "app/paint/CairoTarget.h"
#include "app/paint/DevicePixels.h"
#include "app/paint/DrawingUtilities.h"
#include "app/paint/ShapeClip.h"

#include <wx/bitmap.h>
#include <wx/affinematrix2d.h>
#include <wx/icon.h>
#include <wx/image.h>

#include <cmath>
#include <vector>

namespace slx {

namespace {

// The three weights add up to 1.
constexpr double kGreyRed = 0.299;
constexpr double kGreyGreen = 0.587;
constexpr double kGreyBlue = 0.114;

wxColour Grey(const wxColour& colour)
{
    return MakeGrey(colour, 255, kGreyRed, kGreyGreen, kGreyBlue);
}

} // namespace

/// Forwards every call to the target's implementation; keeps its own copy of the mapping so
/// that wxDC's own bookkeeping agrees with the target.
class CEffectDCImpl : public wxDCImpl
{
public:
    // Starts from the target's present state, so that the getters of this context answer correctly
    // before anything has been selected through it. The implementation is looked up once and kept
    // as a reference for all later calls.
    CEffectDCImpl(wxDC* owner, wxDC& target)
        : wxDCImpl(owner), m_target(target), m_t(*target.GetImpl())
    {
        m_ok = m_t.IsOk();
        m_font = m_t.GetFont();
        m_pen = m_t.GetPen();
        m_brush = m_t.GetBrush();
        m_textForegroundColour = m_t.GetTextForeground();
        m_textBackgroundColour = m_t.GetTextBackground();
        m_backgroundBrush = m_t.GetBackground();
        m_backgroundMode = m_t.GetBackgroundMode();
        m_logicalFunction = m_t.GetLogicalFunction();
        m_mappingMode = m_t.GetMapMode();
        m_t.GetUserScale(&m_userScaleX, &m_userScaleY);
        m_t.GetLogicalScale(&m_logicalScaleX, &m_logicalScaleY);
        m_t.DoGetLogicalOrigin(&m_logicalOriginX, &m_logicalOriginY);
        m_t.DoGetDeviceOrigin(&m_deviceOriginX, &m_deviceOriginY);
        // Has to follow the scales and origins copied above, because the base class derives its
        // combined scale from them.
        ComputeScaleAndOrigin();
    }

    wxDC& Target() const { return m_target; }

    // The effects.
    bool maskMode = false;
    // Ranks below maskMode in the setters: with both on, pens, brushes and text become white, not
    // grey.
    bool greyscale = false;
    // While set, SetPen and SetBrush drop what painters ask for; ApplyPen and ApplyBrush still get
    // through.
    bool fixedPen = false;
    bool fixedBrush = false;
    bool circularText = false;
    bool fontTracking = false;
    // The position on the circle: angle and progress in radians, radius in device pixels.
    // DoDrawText reads these values and writes back where the text ended, so that the next text
    // follows on.
    double circleAngle = 0;
    double circleRadius = 0;
    double circleProgress = 0;
    wxRealPoint circleCenter;
    // Face name of the last font let through while fontTracking is on; SetFont compares against
    // it.
    wxString trackedFace;

    // Selects a pen past all effects, in this object and in the target together. If just one of
    // them were set, GetPen would report another pen than the one that draws.
    void ApplyPen(const wxPen& pen)
    {
        m_pen = pen;
        m_t.SetPen(pen);
    }

    void ApplyBrush(const wxBrush& brush)
    {
        m_brush = brush;
        m_t.SetBrush(brush);
    }

    // wxDCImpl
    bool IsOk() const override { return m_t.IsOk(); }
    bool CanDrawBitmap() const override { return m_t.CanDrawBitmap(); }
    bool CanGetTextExtent() const override { return m_t.CanGetTextExtent(); }
    // Whoever draws on this context directly bypasses the setters below, and with them the colour
    // effects; the same goes for GetHandle and GetGraphicsContext.
    void* GetCairoContext() const override { return m_t.GetCairoContext(); }
    void* GetHandle() const override { return m_t.GetHandle(); }
    void DoGetSize(int* width, int* height) const override { m_t.DoGetSize(width, height); }
    void DoGetSizeMM(int* width, int* height) const override { m_t.DoGetSizeMM(width, height); }
    int GetDepth() const override { return m_t.GetDepth(); }
    wxSize GetPPI() const override { return m_t.GetPPI(); }
    void SetLayoutDirection(wxLayoutDirection dir) override { m_t.SetLayoutDirection(dir); }
    wxLayoutDirection GetLayoutDirection() const override { return m_t.GetLayoutDirection(); }
    bool StartDoc(const wxString& message) override { return m_t.StartDoc(message); }
    void EndDoc() override { m_t.EndDoc(); }
    void StartPage() override { m_t.StartPage(); }
    void EndPage() override { m_t.EndPage(); }
    void Flush() override { m_t.Flush(); }
    // Conversions are answered by the target, so they agree with its transform matrix, of which
    // this object keeps no copy.
    wxPoint DeviceToLogical(wxCoord x, wxCoord y) const override
    {
        return m_t.DeviceToLogical(x, y);
    }
    wxPoint LogicalToDevice(wxCoord x, wxCoord y) const override
    {
        return m_t.LogicalToDevice(x, y);
    }
    wxSize DeviceToLogicalRel(int x, int y) const override { return m_t.DeviceToLogicalRel(x, y); }
    wxSize LogicalToDeviceRel(int x, int y) const override { return m_t.LogicalToDeviceRel(x, y); }

    void SetFont(const wxFont& font) override
    {
        // The face name alone decides. With tracking on, a 14 point font is dropped when a 10
        // point font of the same face is selected, and the 10 point one stays in force for drawing
        // and measuring.
        if (fontTracking) {
            if (font.GetFaceName() == trackedFace)
                return;
            trackedFace = font.GetFaceName();
        }
        m_font = font;
        m_t.SetFont(font);
    }

    // Precedence is fixed pen, then mask, then grey. The pen is copied before its colour is
    // replaced, so width and style survive and the caller's pen is unchanged.
    void SetPen(const wxPen& pen) override
    {
        if (fixedPen)
            return;
        if (maskMode) {
            wxPen white(pen);
            white.SetColour(*wxWHITE);
            ApplyPen(white);
        } else if (greyscale) {
            wxPen grey(pen);
            grey.SetColour(Grey(pen.GetColour()));
            ApplyPen(grey);
        } else {
            ApplyPen(pen);
        }
    }

    // Same precedence as SetPen, but mask and grey build a new brush from colour and style. A
    // transparent brush therefore stays transparent and leaves shapes unfilled in a mask, while a
    // stipple bitmap is not carried over.
    void SetBrush(const wxBrush& brush) override
    {
        if (fixedBrush)
            return;
        if (maskMode)
            ApplyBrush(wxBrush(*wxWHITE, brush.GetStyle()));
        else if (greyscale)
            ApplyBrush(wxBrush(Grey(brush.GetColour()), brush.GetStyle()));
        else
            ApplyBrush(brush);
    }

    // Text has no fixed colour, so a fixed pen or brush does not affect it. Outside greyscale the
    // alpha is forced to 255: a request for (10, 20, 30, 128) selects (10, 20, 30, 255).
    void SetTextForeground(const wxColour& colour) override
    {
        wxColour applied;
        if (maskMode)
            applied = wxColour(255, 255, 255, 255);
        else if (greyscale)
            applied = Grey(colour);
        else
            applied = wxColour(colour.Red(), colour.Green(), colour.Blue(), 255);
        m_textForegroundColour = applied;
        m_t.SetTextForeground(applied);
    }

    // Background brush, background mode and text background pass unchanged, in mask mode and
    // greyscale too.
    void SetBackground(const wxBrush& brush) override
    {
        m_backgroundBrush = brush;
        m_t.SetBackground(brush);
    }

    void SetBackgroundMode(int mode) override
    {
        m_backgroundMode = mode;
        m_t.SetBackgroundMode(mode);
    }

    void SetTextBackground(const wxColour& colour) override
    {
        m_textBackgroundColour = colour;
        m_t.SetTextBackground(colour);
    }

    void SetPalette(const wxPalette& palette) override { m_t.SetPalette(palette); }

    void SetLogicalFunction(wxRasterOperationMode function) override
    {
        m_logicalFunction = function;
        m_t.SetLogicalFunction(function);
    }

    wxCoord GetCharHeight() const override { return m_t.GetCharHeight(); }
    wxCoord GetCharWidth() const override { return m_t.GetCharWidth(); }

    void DoGetFontMetrics(int* height, int* ascent, int* descent, int* internalLeading,
                          int* externalLeading, int* averageWidth) const override
    {
        m_t.DoGetFontMetrics(height, ascent, descent, internalLeading, externalLeading,
                             averageWidth);
    }

    // Measured by the target, which has the same font selected; a null font means the selected
    // one. During tracking that can differ from the font the painter last asked for.
    void DoGetTextExtent(const wxString& string, wxCoord* x, wxCoord* y, wxCoord* descent,
                         wxCoord* externalLeading, const wxFont* theFont) const override
    {
        m_t.DoGetTextExtent(string, x, y, descent, externalLeading, theFont);
    }

    void GetMultiLineTextExtent(const wxString& string, wxCoord* width, wxCoord* height,
                                wxCoord* heightLine, const wxFont* font) const override
    {
        m_t.GetMultiLineTextExtent(string, width, height, heightLine, font);
    }

    bool DoGetPartialTextExtents(const wxString& text, wxArrayInt& widths) const override
    {
        return m_t.DoGetPartialTextExtents(text, widths);
    }

    void Clear() override { m_t.Clear(); }

    void DoSetClippingRegion(wxCoord x, wxCoord y, wxCoord w, wxCoord h) override
    {
        m_t.DoSetClippingRegion(x, y, w, h);
    }

    void DoSetDeviceClippingRegion(const wxRegion& region) override
    {
        m_t.DoSetDeviceClippingRegion(region);
    }
    bool DoGetClippingRect(wxRect& rect) const override { return m_t.DoGetClippingRect(rect); }
    void DestroyClippingRegion() override
    {
        m_t.DestroyClippingRegion();
        // The target may have cleared a mask's clip with its own.
        RestoreShapeClips(CairoOf(m_target));
    }

    wxCoord DeviceToLogicalX(wxCoord x) const override { return m_t.DeviceToLogicalX(x); }
    wxCoord DeviceToLogicalY(wxCoord y) const override { return m_t.DeviceToLogicalY(y); }
    wxCoord DeviceToLogicalXRel(wxCoord x) const override { return m_t.DeviceToLogicalXRel(x); }
    wxCoord DeviceToLogicalYRel(wxCoord y) const override { return m_t.DeviceToLogicalYRel(y); }
    wxCoord LogicalToDeviceX(wxCoord x) const override { return m_t.LogicalToDeviceX(x); }
    wxCoord LogicalToDeviceY(wxCoord y) const override { return m_t.LogicalToDeviceY(y); }
    wxCoord LogicalToDeviceXRel(wxCoord x) const override { return m_t.LogicalToDeviceXRel(x); }
    wxCoord LogicalToDeviceYRel(wxCoord y) const override { return m_t.LogicalToDeviceYRel(y); }

    // The mapping setters run twice: the base class updates the fields of this object, and the
    // target changes the mapping that drawing really uses. Leaving out either call lets the two
    // drift apart.
    void SetMapMode(wxMappingMode mode) override
    {
        wxDCImpl::SetMapMode(mode);
        m_t.SetMapMode(mode);
    }

    void SetUserScale(double x, double y) override
    {
        wxDCImpl::SetUserScale(x, y);
        m_t.SetUserScale(x, y);
    }

    void SetLogicalScale(double x, double y) override
    {
        wxDCImpl::SetLogicalScale(x, y);
        m_t.SetLogicalScale(x, y);
    }

    void SetLogicalOrigin(wxCoord x, wxCoord y) override
    {
        wxDCImpl::SetLogicalOrigin(x, y);
        m_t.SetLogicalOrigin(x, y);
    }

    void SetDeviceOrigin(wxCoord x, wxCoord y) override
    {
        wxDCImpl::SetDeviceOrigin(x, y);
        m_t.SetDeviceOrigin(x, y);
    }

    void SetDeviceLocalOrigin(wxCoord x, wxCoord y) override
    {
        wxDCImpl::SetDeviceLocalOrigin(x, y);
        m_t.SetDeviceLocalOrigin(x, y);
    }

    void SetAxisOrientation(bool xLeftRight, bool yBottomUp) override
    {
        wxDCImpl::SetAxisOrientation(xLeftRight, yBottomUp);
        m_t.SetAxisOrientation(xLeftRight, yBottomUp);
    }

    double GetContentScaleFactor() const override { return m_t.GetContentScaleFactor(); }
    wxSize FromDIP(const wxSize& sz) const override { return m_t.FromDIP(sz); }
    wxSize ToDIP(const wxSize& sz) const override { return m_t.ToDIP(sz); }

    bool CanUseTransformMatrix() const override { return m_t.CanUseTransformMatrix(); }
    // Goes to the target alone; GetTransformMatrix reads it back from there.
    bool SetTransformMatrix(const wxAffineMatrix2D& matrix) override
    {
        return m_t.SetTransformMatrix(matrix);
    }
    wxAffineMatrix2D GetTransformMatrix() const override { return m_t.GetTransformMatrix(); }
    void ResetTransformMatrix() override { m_t.ResetTransformMatrix(); }

    bool DoFloodFill(wxCoord x, wxCoord y, const wxColour& col, wxFloodFillStyle style) override
    {
        return m_t.DoFloodFill(x, y, col, style);
    }

    void DoGradientFillLinear(const wxRect& rect, const wxColour& initialColour,
                              const wxColour& destColour, wxDirection nDirection) override
    {
        m_t.DoGradientFillLinear(rect, initialColour, destColour, nDirection);
    }

    void DoGradientFillConcentric(const wxRect& rect, const wxColour& initialColour,
                                  const wxColour& destColour, const wxPoint& circleCenter) override
    {
        m_t.DoGradientFillConcentric(rect, initialColour, destColour, circleCenter);
    }

    bool DoGetPixel(wxCoord x, wxCoord y, wxColour* col) const override
    {
        return m_t.DoGetPixel(x, y, col);
    }
    void DoDrawPoint(wxCoord x, wxCoord y) override { m_t.DoDrawPoint(x, y); }
    void DoDrawLine(wxCoord x1, wxCoord y1, wxCoord x2, wxCoord y2) override
    {
        m_t.DoDrawLine(x1, y1, x2, y2);
    }

    void DoDrawArc(wxCoord x1, wxCoord y1, wxCoord x2, wxCoord y2, wxCoord xc, wxCoord yc) override
    {
        m_t.DoDrawArc(x1, y1, x2, y2, xc, yc);
    }

    void DoDrawCheckMark(wxCoord x, wxCoord y, wxCoord width, wxCoord height) override
    {
        m_t.DoDrawCheckMark(x, y, width, height);
    }

    void DoDrawEllipticArc(wxCoord x, wxCoord y, wxCoord w, wxCoord h, double sa,
                           double ea) override
    {
        m_t.DoDrawEllipticArc(x, y, w, h, sa, ea);
    }

    void DoDrawRectangle(wxCoord x, wxCoord y, wxCoord width, wxCoord height) override
    {
        m_t.DoDrawRectangle(x, y, width, height);
    }

    void DoDrawRoundedRectangle(wxCoord x, wxCoord y, wxCoord width, wxCoord height,
                                double radius) override
    {
        m_t.DoDrawRoundedRectangle(x, y, width, height, radius);
    }

    void DoDrawEllipse(wxCoord x, wxCoord y, wxCoord width, wxCoord height) override
    {
        m_t.DoDrawEllipse(x, y, width, height);
    }

    void DoCrossHair(wxCoord x, wxCoord y) override { m_t.DoCrossHair(x, y); }
    // Takes the way through our own DoDrawBitmap, so that icons also turn into silhouettes in mask
    // mode.
    void DoDrawIcon(const wxIcon& icon, wxCoord x, wxCoord y) override
    {
        DoDrawBitmap(icon, x, y, true);
    }

    void DoDrawBitmap(const wxBitmap& bmp, wxCoord x, wxCoord y, bool useMask) override
    {
        // Without mask mode the picture goes out in its own colours, also when greyscale is on. In
        // mask mode useMask is not consulted: the transparency of the image itself decides.
        if (!maskMode) {
            m_t.DoDrawBitmap(bmp, x, y, useMask);
            return;
        }
        wxImage image = bmp.ConvertToImage();
        if (!image.HasAlpha() && !image.HasMask()) {
            // The whole rectangle, through our own setters so a fixed pen or brush stays.
            SetBrush(*wxWHITE_BRUSH);
            // Pen and brush stay selected after the call, so a painter that needs others has to
            // select them again.
            SetPen(*wxWHITE_PEN);
            m_t.DoDrawRectangle(x, y, bmp.GetWidth(), bmp.GetHeight());
            return;
        }
        // One silhouette image: opaque where the picture shows, transparent elsewhere.
        const wxColour ink = fixedPen ? m_pen.GetColour() : *wxWHITE;
        // Under a fixed pen the silhouette takes that pen's colour, otherwise white; the fixed
        // brush plays no part here.
        const int width = image.GetWidth();
        const int height = image.GetHeight();
        wxImage silhouette(width, height);
        silhouette.SetRGB(wxRect(0, 0, width, height), ink.Red(), ink.Green(), ink.Blue());
        // Allocates the alpha channel, which the per-pixel SetAlpha below requires. The loop then
        // writes every value, so the initial contents do not matter.
        silhouette.SetAlpha();
        const bool hasAlpha = image.HasAlpha();
        for (int j = 0; j < height; ++j) {
            for (int i = 0; i < width; ++i) {
                const bool shows =
                    hasAlpha ? image.GetAlpha(i, j) != 0 : !image.IsTransparent(i, j, 128);
                // The edge is hard: with an alpha channel, a value of 1 already becomes 255 and
                // just 0 stays transparent. Without one, the image's mask colour decides.
                silhouette.SetAlpha(i, j, shows ? 255 : 0);
            }
        }
        // Transparency now sits in the alpha channel, so no mask is asked for.
        m_t.DoDrawBitmap(wxBitmap(silhouette), x, y, false);
    }

    // In circular mode x and y are ignored, and the text starts where the previous one ended. If
    // the centre has no device pixel, nothing is drawn and the stored position stays.
    void DoDrawText(const wxString& text, wxCoord x, wxCoord y) override
    {
        if (!circularText) {
            m_t.DoDrawText(text, x, y);
            return;
        }
        const auto cx = ToDevicePixel(circleCenter.x, PixelRounding::TowardZero);
        const auto cy = ToDevicePixel(circleCenter.y, PixelRounding::TowardZero);
        if (!cx || !cy)
            return;
        const CircularTextEnd end =
            DrawTextOnCircle(text, *cx, *cy, circleRadius, circleAngle, circleProgress);
        // Radius, angle and progress belong together: storing just some of them would put the next
        // text on the wrong ring or make it close its turn at the wrong place.
        circleRadius = end.radius;
        circleAngle = end.angle;
        circleProgress = end.progress;
    }

    // Places one character at a time with its top left corner on the circle and its body towards
    // the centre. Reads no stored circle state and changes none; the caller gets the end position
    // back. Empty text returns the values passed in.
    CircularTextEnd DrawTextOnCircle(const wxString& text, int cx, int cy, double r, double angle,
                                     double progress)
    {
        constexpr double kTurn = 6.283185307179586;
        constexpr double kNearlyClosed = 6.126105674500097; // one turn less a fortieth
        constexpr double kDegrees = 57.29577951308232;
        // Measured a stretch at a time before it is drawn: the context's font options change
        // once a stretch, and no more is measured than the circle holds.
        constexpr size_t kStretch = 64;
        std::vector<wxSize> sizes;
        size_t next = 0;
        for (auto it = text.begin(); it != text.end(); ++it) {
            // Written as a negation so that a NaN radius ends the loop as well. It also guards the
            // division by r below.
            if (!(r >= 1))
                break;
            // True on the first pass, when both are 0, and again whenever a stretch is used up. As
            // `it` is not at the end, the new stretch holds at least one size, so the index below
            // is valid.
            if (next == sizes.size()) {
                sizes = PrintedCharacterSizes(it, text.end(), kStretch);
                next = 0;
            }
            const wxString one(*it);
            const wxCoord w = sizes[next].x;
            const wxCoord h = sizes[next].y;
            ++next;
            const auto px = ToDevicePixel(cx + r * std::cos(angle));
            const auto py = ToDevicePixel(cy + r * std::sin(angle));
            // Stops before the character is drawn, so the returned position is still the one after
            // the last character drawn.
            if (!px || !py)
                break;
            // Turns the baseline along the circle. With y pointing down, 3/2 pi is the top: 270 -
            // 270 = 0, upright. At angle 0, the right side, 270 degrees counter-clockwise makes
            // the text run downwards.
            DrawRotated(one, *px, *py, 270 - angle * kDegrees);
            // Arc length over radius, with a tenth of the width added as spacing. A character 10
            // wide on a radius of 100 advances by 10 * 1.1 / 100 = 0.11 radians.
            const double step = w * 1.1 / r;
            angle += step;
            if (angle > kTurn)
                angle -= kTurn;
            // The character that would come too close to the start of the ring moves the following
            // ones inward by its own height. Progress may turn negative: 6.1 + 0.11 = 6.21 exceeds
            // 6.126, leaving 6.21 - 6.283 = -0.073, the piece of the old turn still open. The
            // angle runs on unbroken.
            if (progress + step > kNearlyClosed) {
                r -= h;
                progress = progress + step - kTurn;
            } else {
                progress += step;
            }
        }
        return {r, angle, progress};
    }

    /// The extents of the characters from `from` on, at most `count` of them and none past
    /// `end`, by their printed shapes: a print measures them so, where the screen's hinted
    /// widths grow with the pixels of its zoom and would carry a circular text further round
    /// than on paper. The screen still draws them with its own hinting.
    std::vector<wxSize> PrintedCharacterSizes(wxString::const_iterator from,
                                              wxString::const_iterator end, size_t count) const
    {
        std::vector<wxSize> sizes;
        sizes.reserve(count);
        // Set up outside the loop, so that it covers the whole stretch and is not repeated for
        // each character.
        const CPrintedTextShapes printed(m_target);
        for (; from != end && sizes.size() < count; ++from) {
            wxCoord w = 0;
            wxCoord h = 0;
            // The null font pointer measures with the font selected in the target.
            m_t.DoGetTextExtent(wxString(*from), &w, &h, nullptr, nullptr, nullptr);
            sizes.emplace_back(w, h);
        }
        return sizes;
    }

    void DoDrawRotatedText(const wxString& text, wxCoord x, wxCoord y, double angle) override
    {
        DrawRotated(text, x, y, angle);
    }

    /// `angle` in degrees counter-clockwise about (x, y). On a graphics context the turn goes
    /// into the context's transform matrix, which composes with its scale and origin (a raw
    /// transform on the graphics context would be replaced by them).
    void DrawRotated(const wxString& text, wxCoord x, wxCoord y, double angle)
    {
        // A target without transform support draws the turned text by its own means.
        if (!m_t.CanUseTransformMatrix()) {
            m_t.DoDrawRotatedText(text, x, y, angle);
            return;
        }
        const wxAffineMatrix2D saved = m_t.GetTransformMatrix();
        wxAffineMatrix2D turned = saved;
        // The order matters: translating first and rotating second turns the text about (x, y),
        // which is why it is drawn at (0, 0). The other way round, the position itself would swing
        // about the origin. The sign flips because Rotate counts clockwise in radians.
        turned.Translate(x, y);
        turned.Rotate(-angle * M_PI / 180);
        m_t.SetTransformMatrix(turned);
        // Called on the target, not on this object, whose DoDrawText would start the circular
        // layout again for the single character.
        m_t.DoDrawText(text, 0, 0);
        // Without this, the turns of successive characters on a circle would add up.
        m_t.SetTransformMatrix(saved);
    }

    // Copied pixels are not subject to the effects; mask mode and greyscale leave them as they
    // are. The same holds for DoStretchBlit.
    bool DoBlit(wxCoord xdest, wxCoord ydest, wxCoord width, wxCoord height, wxDC* source,
                wxCoord xsrc, wxCoord ysrc, wxRasterOperationMode rop, bool useMask,
                wxCoord xsrcMask, wxCoord ysrcMask) override
    {
        return m_t.DoBlit(xdest, ydest, width, height, source, xsrc, ysrc, rop, useMask, xsrcMask,
                          ysrcMask);
    }

    bool DoStretchBlit(wxCoord xdest, wxCoord ydest, wxCoord dstWidth, wxCoord dstHeight,
                       wxDC* source, wxCoord xsrc, wxCoord ysrc, wxCoord srcWidth,
                       wxCoord srcHeight, wxRasterOperationMode rop, bool useMask, wxCoord xsrcMask,
                       wxCoord ysrcMask) override
    {
        return m_t.DoStretchBlit(xdest, ydest, dstWidth, dstHeight, source, xsrc, ysrc, srcWidth,
                                 srcHeight, rop, useMask, xsrcMask, ysrcMask);
    }

    wxBitmap DoGetAsBitmap(const wxRect* subrect) const override
    {
        return m_t.DoGetAsBitmap(subrect);
    }

    void DoDrawLines(int n, const wxPoint points[], wxCoord xoffset, wxCoord yoffset) override
    {
        m_t.DoDrawLines(n, points, xoffset, yoffset);
    }

    void DoDrawPolygon(int n, const wxPoint points[], wxCoord xoffset, wxCoord yoffset,
                       wxPolygonFillMode fillStyle) override
    {
        m_t.DoDrawPolygon(n, points, xoffset, yoffset, fillStyle);
    }

    void DoDrawPolyPolygon(int n, const int count[], const wxPoint points[], wxCoord xoffset,
                           wxCoord yoffset, wxPolygonFillMode fillStyle) override
    {
        m_t.DoDrawPolyPolygon(n, count, points, xoffset, yoffset, fillStyle);
    }

    void DoDrawSpline(const wxPointList* points) override { m_t.DoDrawSpline(points); }
    void DoSelect(const wxBitmap& bmp) override { m_t.DoSelect(bmp); }
    const wxBitmap& GetSelectedBitmap() const override { return m_t.GetSelectedBitmap(); }
    wxBitmap& GetSelectedBitmap() override { return m_t.GetSelectedBitmap(); }
    wxRect GetPaperRect() const override { return m_t.GetPaperRect(); }
    int GetResolution() const override { return m_t.GetResolution(); }
    wxGraphicsContext* GetGraphicsContext() const override { return m_t.GetGraphicsContext(); }
    void SetGraphicsContext(wxGraphicsContext* ctx) override { m_t.SetGraphicsContext(ctx); }

private:
    // Neither reference is owned. m_t is the implementation belonging to m_target; the wxDC itself
    // is kept for helpers that take one and for GetTarget.
    wxDC& m_target;
    wxDCImpl& m_t;
};

// wxDC takes ownership of the implementation and deletes it with itself.
CEffectDC::CEffectDC(wxDC& target) : wxDC(new CEffectDCImpl(this, target)) {}

wxDC& CEffectDC::GetTarget() const
{
    return Effects().Target();
}

CEffectDCImpl& CEffectDC::Effects() const
{
    // The cast holds because the constructor installs exactly this type. It yields a non-const
    // reference from a const method, as the switches live in the implementation.
    return *static_cast<CEffectDCImpl*>(m_pimpl);
}

bool CEffectDC::HasFixedBrush() const
{
    return Effects().fixedBrush;
}

bool CEffectDC::HasFixedPen() const
{
    return Effects().fixedPen;
}

// Applies the brush past the effects, so it keeps its own colour in mask mode too; SetBrush would
// refuse it now that the flag is set. Null just lifts the lock: the brush stays selected until the
// next SetBrush.
void CEffectDC::SetFixedBrush(const wxBrush* brush)
{
    Effects().fixedBrush = brush != nullptr;
    if (brush)
        Effects().ApplyBrush(*brush);
}

// Implements the interface's getter through the one of wxDC; the qualified name keeps it from
// calling itself. The result is the brush after the effects, not the one a painter asked for.
const wxBrush& CEffectDC::GetBrush() const
{
    return wxDC::GetBrush();
}

// Works like SetFixedBrush: the pen is applied past the effects, and null unlocks without bringing
// back an earlier pen.
void CEffectDC::SetFixedPen(const wxPen* pen)
{
    Effects().fixedPen = pen != nullptr;
    if (pen)
        Effects().ApplyPen(*pen);
}

const wxPen& CEffectDC::GetPen() const
{
    return wxDC::GetPen();
}

void CEffectDC::SetMaskMode(bool on)
{
    Effects().maskMode = on;
    if (!on)
        return;
    // Replaces what was selected before, since the effects otherwise act on later selections. The
    // calls go through the setters, so a fixed pen or brush stays. Switching off returns early and
    // leaves the white tools until a painter selects others.
    SetTextForeground(*wxWHITE);
    SetBrush(*wxWHITE_BRUSH);
    SetPen(wxPen(*wxWHITE, 1, wxPENSTYLE_SOLID));
}

bool CEffectDC::IsMaskMode() const
{
    return Effects().maskMode;
}

void CEffectDC::SetFontTracking(bool on)
{
    Effects().fontTracking = on;
    // Seeds the comparison with the current face, so the first SetFont with that same face is
    // already dropped.
    if (on)
        Effects().trackedFace = wxDC::GetFont().GetFaceName();
}

bool CEffectDC::IsFontTracking() const
{
    return Effects().fontTracking;
}

// Just flips the switch; angle, radius, centre and progress stay as they stand, including what
// earlier text left behind.
void CEffectDC::SetCircularText(bool on)
{
    Effects().circularText = on;
}

bool CEffectDC::IsCircularText() const
{
    return Effects().circularText;
}

// Clockwise from the positive x axis: 0 starts at the right, about 4.712 (3/2 pi) at the top.
void CEffectDC::SetCircleAngle(double radians)
{
    Effects().circleAngle = radians;
}

// After circular text this is the angle at which the next character would start, not the value
// last set.
double CEffectDC::GetCircleAngle() const
{
    return Effects().circleAngle;
}

// Below 1 no character is drawn. Circular text lowers the stored value as it spirals inward, so it
// needs setting again for a new outer ring.
void CEffectDC::SetCircleRadius(double radius)
{
    Effects().circleRadius = radius;
}

double CEffectDC::GetCircleRadius() const
{
    return Effects().circleRadius;
}

void CEffectDC::SetCircleCenter(double x, double y)
{
    Effects().circleCenter = wxRealPoint(x, y);
}

wxRealPoint CEffectDC::GetCircleCenter() const
{
    return Effects().circleCenter;
}

// Independent of the circular text switch and the stored circle; to continue a text, pass the
// returned values in again.
CircularTextEnd CEffectDC::DrawTextOnCircle(const wxString& text, int x, int y, double radius,
                                            double angle, double progress)
{
    return Effects().DrawTextOnCircle(text, x, y, radius, angle, progress);
}

void CEffectDC::DrawOutlinedText(const wxString& text, int x, int y, const wxColour& colour,
                                 const wxColour& outline)
{
    // The outline has to come first, as the copies shifted by up to one unit overlap the place of
    // the final text. Afterwards `colour` remains selected as the text colour.
    SetTextForeground(outline);
    for (int dx = -1; dx <= 1; ++dx) {
        for (int dy = -1; dy <= 1; ++dy)
            DrawTextLines(*this, text, x + dx, y + dy);
    }
    SetTextForeground(colour);
    DrawTextLines(*this, text, x, y);
}

// Does nothing for a source that is no effect context. Mask mode is copied whether on or off,
// whereas a pen or brush fixed here stays when the source has none. Greyscale, font tracking and
// the circle are not taken over.
void CEffectDC::TakeOverEffects(wxDC& source)
{
    auto* effects = dynamic_cast<IEffectDC*>(&source);
    if (!effects)
        return;
    SetMaskMode(effects->IsMaskMode());
    if (effects->HasFixedPen())
        SetFixedPen(&effects->GetPen());
    if (effects->HasFixedBrush())
        SetFixedBrush(&effects->GetBrush());
}

wxDC& GetPaintingTarget(wxDC& dc)
{
    wxDC* target = &dc;
    // Unwraps nested contexts one by one: for an effect context over another over a memory DC, the
    // result is the memory DC.
    while (auto* effects = dynamic_cast<CEffectDC*>(target))
        target = &effects->GetTarget();
    return *target;
}

// Acts on later pens, brushes and text colours, and has no visible effect while mask mode is on.
void CEffectDC::SetGreyscale(bool on)
{
    Effects().greyscale = on;
}

bool CEffectDC::IsGreyscale() const
{
    return Effects().greyscale;
}

} // namespace slx
