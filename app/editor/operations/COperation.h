// An undoable change of a graphic document: the elements it acts on, a display name and
// the document they belong to.
#pragma once

#include "app/document/CGraphicDocument.h"
#include "app/document/CGraphicElement.h"

#include "framework/core/CObject.h"
#include "framework/core/P.h"

#include <wx/string.h>

#include <cstdint>
#include <vector>

namespace slx {

class COperation : public tovu::CObject
{
public:
    /// Elements are added before the operation runs; Do and Undo walk them in this order.
    void AddElement(const tovu::P<CGraphicElement>& element);
    int GetElementCount() const;
    /// `index` is a position of the element list.
    tovu::P<CGraphicElement> GetElement(int index) const;
    wxString GetName() const { return m_name; }

    /// Carries the change out; true when it was made. Every call makes the same change, as
    /// a redo calls it again after Undo.
    virtual bool Do() = 0;
    /// Reverts what the last successful Do made.
    virtual void Undo() = 0;

    /// The pixels of pictures that Do adds to the design, less those it takes away (as
    /// CGraphicElement::GetPicturePixels counts them); Undo adds the negative. Told from what
    /// the operation holds, without running it, before the first Do and after any Undo or
    /// Redo alike. An operation that can change a picture says so; the others add none.
    virtual int64_t GetPixelsAdded() const { return 0; }

protected:
    COperation(const tovu::P<CGraphicDocument>& document, const wxString& name);
    ~COperation() override;

    /// The pixels of the elements' pictures, summed.
    static int64_t PixelsOf(const std::vector<tovu::P<CGraphicElement>>& elements);

    std::vector<tovu::P<CGraphicElement>> m_elements;
    wxString m_name;
    tovu::P<CGraphicDocument> m_document;
};

} // namespace slx
