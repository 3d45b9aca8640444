// Empties the elements' content, keeping copies to put back.
#pragma once

#include "app/editor/operations/COperation.h"

namespace slx {

class COperationClearElement : public COperation
{
public:
    static tovu::P<COperationClearElement> Create(const tovu::P<CGraphicDocument>& document,
                                                  const wxString& name);

    /// Copies every element before clearing any: an element type without a factory throws
    /// with nothing changed.
    bool Do() override;
    void Undo() override;
    /// Less the pictures the elements held.
    PictureChange GetPictureChange() const override
    {
        return {{}, PicturesOf(m_savedCopies.empty() ? m_elements : m_savedCopies)};
    }

protected:
    using COperation::COperation;

private:
    std::vector<tovu::P<CGraphicElement>> m_savedCopies;
};

} // namespace slx
