// Sets or clears the elements' mirror flags.
#pragma once

#include "app/editor/operations/COperation.h"

namespace slx {

class COperationMirror : public COperation
{
public:
    static tovu::P<COperationMirror> Create(const tovu::P<CGraphicDocument>& document,
                                            const wxString& name);

    /// Per mirror flag (0 "mirror-x", 1 "mirror-y"): 1 sets it on Do and clears it on Undo,
    /// 0 the reverse, -1 leaves it alone.
    int axisStates[2] = {-1, -1};

    bool Do() override;
    void Undo() override;

protected:
    using COperation::COperation;
};

} // namespace slx
