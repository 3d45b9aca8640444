/*
 * Implements the small squares by which an editor resizes or moves an element. The position given
 * at creation selects the cursor, the hint and the drag that the factory is asked for. Painting
 * and hit testing both map the centre to the device first and lay out the square there in pixels,
 * so the zoom moves it but does not change its size.
 */
#include "app/document/CGraphicHandle.h"

#include "app/paint/CPaintInfo.h"
#include "app/paint/DevicePixels.h"

#include "app/core/LocalText.h"

#include "framework/core/String.h"

#include <wx/dc.h>
#include <wx/settings.h>

namespace slx {
namespace {

// Has to stay half of kSize, or the square is no longer centred on its point.
constexpr int kHalfSize = 4;
constexpr int kSize = 8;

} // namespace

CGraphicHandle::CGraphicHandle(int position) : m_position(position)
{
    // Swaps the selectable bit for the drag handle bit, so a hit test that asks only for
    // selectable controls passes the handle over.
    SetEditFlags((GetEditFlags() & ~kSelectable) | kDragHandle);
}

CGraphicHandle::~CGraphicHandle() = default;

tovu::P<CGraphicHandle> CGraphicHandle::Create(int position)
{
    return tovu::adopt(new CGraphicHandle(position));
}

void CGraphicHandle::Paint(CPaintInfo& info)
{
    const ttm::CPoint centre = info.matrix.transformPoint(GetCenter());
    // A centre at 100.7 puts the corner at 96.7, cut to 96, and the square covers pixels 96 to
    // 103.
    const std::optional<wxPoint> corner = ToDevicePoint(
        ttm::CPoint(centre.x - kHalfSize, centre.y - kHalfSize), PixelRounding::TowardZero);
    if (!corner)
        return;
    info.dc->SetBrush((GetEditFlags() & kHovered) != 0 ? *wxRED_BRUSH : *wxWHITE_BRUSH);
    info.dc->SetPen(
        wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_INACTIVECAPTION), 1, wxPENSTYLE_SOLID));
    info.dc->DrawRectangle(corner->x, corner->y, kSize, kSize);
}

int CGraphicHandle::CursorOf(int position)
{
    // Opposite positions share a cursor because its arrow points both ways.
    switch (position) {
    case TopLeft:
    case BottomRight:
        return wxCURSOR_SIZENWSE;
    case Top:
    case Bottom:
        return wxCURSOR_SIZENS;
    case TopRight:
    case BottomLeft:
        return wxCURSOR_SIZENESW;
    case Left:
    case Right:
        return wxCURSOR_SIZEWE;
    case Move:
        return wxCURSOR_HAND;
    default:
        return -1;
    }
}

int CGraphicHandle::GetCursor() const
{
    return CursorOf(m_position);
}

wxString CGraphicHandle::GetHint() const
{
    struct Hint
    {
        const char* key;
        const char* text;
    };
    // Indexed by position, so the entries have to keep the order of the enum: Left is 3 and takes
    // the fourth entry. Move is 8 and has none, which is why the range is checked before the
    // lookup.
    static const Hint hints[] = {
        {"slx.CGraphicBase.ResizeTopLeft", "Resize proportionally from top left"},
        {"slx.CGraphicBase.ResizeTop", "Resize from top"},
        {"slx.CGraphicBase.ResizeTopRight", "Resize proportionally from top right"},
        {"slx.CGraphicBase.ResizeLeft", "Resize from left"},
        {"slx.CGraphicBase.ResizeRight", "Resize from right"},
        {"slx.CGraphicBase.ResizeBottomLeft", "Resize proportionally from bottom left"},
        {"slx.CGraphicBase.ResizeBottom", "Resize from bottom"},
        {"slx.CGraphicBase.ResizeBottomRight", "Resize proportionally from bottom right"},
    };
    if (m_position < TopLeft || m_position > BottomRight)
        return wxString();
    const Hint& hint = hints[m_position];
    return LocalText(hint.key, hint.text);
}

bool CGraphicHandle::HitTest(int x, int y, CPaintInfo& info) const
{
    const std::optional<wxPoint> centre = ToDevicePoint(info.matrix, m_center.x, m_center.y);
    if (!centre)
        return false;
    // Widened to double before subtracting, so a centre near the lowest int cannot overflow.
    const ttm::CRect square(static_cast<double>(centre->x) - kHalfSize,
                            static_cast<double>(centre->y) - kHalfSize, kSize, kSize);
    return square.contains(x, y);
}

bool CGraphicHandle::CreateDragController(IDragControllerFactory& factory, CDragInfos* dragInfos,
                                          const ttm::CMatrix& viewMatrix, const ttm::CPoint& start)
{
    factory.CreateHandleDrag(dragInfos, viewMatrix, start, m_position);
    return true;
}

} // namespace slx
