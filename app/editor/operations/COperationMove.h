// Moves the elements' centres by an offset in document millimetres.
#pragma once

#include "app/editor/operations/COperation.h"

namespace slx {

class COperationMove : public COperation
{
public:
    static tovu::P<COperationMove> Create(const tovu::P<CGraphicDocument>& document,
                                          const wxString& name = {});

    double dx = 0;
    double dy = 0;

    /// False without elements.
    bool Do() override;
    void Undo() override;

protected:
    using COperation::COperation;
};

} // namespace slx
