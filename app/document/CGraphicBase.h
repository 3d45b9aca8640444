// Base of everything drawn on a canvas: design elements and the controls laid over them.
// Geometry in document millimetres (x to the right, y downwards), edit flags, name, tags
// and the listeners told about geometric changes.
#pragma once

#include "app/document/CMatrix.h"
#include "app/document/CPoint.h"
#include "app/document/CRect.h"

#include "framework/core/CObject.h"

#include <wx/string.h>

#include <map>
#include <vector>

namespace slx {

class CPaintInfo;
class IGraphicListener;

class CGraphicBase : public tovu::CObject
{
public:
    /// Bits of the edit flags: how views and editors treat the object.
    enum EditFlag : int {
        kHitTestable = 0x01,
        kSelected = 0x02,
        kHovered = 0x04,
        kDragHandle = 0x08,
        kSelectable = 0x10,
        kDoubleClickEdits = 0x20,
        kClickRunsCommand = 0x40,
        kContextMenuCommand = 0x80,
    };
    /// Indexes of GetFlag and SetFlag.
    enum FlagIndex : int {
        kMirrorX = 0,
        kMirrorY = 1,
        kVisible = 2,
    };

    virtual wxString GetName() const;
    void SetName(const wxString& name) { m_name = name; }
    /// Of the unrotated box around the centre, whatever the rotation.
    virtual ttm::CPoint GetTopLeft() const;
    /// Moves the object so that the corner of its unrotated box is (x, y).
    virtual void SetTopLeft(double x, double y);
    virtual ttm::CPoint GetCenter() const;
    virtual void SetCenter(double x, double y);
    /// Width and height of the unrotated object.
    virtual ttm::CPoint GetSize() const;
    virtual void SetSize(double width, double height);
    /// Keeps whole degrees only, brought once towards (-360, 360).
    virtual void SetRotation(double degrees);
    /// Degrees, positive clockwise on the screen.
    virtual double GetRotation() const;
    /// `index` is a FlagIndex; changing a flag notifies nobody.
    virtual void SetFlag(int index, bool value);
    virtual bool GetFlag(int index) const;
    /// The rotated size around the centre.
    virtual ttm::CRect GetBounds() const;
    virtual ttm::CAnchorPoints GetAnchorPoints() const;
    /// Draws nothing here.
    virtual void Paint(CPaintInfo& info);
    /// A word of EditFlag bits; changing it notifies nobody.
    virtual void SetEditFlags(int flags);
    virtual int GetEditFlags() const;
    /// -1: no cursor of its own.
    virtual int GetCursor() const;
    virtual bool IsEmpty() const;
    /// Follows the matrix with the centre and the extent of the bounds; the rotation and the
    /// flags stay, so a turning matrix is followed in position and extent only.
    virtual void Transform(const ttm::CMatrix& matrix);
    virtual wxString GetHint() const;

    /// Tells every listener, in registration order.
    void NotifyChanged();
    /// The size turned by the rotation, each component made non-negative. For multiples of
    /// 90 degrees the extent of the turned box; for other angles not its bounding box.
    ttm::CPoint GetRotatedSize() const;
    /// Stores the size whose GetRotatedSize gives (width, height) at the current rotation
    /// (up to the signs of its components).
    void SetRotatedSize(double width, double height);

    /// Not owned. The same listener may be added more than once and is then told as often.
    void AddListener(IGraphicListener* listener);
    bool HasListener(const IGraphicListener* listener) const;
    /// Removes every occurrence.
    void RemoveListener(const IGraphicListener* listener);
    /// Removes the first occurrence only: for a container that held the object once more.
    void RemoveListenerOnce(const IGraphicListener* listener);

    void SetTag(const wxString& name, bool on);
    bool HasTag(const wxString& name) const;
    /// The tags that are on, in order of their names' UTF-16 code units.
    std::vector<wxString> GetTags() const;
    /// GetTags joined with ",".
    wxString GetTagsText() const;

protected:
    CGraphicBase();
    ~CGraphicBase() override;

    /// Tag names ordered by UTF-16 code units, case-sensitively.
    struct TagOrder
    {
        bool operator()(const wxString& a, const wxString& b) const;
    };

    std::vector<IGraphicListener*> m_listeners;
    ttm::CPoint m_center;
    ttm::CPoint m_size;
    wxString m_name;
    double m_rotation = 0;
    int m_editFlags = kHitTestable;
    bool m_flags[3] = {false, false, true};
    std::map<wxString, bool, TagOrder> m_tags;
};

} // namespace slx
