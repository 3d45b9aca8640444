/*
 * Holds what design elements have in common: copying, the shared XML form, the overlap test and a
 * table of factories by type code. WriteXml and ReadXml use the same child and attribute names, so
 * a change to one has to be matched in the other. CreateGraphicElement works for a code only after
 * SetGraphicElementFactory has filled its slot, and that table is shared by all callers.
 */
#include "app/document/CGraphicElement.h"

#include "app/document/GraphicType.h"

#include "app/core/CWXError.h"
#include "app/core/LocalText.h"
#include "app/core/ToolkitText.h"
#include "app/core/XmlConversion.h"
#include "app/core/XmlTree.h"

#include "framework/core/String.h"

#include <array>
#include <utility>

namespace slx {
namespace {

// Dimension is taken as the highest type code; a type numbered above it is refused unless this
// bound is raised.
constexpr int kElementTypeCount = GraphicType::Dimension + 1;

std::array<GraphicElementFactory, kElementTypeCount>& factories()
{
    // Built on the first call, so a factory can be registered during static initialisation
    // whatever the order of the source files. Slots start out null, which means not registered.
    static std::array<GraphicElementFactory, kElementTypeCount> table{};
    return table;
}

bool isElementType(int code)
{
    // Both ends are checked here because the callers use the code directly as an index into the
    // table.
    return code > GraphicType::Base && code < kElementTypeCount && code != GraphicType::Handle;
}

/// A present attribute that is no number reads as 0.
void readDouble(const CXmlNode* node, const wxString& name, double& value)
{
    // An absent attribute leaves the value alone, so a centre node with only x keeps the y the
    // element had.
    if (node->HasAttribute(name) && !GetXmlDouble(node, name, value))
        value = 0;
}

} // namespace

CGraphicElement::CGraphicElement() = default;

CGraphicElement::~CGraphicElement() = default;

wxString CGraphicElement::GetName() const
{
    return m_name.empty() ? GraphicTypeToStr(GetType()) : m_name;
}

wxString CGraphicElement::GetHint() const
{
    if (m_hint.empty() && (GetEditFlags() & kDoubleClickEdits) != 0 && IsEmpty())
        return LocalText("slx.CGraphicElement.ClickToEdit", "Double click to edit");
    return m_hint;
}

bool CGraphicElement::HitTest(int x, int y) const
{
    return GetBounds().contains(x, y);
}

bool CGraphicElement::IsTransparentAt(int, int, CPaintInfo&) const
{
    return false;
}

void CGraphicElement::Assign(const CGraphicBase& source)
{
    const auto* element = dynamic_cast<const CGraphicElement*>(&source);
    if (element == nullptr)
        return;
    const ttm::CPoint center = element->GetCenter();
    SetCenter(center.x, center.y);
    // The flag is set again after the setters below, so the source's value replaces anything they
    // did to it.
    m_modified = element->m_modified;
    const ttm::CPoint size = element->GetSize();
    SetSize(size.x, size.y);
    SetRotation(element->GetRotation());
    SetEditFlags(element->GetEditFlags());
    m_name = element->m_name;
    // Goes through the virtual setter so that overrides run: a picture element drops its scaled
    // bitmaps there, since they were made with the old colour setting.
    SetColoured(element->IsColoured());
    SetFlag(kMirrorX, element->GetFlag(kMirrorX));
    SetFlag(kMirrorY, element->GetFlag(kMirrorY));
    m_modified = element->m_modified;
    m_contentId = element->m_contentId;
    m_flags[kVisible] = element->m_flags[kVisible];
    NotifyChanged();
    // Taken before clearing: the source may be this element.
    const std::vector<wxString> tags = element->GetTags();
    m_tags.clear();
    for (const wxString& tag : tags)
        SetTag(tag, true);
}

bool CGraphicElement::HasUnreadableText() const
{
    return false;
}

wxString CGraphicElement::GetUnreadableTextReason() const
{
    return wxString();
}

bool CGraphicElement::HasUnreadablePicture() const
{
    return false;
}

wxString CGraphicElement::GetUnreadablePictureReason() const
{
    return wxString();
}

void CGraphicElement::WriteXml(CXmlNode* node, CZipResources*) const
{
    CXmlNode* center = AppendXmlChild(node, "center");
    SetXmlDouble(center, "x", m_center.x);
    SetXmlDouble(center, "y", m_center.y);
    CXmlNode* size = AppendXmlChild(node, "size");
    SetXmlDouble(size, "width", m_size.x);
    SetXmlDouble(size, "height", m_size.y);
    SetXmlString(node, "name", m_name);
    SetXmlBool(node, "coloured", m_coloured);
    SetXmlBool(node, "mirror-x", m_flags[kMirrorX]);
    SetXmlBool(node, "mirror-y", m_flags[kMirrorY]);
    SetXmlDouble(node, "rotation", m_rotation);
    SetXmlBool(node, "visible", m_flags[kVisible]);
    // Written only when true. Reading leaves the field alone when the attribute is absent, and it
    // is false in a new element; the content id below works the same way with an empty text.
    if (m_modified)
        SetXmlBool(node, "modified", true);
    if (!m_contentId.empty())
        SetXmlString(node, "content-id", m_contentId);
    const std::vector<wxString> tags = GetTags();
    if (!tags.empty()) {
        // Each tag is stored as the name of a child element, not as text, so a tag has to be a
        // valid XML name. The tag theme, for example, becomes a child called theme.
        CXmlNode* tagsNode = AppendXmlChild(node, "tags");
        for (const wxString& tag : tags)
            AppendXmlChild(tagsNode, tag);
    }
}

void CGraphicElement::ReadXml(const CXmlNode* node, CZipCatalogue*)
{
    if (const CXmlNode* center = FindXmlChild(node, "center")) {
        readDouble(center, "x", m_center.x);
        readDouble(center, "y", m_center.y);
    }
    if (const CXmlNode* size = FindXmlChild(node, "size")) {
        readDouble(size, "width", m_size.x);
        readDouble(size, "height", m_size.y);
    }
    GetXmlBool(node, "coloured", m_coloured);
    GetXmlBool(node, "mirror-x", m_flags[kMirrorX]);
    GetXmlBool(node, "mirror-y", m_flags[kMirrorY]);
    wxString text;
    if (node->GetAttribute("name", &text))
        m_name = text;
    if (node->GetAttribute("content-id", &text))
        m_contentId = text;
    readDouble(node, "rotation", m_rotation);
    GetXmlBool(node, "visible", m_flags[kVisible]);
    GetXmlBool(node, "modified", m_modified);
    // Tags are replaced, unlike the values above: a node without a tags child leaves the element
    // with none.
    m_tags.clear();
    if (const CXmlNode* tags = FindXmlChild(node, "tags")) {
        for (const CXmlNode* tag = tags->GetChildren(); tag != nullptr; tag = tag->GetNext()) {
            // Text and comment nodes between the tags, such as indentation, are passed over.
            if (tag->GetType() == wxXML_ELEMENT_NODE)
                m_tags[tag->GetName()] = true;
        }
    }
}

void CGraphicElement::SetColoured(bool coloured)
{
    m_coloured = coloured;
}

bool CGraphicElement::IsColoured() const
{
    return m_coloured;
}

void CGraphicElement::SetHint(const wxString& hint)
{
    m_hint = hint;
}

void CGraphicElement::Clear() {}

bool CGraphicElement::Overlaps(const CGraphicElement& other) const
{
    const CGraphicElement* first = this;
    const CGraphicElement* second = &other;
    // Sorting the pair by type code makes the result independent of which element is asked, and
    // each mixed pair needs one branch only. The circle and rectangle branch can match only while
    // Circle has the lower code.
    if (second->GetType() < first->GetType())
        std::swap(first, second);
    const int firstType = first->GetType();
    const int secondType = second->GetType();
    if (firstType == GraphicType::Circle && secondType == GraphicType::Rectangle)
        return second->GetBounds().containsWithMargin(first->GetSize().x, first->GetCenter());
    if (firstType == GraphicType::Circle && secondType == GraphicType::Circle)
        return ttm::circlesOverlap(first->GetSize().x, second->GetSize().x, first->GetCenter(),
                                   second->GetCenter());
    if (firstType == GraphicType::Rectangle && secondType == GraphicType::Rectangle)
        return first->GetBounds().intersects(second->GetBounds());
    return false;
}

tovu::P<CGraphicElement> CreateGraphicElement(int code)
{
    // The range test has to come first, as it keeps a bad code from indexing the table.
    if (!isElementType(code) || factories()[code] == nullptr)
        throw wxutil::CWXError("CSheetItemFormat.NewInstance unknwown type");
    return factories()[code]();
}

void SetGraphicElementFactory(int code, GraphicElementFactory factory)
{
    if (!isElementType(code))
        throw wxutil::CWXError("CSheetItemFormat.NewInstance unknwown type");
    // A later registration for the same code replaces the earlier one.
    factories()[code] = factory;
}

} // namespace slx
