// An ordered list of graphic objects that listens to them: drawing order first to last,
// hit tests from the last; a cached bounding box and an optional fixed content box.
#pragma once

#include "app/document/CGraphicElement.h"
#include "app/document/CMatrix.h"
#include "app/document/CRect.h"
#include "app/document/IGraphicListener.h"

#include "framework/core/CObject.h"
#include "framework/core/P.h"

#include <wx/pen.h>
#include <wx/string.h>

#include <vector>

namespace slx {

class CPaintInfo;

class CGraphicContainer : public tovu::CObject, public IGraphicListener
{
public:
    void OnGraphicChanged(CGraphicBase* graphic) override;
    virtual void BeginUpdate();
    /// The outermost end invalidates the bounds.
    virtual void EndUpdate();
    virtual void UpdateBounds();
    /// Releases every object (which stops naming this container as listener) and the
    /// content box.
    virtual void Clear();
    /// Paints the visible objects in list order.
    virtual void Paint(CPaintInfo& info);

    /// Appends the object and listens to it.
    void AddElement(const tovu::P<CGraphicBase>& object);
    /// Removes the last occurrence and one listener entry of the object; false when absent.
    /// The bounds stay: callers bracket removals with BeginUpdate and EndUpdate.
    bool RemoveElement(const CGraphicBase* object);
    /// Removes, from the last to the first, every object with the tag on.
    bool RemoveTagged(const wxString& tag);
    /// As Clear, keeping the content box.
    void RemoveAll();
    int GetCount() const;
    /// Counts the pictures its elements hold into `tally` (CGraphicElement::TallyPictures).
    void TallyPictures(CPictureTally& tally) const;
    /// Throws tovu::CCastError when the object there is no element and
    /// tovu::CInvalidArgError for an index outside the list.
    tovu::P<CGraphicElement> GetElement(int index) const;
    /// The first position of the object, -1 when absent.
    int IndexOf(const CGraphicBase* object) const;
    /// Takes the object out of its first position other than `newIndex` and inserts it at
    /// `newIndex` of the shortened list; notifies nobody. Throws tovu::CInvalidArgError
    /// when `newIndex` is no position of the shortened list.
    void MoveElement(const CGraphicBase* object, int newIndex);
    /// Shares the source's objects.
    void AppendElements(const CGraphicContainer& source);
    /// Adds a new element of each source object's type assigned from it. Throws
    /// tovu::CCastError for a source object that is no element and the factory's error
    /// for a type without one.
    void CopyElementsFrom(const CGraphicContainer& source);

    /// The content box when set, else the bounding box of the objects.
    ttm::CRect GetBounds();
    /// The union of the objects' bounds, brought up to date; never the content box.
    ttm::CRect GetBoundingBox();
    void SetContentBox(const ttm::CRect& box);
    bool HasContentBox() const { return m_hasContentBox; }
    bool HasBackground() const;
    /// The first element whose content id equals `contentId` ignoring case, or null.
    tovu::P<CGraphicElement> FindByContentId(const wxString& contentId) const;
    void TagAllAsTheme();
    /// Clears every element's modified flag, telling nobody.
    void ClearModified();
    void ShowAll(bool visible);
    /// Gives every line, circle, rectangle and dimension the pen; other objects keep theirs.
    void SetShapePen(const wxPen& pen);
    void DeselectAll();
    /// The topmost element under the whole-number document point whose edit flags share a
    /// bit with `mask`; an element tagged "transparent-hit" lets the point through where it
    /// is transparent. Null when none.
    tovu::P<CGraphicElement> HitTest(int x, int y, CPaintInfo& info, int mask) const;
    void TransformAll(const ttm::CMatrix& matrix);
    void TransformTagged(const wxString& tag, const ttm::CMatrix& matrix);
    /// Scales each axis separately so that GetBounds fills the rectangle; an axis whose
    /// extent is below 0.0001 keeps scale 1.
    void FitToRect(double x, double y, double width, double height);
    void FitTaggedToRect(const wxString& tag, double x, double y, double width, double height);
    /// Whether some element of this container overlaps some element of the other.
    bool Overlaps(CGraphicContainer& other);

    /// Appends "bounding-box", "content-box" when set, and one child per object named by
    /// its type. Throws tovu::CCastError when an object is no element.
    void WriteXml(CXmlNode* node, CZipResources* attachments);
    /// Replaces the objects and the content box with those of the node; children that name
    /// no element type are skipped. When reading fails the container stays as it was.
    void ReadXml(const CXmlNode* node, CZipCatalogue* attachments);

protected:
    CGraphicContainer();
    ~CGraphicContainer() override;

    ttm::CMatrix FitMatrix(double x, double y, double width, double height);
    /// Releases every object and one listener entry per occurrence.
    void ReleaseAll();

    std::vector<tovu::P<CGraphicBase>> m_elements;
    int m_updateCount = 0;
    bool m_boundsValid = false;
    ttm::CRect m_boundingBox;
    bool m_hasContentBox = false;
    ttm::CRect m_contentBox;
};

/// BeginUpdate now and EndUpdate when it goes: the bounds are invalidated once per bracket.
class UpdateBracket
{
public:
    explicit UpdateBracket(CGraphicContainer& container) : m_container(container)
    {
        m_container.BeginUpdate();
    }
    ~UpdateBracket() { m_container.EndUpdate(); }
    UpdateBracket(const UpdateBracket&) = delete;
    UpdateBracket& operator=(const UpdateBracket&) = delete;

private:
    CGraphicContainer& m_container;
};

} // namespace slx
