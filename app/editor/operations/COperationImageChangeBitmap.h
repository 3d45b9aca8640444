// Gives image elements another picture and name.
#pragma once

#include "app/editor/operations/COperation.h"

#include <wx/bitmap.h>

#include <optional>

namespace slx {

class COperationImageChangeBitmap : public COperation
{
public:
    static tovu::P<COperationImageChangeBitmap> Create(const tovu::P<CGraphicDocument>& document);

    /// Keep shared copies; without an old bitmap undo leaves the elements without one.
    void SetOldBitmap(const wxBitmap& bitmap) { m_oldBitmap = bitmap; }
    void SetNewBitmap(const wxBitmap& bitmap) { m_newBitmap = bitmap; }

    wxString oldName;
    wxString newName;

    /// Throws tovu::CCastError, changing nothing, when an element is no image element.
    bool Do() override;
    void Undo() override;

protected:
    using COperation::COperation;

private:
    std::optional<wxBitmap> m_oldBitmap;
    std::optional<wxBitmap> m_newBitmap;
};

} // namespace slx
