#include "app/document/CGraphicHotspot.h"

namespace slx {

CGraphicHotspot::CGraphicHotspot()
{
    // The flag word is added to, not or-ed: from the initial hit-test bit this gives
    // selected, selectable and context-menu command (0x92), and the views' and editors'
    // hit masks rely on exactly that word.
    SetEditFlags(GetEditFlags() + (kHitTestable | kSelectable | kContextMenuCommand));
}

CGraphicHotspot::~CGraphicHotspot() = default;

tovu::P<CGraphicHotspot> CGraphicHotspot::Create()
{
    return tovu::adopt(new CGraphicHotspot());
}

tovu::P<CGraphicHotspot> CGraphicHotspot::Create(double x, double y, double width, double height)
{
    tovu::P<CGraphicHotspot> hotspot = Create();
    hotspot->SetSize(width, height);
    hotspot->SetCenter(x + width / 2, y + height / 2);
    return hotspot;
}

} // namespace slx
