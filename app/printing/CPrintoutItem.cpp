/*
 * Hands out new slots, whose private constructor leaves no other way.
 */
#include "app/printing/CPrintoutItem.h"

namespace slx {

tovu::P<CPrintoutItem> CPrintoutItem::Create()
{
    return tovu::adopt(new CPrintoutItem());
}

} // namespace slx
