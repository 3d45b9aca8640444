/*
 * Holds the geometry, flags, tags and listeners shared by canvas objects. The stored geometry is a
 * centre, an unrotated size and a rotation; corner and bounds are derived from these on demand.
 * The setters for position, size and rotation end in NotifyChanged, even when the value is the
 * same, while flags, edit flags and tags change silently. Derived calculations go through the
 * virtual GetSize, SetSize and SetCenter, so a subclass that overrides these changes their results
 * too.
 */
#include "app/document/CGraphicBase.h"

#include "app/document/IGraphicListener.h"

#include "app/core/NumberFormatting.h"

#include <algorithm>
#include <cmath>

namespace slx {

namespace {

constexpr double kRadiansPerDegree = 0.017453292519943295;

/// wxString holds UTF-32 here: characters U+E000-U+FFFF sort after the supplementary
/// ones in UTF-16, whose surrogates come first.
unsigned utf16SortKey(wxUniChar c)
{
    const unsigned value = c.GetValue();
    // The offset lifts these characters above U+10FFFF, the highest code point: U+FF01 becomes
    // 0x20FF01 and so sorts after U+1F600.
    return value >= 0xE000 && value <= 0xFFFF ? value + 0x200000 : value;
}

} // namespace

bool CGraphicBase::TagOrder::operator()(const wxString& a, const wxString& b) const
{
    return std::lexicographical_compare(
        a.begin(), a.end(), b.begin(), b.end(),
        [](wxUniChar x, wxUniChar y) { return utf16SortKey(x) < utf16SortKey(y); });
}

CGraphicBase::CGraphicBase() = default;

CGraphicBase::~CGraphicBase() = default;

wxString CGraphicBase::GetName() const
{
    return m_name;
}

ttm::CPoint CGraphicBase::GetTopLeft() const
{
    const ttm::CPoint size = GetSize();
    return ttm::CPoint(m_center.x - size.x / 2, m_center.y - size.y / 2);
}

void CGraphicBase::SetTopLeft(double x, double y)
{
    const ttm::CPoint size = GetSize();
    // With a size of 40 x 20, the corner (10, 10) gives the centre (30, 20). The notification
    // comes from SetCenter.
    SetCenter(x + size.x / 2, y + size.y / 2);
}

ttm::CPoint CGraphicBase::GetCenter() const
{
    return m_center;
}

void CGraphicBase::SetCenter(double x, double y)
{
    m_center = ttm::CPoint(x, y);
    NotifyChanged();
}

ttm::CPoint CGraphicBase::GetSize() const
{
    return m_size;
}

void CGraphicBase::SetSize(double width, double height)
{
    m_size = ttm::CPoint(width, height);
    NotifyChanged();
}

void CGraphicBase::SetRotation(double degrees)
{
    // Each correction once: only angles within (-720, 720) end inside (-360, 360).
    double rotation = ToIntSaturated(degrees);
    // 450 becomes 90 and 360 becomes 0, while -90 stays negative. 800 ends at 440, as only one
    // turn is taken off.
    if (rotation >= 360)
        rotation -= 360;
    if (rotation <= -360)
        rotation += 360;
    m_rotation = rotation;
    NotifyChanged();
}

double CGraphicBase::GetRotation() const
{
    return m_rotation;
}

void CGraphicBase::SetFlag(int index, bool value)
{
    // An index outside 0 .. 2 is ignored here and reads as false in GetFlag.
    if (index >= 0 && index < 3)
        m_flags[index] = value;
}

bool CGraphicBase::GetFlag(int index) const
{
    return index >= 0 && index < 3 && m_flags[index];
}

ttm::CRect CGraphicBase::GetBounds() const
{
    // A 40 x 20 object around (30, 20) turned by 90 degrees has the rotated size 20 x 40, so its
    // bounds start at (20, 0).
    const ttm::CPoint size = GetRotatedSize();
    return ttm::CRect(m_center.x - size.x / 2, m_center.y - size.y / 2, size.x, size.y);
}

ttm::CAnchorPoints CGraphicBase::GetAnchorPoints() const
{
    return GetBounds().getAnchorPoints();
}

void CGraphicBase::Paint(CPaintInfo&) {}

void CGraphicBase::SetEditFlags(int flags)
{
    m_editFlags = flags;
}

int CGraphicBase::GetEditFlags() const
{
    return m_editFlags;
}

int CGraphicBase::GetCursor() const
{
    return -1;
}

bool CGraphicBase::IsEmpty() const
{
    return false;
}

void CGraphicBase::Transform(const ttm::CMatrix& matrix)
{
    // The bounds are taken before anything is changed, as both setters below alter what GetBounds
    // returns. Listeners are told twice, the first time with the new centre but still the old
    // size.
    const ttm::CRect bounds = matrix.transformRect(GetBounds());
    SetCenter(bounds.x + bounds.width / 2, bounds.y + bounds.height / 2);
    SetRotatedSize(bounds.width, bounds.height);
}

wxString CGraphicBase::GetHint() const
{
    return wxString();
}

void CGraphicBase::NotifyChanged()
{
    // By index: a listener may change the list while it is told.
    for (size_t i = 0; i < m_listeners.size(); ++i)
        m_listeners[i]->OnGraphicChanged(this);
}

ttm::CPoint CGraphicBase::GetRotatedSize() const
{
    const double t = m_rotation * kRadiansPerDegree;
    const ttm::CPoint size = GetSize();
    // At 90 degrees 40 x 20 gives 20 x 40. At 45 degrees it gives about 14.1 x 42.4, although the
    // real bounding box is 42.4 wide.
    return ttm::CPoint(std::fabs(size.x * std::cos(t) - size.y * std::sin(t)),
                       std::fabs(size.x * std::sin(t) + size.y * std::cos(t)));
}

void CGraphicBase::SetRotatedSize(double width, double height)
{
    const double t = m_rotation * kRadiansPerDegree;
    // Turns by the opposite angle to undo GetRotatedSize: at 90 degrees a wanted 20 x 40 is stored
    // as 40 x 20.
    SetSize(std::fabs(width * std::cos(t) + height * std::sin(t)),
            std::fabs(-width * std::sin(t) + height * std::cos(t)));
}

void CGraphicBase::AddListener(IGraphicListener* listener)
{
    // Only the pointer is kept, so a listener has to be removed before it is destroyed.
    m_listeners.push_back(listener);
}

bool CGraphicBase::HasListener(const IGraphicListener* listener) const
{
    return std::find(m_listeners.rbegin(), m_listeners.rend(), listener) != m_listeners.rend();
}

void CGraphicBase::RemoveListener(const IGraphicListener* listener)
{
    std::erase(m_listeners, listener);
}

void CGraphicBase::RemoveListenerOnce(const IGraphicListener* listener)
{
    // Undoes one AddListener call; further registrations of the same listener remain and are still
    // told.
    const auto found = std::find(m_listeners.begin(), m_listeners.end(), listener);
    if (found != m_listeners.end())
        m_listeners.erase(found);
}

void CGraphicBase::SetTag(const wxString& name, bool on)
{
    // Switching a tag off keeps its entry with the value false, so readers have to test the value
    // and not just whether the name is present.
    m_tags[name] = on;
}

bool CGraphicBase::HasTag(const wxString& name) const
{
    // Uses find because the index operator would insert a missing name and cannot be used on a
    // const map.
    const auto tag = m_tags.find(name);
    return tag != m_tags.end() && tag->second;
}

std::vector<wxString> CGraphicBase::GetTags() const
{
    std::vector<wxString> names;
    for (const auto& [name, on] : m_tags) {
        if (on)
            names.push_back(name);
    }
    return names;
}

wxString CGraphicBase::GetTagsText() const
{
    wxString text;
    for (const wxString& name : GetTags()) {
        if (!text.empty())
            text += ",";
        text += name;
    }
    return text;
}

} // namespace slx
