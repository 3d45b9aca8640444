// Gives the elements the properties of a source element.
#pragma once

#include "app/editor/operations/COperation.h"

namespace slx {

class COperationAssignElement : public COperation
{
public:
    static tovu::P<COperationAssignElement> Create(const tovu::P<CGraphicDocument>& document,
                                                   const tovu::P<CGraphicElement>& source);

    /// Copies every element, deselected, before assigning to any.
    bool Do() override;
    void Undo() override;
    /// The source's pictures for each element, less those the elements held.
    PictureChange GetPictureChange() const override;

protected:
    using COperation::COperation;

private:
    tovu::P<CGraphicElement> m_source;
    std::vector<tovu::P<CGraphicElement>> m_savedCopies;
};

} // namespace slx
