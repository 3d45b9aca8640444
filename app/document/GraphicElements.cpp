#include "app/document/GraphicElements.h"

#include "app/document/CGraphicElement.h"
#include "app/document/CGraphicImage.h"
#include "app/document/GraphicType.h"

namespace slx {

void RegisterGraphicElements()
{
    // One line per element class, in type-code order.
    SetGraphicElementFactory(GraphicType::Image,
                             [] { return tovu::P<CGraphicElement>(CGraphicImage::Create()); });
}

} // namespace slx
