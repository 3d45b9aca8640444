// One cover design: the graphic document of an item.
#pragma once

#include "app/document/CGraphicContainer.h"

#include "framework/core/P.h"

namespace slx {

class CGraphicDocument : public CGraphicContainer
{
public:
    /// A new empty document without content box.
    static tovu::P<CGraphicDocument> Create();

protected:
    CGraphicDocument() = default;
    ~CGraphicDocument() override = default;
};

} // namespace slx
