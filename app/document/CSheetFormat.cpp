/*
 * Keeps a sheet as its upright size, an orientation and a list of item slots held by shared
 * pointers. Items arrive through AddItem, through ReadXml, which chooses each class from the
 * child's type attribute, or through Assign, which clones them. WriteXml puts out the attributes
 * that ReadXml takes in, so the two must change together.
 */
#include "app/document/CSheetFormat.h"

#include "app/document/CGraphicContainer.h"
#include "app/document/CGraphicPaper.h"

#include "app/core/Enumerations.h"
#include "app/core/XmlConversion.h"
#include "app/core/XmlTree.h"

#include <wx/defs.h>

#include <algorithm>

namespace slx {

tovu::P<CSheetFormat> CSheetFormat::Create()
{
    return tovu::adopt(new CSheetFormat);
}

tovu::P<CSheetItemFormat> CSheetFormat::GetItem(int index) const
{
    // A bad index throws std::out_of_range; a negative one becomes a huge size_t and throws too.
    return m_items.at(static_cast<size_t>(index));
}

tovu::P<CSheetItemFormat> CSheetFormat::AddItem(const tovu::P<CSheetItemFormat>& item)
{
    m_items.push_back(item);
    return item;
}

void CSheetFormat::RemoveAllItems()
{
    m_items.clear();
}

bool CSheetFormat::HasItemType(int type) const
{
    return std::any_of(m_items.begin(), m_items.end(),
                       [type](const auto& item) { return item->GetType() == type; });
}

void CSheetFormat::Assign(const CSheetFormat& source)
{
    orientation = source.orientation;
    paperId = source.paperId;
    width = source.width;
    height = source.height;
    m_items.clear();
    // Clones keep the sheets independent: changing an item here leaves the source's item as it
    // was.
    for (const auto& from : source.m_items)
        m_items.push_back(from->Clone());
}

bool CSheetFormat::CreatePaper(CGraphicContainer& target, bool) const
{
    constexpr double kSmallestSide = 0.1;
    const auto paper = CGraphicPaper::Create();
    UpdateBracket bracket(target);
    // The fields describe the upright sheet, so landscape swaps them: 210 x 297 gives a paper 297
    // wide and 210 high. The result is true even when no paper is added.
    if (width > kSmallestSide && height > kSmallestSide) {
        if (orientation == Orientation::Portrait)
            paper->SetSize(width, height);
        else
            paper->SetSize(height, width);
        paper->SetTopLeft(0, 0);
        target.AddElement(paper);
    }
    return true;
}

void CSheetFormat::ReadXml(const CXmlNode* node)
{
    m_items.clear();
    orientation = OrientationFromXml(node->GetAttribute("orientation", wxString()));
    if (node->HasAttribute("wx-format")) {
        GetXmlInt(node, "wx-format", paperId);
        // An id of -5, for example, becomes 0. Without the attribute paperId keeps its value.
        if (paperId < wxPAPER_NONE || paperId > wxPAPER_A1)
            paperId = wxPAPER_NONE;
    }
    GetXmlDouble(node, "width", width);
    GetXmlDouble(node, "height", height);
    for (const CXmlNode* child = node->GetChildren(); child; child = child->GetNext()) {
        if (child->GetType() != wxXML_ELEMENT_NODE)
            continue;
        // The type must be known before the item exists, and the item's own ReadXml does not read
        // it.
        auto item =
            CSheetItemFormat::NewInstance(ItemTypeFromXml(child->GetAttribute("type", wxString())));
        item->ReadXml(child);
        m_items.push_back(item);
    }
}

void CSheetFormat::WriteXml(CXmlNode* node) const
{
    SetXmlString(node, "orientation", OrientationToXml(orientation));
    SetXmlInt(node, "wx-format", paperId);
    SetXmlDouble(node, "width", width);
    SetXmlDouble(node, "height", height);
    for (const auto& item : m_items) {
        CXmlNode* child = AppendXmlChild(node, "item");
        SetXmlString(child, "type", ItemTypeToXml(item->GetType()));
        item->WriteXml(child);
    }
}

} // namespace slx
