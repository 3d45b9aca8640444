// A table that comes preset to list a disc's items: a bold header row and a template row
// whose cells are bound to the item placeholders.
#pragma once

#include "app/document/CGraphicTable.h"

#include "framework/core/P.h"

namespace slx {

class CGraphicTableContent : public CGraphicTable
{
public:
    /// Columns number, title, file, duration and size (10, 50, 50, 20 and 20 mm), each bound
    /// to its item placeholder; the template row is bound to "$items".
    static tovu::P<CGraphicTableContent> Create();

    int GetType() const override;

protected:
    CGraphicTableContent();
};

} // namespace slx
