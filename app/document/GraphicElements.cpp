#include "app/document/GraphicElements.h"

#include "app/document/CGraphicElement.h"
#include "app/document/CGraphicText.h"
#include "app/document/CGraphicTextCircle.h"
#include "app/document/GraphicType.h"

namespace slx {

void RegisterGraphicElements()
{
    // One line per element class, in type-code order.
    SetGraphicElementFactory(GraphicType::Text,
                             []() -> tovu::P<CGraphicElement> { return CGraphicText::Create(); });
    SetGraphicElementFactory(GraphicType::TextCircle, []() -> tovu::P<CGraphicElement> {
        return CGraphicTextCircle::Create();
    });
}

} // namespace slx
