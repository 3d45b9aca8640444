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
    /// The pictures of the elements.
    PictureChange GetPictureChange() const override { return {PicturesOf(m_elements), {}}; }

protected:
    using COperation::COperation;
};

} // namespace slx
