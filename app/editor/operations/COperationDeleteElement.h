// Removes the elements from their document; undo puts them back where they were.
#pragma once

#include "app/editor/operations/COperation.h"

namespace slx {

class COperationDeleteElement : public COperation
{
public:
    static tovu::P<COperationDeleteElement> Create(const tovu::P<CGraphicDocument>& document,
                                                   const wxString& name = {});

    /// Elements no longer in the document are passed over.
    bool Do() override;
    void Undo() override;
    /// Less the pictures of the elements it removed (before it ran, of all of them).
    PictureChange GetPictureChange() const override;

protected:
    using COperation::COperation;

private:
    std::vector<int> m_savedIndices;
};

} // namespace slx
