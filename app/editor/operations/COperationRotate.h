// Turns the elements by an angle in degrees.
#pragma once

#include "app/editor/operations/COperation.h"

namespace slx {

class COperationRotate : public COperation
{
public:
    static tovu::P<COperationRotate> Create(const tovu::P<CGraphicDocument>& document,
                                            const wxString& name, double angle);

    bool Do() override;
    void Undo() override;

protected:
    using COperation::COperation;

private:
    double m_angle = 0;
};

} // namespace slx
