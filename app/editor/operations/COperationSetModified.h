// Sets the elements' modified flags to one value.
#pragma once

#include "app/editor/operations/COperation.h"

namespace slx {

class COperationSetModified : public COperation
{
public:
    static tovu::P<COperationSetModified> Create(const tovu::P<CGraphicDocument>& document,
                                                 bool value);

    bool Do() override;
    void Undo() override;

protected:
    using COperation::COperation;

private:
    bool m_value = false;
    std::vector<bool> m_savedFlags;
};

} // namespace slx
