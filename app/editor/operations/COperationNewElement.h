// Inserts the elements on top of their document.
#pragma once

#include "app/editor/operations/COperation.h"

namespace slx {

class COperationNewElement : public COperation
{
public:
    static tovu::P<COperationNewElement> Create(const tovu::P<CGraphicDocument>& document,
                                                const wxString& name = {});

    bool Do() override;
    void Undo() override;

protected:
    using COperation::COperation;
};

} // namespace slx
