/*
 * Keeps canvas controls in a container that knows its elements only by their base type, so typed
 * access casts them back at run time. List order is stacking order: the last element lies on top,
 * and AddControlsTo hands the elements on in that same order.
 */
#include "app/document/CGraphicControls.h"

#include "framework/core/CErrors.h"
#include "framework/core/CException.h"
#include "framework/core/String.h"

#include <typeinfo>

namespace slx {

tovu::P<CGraphicControls> CGraphicControls::Create()
{
    return tovu::adopt(new CGraphicControls());
}

void CGraphicControls::AddControlsTo(CGraphicContainer& target) const
{
    for (const tovu::P<CGraphicBase>& object : m_elements)
        target.AddElement(object);
}

tovu::P<CGraphicControl> CGraphicControls::GetControl(int index) const
{
    // Checked while still signed: cast to std::size_t, -1 would become a huge index.
    if (index < 0 || index >= GetCount())
        throw tovu::CInvalidArgError(this, tovu::latin1Literal("GetControl"),
                                     tovu::latin1Literal("index"));
    const tovu::P<CGraphicBase>& object = m_elements[static_cast<std::size_t>(index)];
    auto* control = dynamic_cast<CGraphicControl*>(object.get());
    if (control == nullptr)
        throw tovu::CCastError(typeid(CGraphicControl), object.get());
    return tovu::P<CGraphicControl>(control);
}

tovu::P<CGraphicControl> CGraphicControls::HitTest(int x, int y, CPaintInfo& info, int mask) const
{
    // Runs from the back so that the topmost control wins; a mask of 0 finds nothing.
    for (auto it = m_elements.rbegin(); it != m_elements.rend(); ++it) {
        auto* control = dynamic_cast<CGraphicControl*>(it->get());
        if (control != nullptr && (control->GetEditFlags() & mask) != 0
            && control->HitTest(x, y, info))
            return tovu::P<CGraphicControl>(control);
    }
    return nullptr;
}

} // namespace slx
