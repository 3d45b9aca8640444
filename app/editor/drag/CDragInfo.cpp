/*
 * Builds a snap candidate in one call, setting position, type and source element before anyone
 * else sees the object.
 */
#include "app/editor/drag/CDragInfo.h"

namespace slx {

tovu::P<CDragInfo> CDragInfo::Create(double x, double y, int type,
                                     const tovu::P<CGraphicElement>& element)
{
    tovu::P<CDragInfo> info = tovu::adopt(new CDragInfo());
    info->position = ttm::CPoint(x, y);
    info->type = type;
    info->m_element = element;
    return info;
}

} // namespace slx
