// An undoable change of a graphic document: the elements it acts on, a display name and
// the document they belong to.
#pragma once

#include "app/document/CGraphicDocument.h"
#include "app/document/CGraphicElement.h"
#include "app/document/CPictureTally.h"

#include "framework/core/CObject.h"
#include "framework/core/P.h"

#include <wx/string.h>

#include <cstdint>
#include <vector>

namespace slx {

/// The pictures a change adds to a design and those it takes away, as
/// CGraphicElement::TallyPictures counts them; its undo makes the opposite change.
struct PictureChange
{
    CPictureTally added;
    CPictureTally removed;

    bool IsEmpty() const { return added.IsEmpty() && removed.IsEmpty(); }
    /// The change its undo makes.
    PictureChange Reversed() const { return {removed, added}; }
    /// Adds what `other` adds and takes away, as a change made after this one.
    void Add(const PictureChange& other)
    {
        added.Add(other.added);
        removed.Add(other.removed);
    }
};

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

    /// The pictures that Do adds to the design and those it takes away; Undo makes the
    /// opposite change. Told from what the operation holds, without running it, before the
    /// first Do and after any Undo or Redo alike. An operation that can change a picture says
    /// so; the others change none.
    virtual PictureChange GetPictureChange() const { return {}; }

protected:
    COperation(const tovu::P<CGraphicDocument>& document, const wxString& name);
    ~COperation() override;

    /// The elements' pictures.
    static CPictureTally PicturesOf(const std::vector<tovu::P<CGraphicElement>>& elements);

    std::vector<tovu::P<CGraphicElement>> m_elements;
    wxString m_name;
    tovu::P<CGraphicDocument> m_document;
};

} // namespace slx
