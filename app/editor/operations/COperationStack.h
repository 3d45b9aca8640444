// Several operations run as one: done in order, undone in reverse, rolled back together.
#pragma once

#include "app/editor/operations/COperation.h"

namespace slx {

class COperationStack : public COperation
{
public:
    static tovu::P<COperationStack> Create(const tovu::P<CGraphicDocument>& document,
                                           const wxString& name);

    /// Appends the child; with `alsoAddElements` the stack's own elements are added to the
    /// child behind those it already holds.
    void Add(const tovu::P<COperation>& child, bool alsoAddElements);

    /// When a child fails or throws, the children done before it are undone, from the
    /// last to the first; a throw then passes on.
    bool Do() override;
    void Undo() override;
    /// What the children add, summed.
    PictureChange GetPictureChange() const override;

protected:
    using COperation::COperation;

private:
    std::vector<tovu::P<COperation>> m_children;
};

} // namespace slx
