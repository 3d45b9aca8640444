// Brings the elements to the front of their document or sends them to the back.
#pragma once

#include "app/editor/operations/COperation.h"

namespace slx {

class COperationFrontBack : public COperation
{
public:
    static tovu::P<COperationFrontBack> Create(const tovu::P<CGraphicDocument>& document,
                                               const wxString& name, bool toFront);
    static tovu::P<COperationFrontBack> Create(const tovu::P<CGraphicDocument>& document,
                                               bool toFront);

    /// In list order, so the last element ends on top (front) or first (back); elements no
    /// longer in the document are passed over.
    bool Do() override;
    void Undo() override;

protected:
    using COperation::COperation;

private:
    bool m_toFront = true;
    std::vector<int> m_savedIndices;
};

} // namespace slx
