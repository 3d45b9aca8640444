/*
 * Makes empty design documents; their behaviour comes from the container.
 */
#include "app/document/CGraphicDocument.h"

namespace slx {

tovu::P<CGraphicDocument> CGraphicDocument::Create()
{
    return tovu::adopt(new CGraphicDocument());
}

} // namespace slx
