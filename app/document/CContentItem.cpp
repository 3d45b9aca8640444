/*
 * Holds one item's values beside flags that tell which of them are present, and moves them to and
 * from XML attributes. The flags, not the values, decide what WriteXml puts out, and ReadXml sets
 * them from the attributes it finds, so absent values stay absent over a save and a load. The
 * item's type is left to the caller, who keeps it in the element's name.
 */
#include "app/document/CContentItem.h"

#include "app/document/CZipCatalogue.h"
#include "app/document/CZipResources.h"

#include "app/core/XmlConversion.h"
#include "app/core/XmlTree.h"

namespace slx {

tovu::P<CContentItem> CContentItem::Create()
{
    return tovu::adopt(new CContentItem());
}

bool CContentItem::IsMP3() const
{
    return file.IsOk() && file.GetExt().CmpNoCase("mp3") == 0;
}

void CContentItem::Assign(const CContentItem& other)
{
    title = other.title;
    // Goes through SetThumbnail so that each item owns a bitmap object of its own.
    SetThumbnail(other.GetThumbnail());
    displayFileName = other.displayFileName;
    file = other.file;
    type = other.type;
    duration = other.duration;
    size = other.size;
    hasSize = other.hasSize;
    hasDuration = other.hasDuration;
    hasTitle = other.hasTitle;
    hasFile = other.hasFile;
    hasDisplayFileName = other.hasDisplayFileName;
}

void CContentItem::SetThumbnail(const wxBitmap* bitmap)
{
    m_thumbnail.reset();
    if (bitmap && bitmap->IsOk())
        m_thumbnail = std::make_unique<wxBitmap>(*bitmap);
}

void CContentItem::WriteXml(CXmlNode* node, CZipResources* resources) const
{
    if (hasTitle)
        SetXmlString(node, "title", XmlSafeText(title));
    if (hasDisplayFileName)
        SetXmlString(node, "display-filename", XmlSafeText(displayFileName));
    if (hasDuration)
        SetXmlDouble(node, "duration", duration);
    if (hasFile)
        SetXmlString(node, "filename", XmlSafeText(file.GetFullPath()));
    if (hasSize)
        SetXmlInt64(node, "size", size);
    // The thumbnail has no flag; the pointer itself tells whether there is one.
    if (m_thumbnail && resources)
        resources->WriteBitmap(*m_thumbnail, node, "attachment-thumb");
}

void CContentItem::ReadXml(const CXmlNode* node, CZipCatalogue* catalogue)
{
    // The flags tell only that an attribute is there, not that its value is filled or could be
    // parsed.
    hasTitle = node->HasAttribute("title");
    hasDuration = node->HasAttribute("duration");
    hasSize = node->HasAttribute("size");
    hasFile = node->HasAttribute("filename");
    hasDisplayFileName = node->HasAttribute("display-filename");
    // Done before the catalogue is looked at, so reading without one also drops an earlier
    // thumbnail.
    m_thumbnail.reset();
    if (catalogue)
        m_thumbnail = catalogue->ReadBitmap(node, "attachment-thumb");

    // A missing "title" leaves the old text in place with hasTitle now false, so the flag has to
    // be asked before the value is used.
    node->GetAttribute("title", &title);
    GetXmlDouble(node, "duration", duration);
    GetXmlInt64(node, "size", size);
    const wxString path = node->GetAttribute("filename");
    if (!path.empty())
        file.Assign(path);
    node->GetAttribute("display-filename", &displayFileName);
}

} // namespace slx
