#include "app/document/GraphicElements.h"

#include "app/document/CGraphicElement.h"
#include "app/document/GraphicType.h"

namespace slx {

void RegisterGraphicElements()
{
    // One line per element class, in type-code order.
}

} // namespace slx
