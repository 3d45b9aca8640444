// Grows the elements by an offset, either their own size or their rotated extent.
#pragma once

#include "app/editor/operations/COperation.h"

namespace slx {

class COperationResize : public COperation
{
public:
    enum Mode { ElementSize = 0, RotatedSize = 1 };

    static tovu::P<COperationResize> Create(const tovu::P<CGraphicDocument>& document,
                                            const wxString& name, int mode);
    static tovu::P<COperationResize> Create(const tovu::P<CGraphicDocument>& document, int mode);

    double dx = 0;
    double dy = 0;

    /// False without elements; any other mode changes nothing.
    bool Do() override;
    void Undo() override;

protected:
    using COperation::COperation;

private:
    int m_mode = ElementSize;
};

} // namespace slx
