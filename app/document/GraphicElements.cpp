#include "app/document/GraphicElements.h"

#include "app/document/CGraphicElement.h"
#include "app/document/CGraphicTable.h"
#include "app/document/GraphicType.h"

namespace slx {
namespace {

/// The factory of an element class with a default Create.
template <class T>
tovu::P<CGraphicElement> createDefault()
{
    return T::Create();
}

} // namespace

void RegisterGraphicElements()
{
    // One line per element class, in type-code order.
    SetGraphicElementFactory(GraphicType::Table, createDefault<CGraphicTable>);
}

} // namespace slx
