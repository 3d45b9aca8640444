/*
 * Writes an element's rich texts and pictures as archive entries and records each entry's name in
 * an XML child of that element, which is how CZipCatalogue finds it again. Texts pass through
 * addText and pictures already encoded through writePictureBytes; these, like a bitmap encoded
 * anew, end in addEntry, which checks the size before it stores anything. Pictures with equal
 * bytes share one entry. Running totals of bytes, pixels and parts are kept beside the entries,
 * for what reading them back will cost.
 */
#include "app/document/CZipResources.h"

#include "app/document/CReadBudget.h"
#include "app/document/CRichTextXMLHandler.h"
#include "app/document/CZipCatalogue.h"
#include "app/document/CZipWriter.h"
#include "app/document/pictures/KeptPicture.h"
#include "app/document/pictures/PictureDoor.h"
#include "app/document/pictures/PictureForms.h"
#include "app/document/pictures/RememberedPictures.h"

#include "app/core/CStringOutputStream.h"
#include "app/core/CWXError.h"
#include "app/core/LocalText.h"
#include "app/core/TextPlaceholders.h"
#include "app/core/XmlConversion.h"
#include "app/core/XmlTree.h"

#include <wx/bitmap.h>
#include <wx/image.h>

#include <string>

namespace slx {

namespace {

/// "<stem><number>.<extension>", made without a format's conversions: one per entry.
wxString entryName(const char* stem, int number, const wxString& extension)
{
    // A stem "text", number 7 and extension "xml" give "text7.xml".
    return wxString::FromAscii(stem) + wxString::FromAscii(std::to_string(number).c_str()) + '.'
        + extension;
}

} // namespace

tovu::P<CZipResources> CZipResources::Create(CZipWriter& zip)
{
    return tovu::adopt(new CZipResources(zip));
}

CZipResources::CZipResources(CZipWriter& zip) : m_zip(zip) {}

// What addEntry needs to know about a sort of entry: how large it may be, how to say that it is
// too large, and how to pack it.
struct CZipResources::EntryKind
{
    // In bytes before packing, and the reader's own limit for the sort, so that an entry accepted
    // here is not refused for its size there.
    size_t limit;
    const char* key;
    const char* english;
    /// Texts shrink when deflated; pictures are compressed already.
    CZipWriter::Packing packing;
};

const CZipResources::EntryKind CZipResources::kText{
    CZipCatalogue::kMaxEntrySize, "slx.CZipResources.TextTooLarge",
    "The text of %ELEMENT% would take %SIZE% in the file, more than the %LIMIT% that can be "
    "read back.",
    CZipWriter::Packing::Deflate};
const CZipResources::EntryKind CZipResources::kPicture{
    CZipCatalogue::kMaxPictureEntrySize, "slx.CZipResources.PictureTooLarge",
    "The picture of %ELEMENT% would take %SIZE% in the file, more than the %LIMIT% that can be "
    "read back.",
    CZipWriter::Packing::Store};

namespace {

// An unset size is (-1, -1), whose product in unsigned arithmetic would wrap round to 1, so it is
// caught first. Widening before multiplying keeps large pictures exact: 50000 x 50000 is
// 2,500,000,000, too much for a 32-bit int.
uint64_t pixelsOf(const wxSize& size)
{
    return size == wxDefaultSize ? 0 : uint64_t(size.x) * uint64_t(size.y);
}

} // namespace

void CZipResources::WriteRichText(CXmlNode* parent, const wxString& elementName,
                                  wxRichTextBuffer& buffer)
{
    const wxString name = entryName("text", m_ids->NextId(), "xml");
    std::string& bytes = m_zip.EntryBuffer();
    CStringOutputStream stream(bytes);
    if (!CRichTextXMLHandler().DoSaveFile(&buffer, stream))
        throw wxutil::CWXError("The archive entry '" + name + "' cannot be written.");
    addText(name, bytes, parent, elementName);
}

void CZipResources::WriteRichTextXml(CXmlNode* parent, const wxString& elementName,
                                     const std::string& xml)
{
    addText(entryName("text", m_ids->NextId(), "xml"), xml, parent, elementName);
}

void CZipResources::addText(const wxString& name, const std::string& xml, CXmlNode* parent,
                            const wxString& elementName)
{
    // This goes first because it throws for a text that is too large, leaving the totals below
    // untouched. `xml` may be the zip's EntryBuffer and is read again afterwards, so AddEntry must
    // leave it as it is.
    addEntry(name, xml, parent, elementName, kText);
    // The pictures a text holds are decoded when it is read back.
    m_pixels += CRichTextXMLHandler::PicturePixels(xml, [&name] { return "'" + name + "'"; });
    m_parts += CReadBudget::TextParts(xml);
}

void CZipResources::WriteBitmap(const wxBitmap& bitmap, CXmlNode* parent,
                                const wxString& elementName)
{
    const wxImage image = bitmap.ConvertToImage();
    // Bytes already known for this bitmap are written as they are, which avoids encoding it again.
    if (const EncodedPicture* stored = FindEncodedPicture(bitmap, image)) {
        writePictureBytes(stored->bytes, stored->extension, parent, elementName);
        return;
    }

    // Taken before encoding, so that the error below can name the entry; the extension is only
    // known once the encoder has returned its type.
    const int number = m_ids->NextId();
    std::string& bytes = m_zip.EntryBuffer();
    const int type = EncodePictureAnew(image, pngOnly, bytes);
    const PictureForm* form = FindPictureForm(type);
    if (!form)
        throw wxutil::CWXError("The archive entry 'image" + wxString::Format("%d", number)
                               + "' cannot be written.");
    const wxString name = entryName("image", number, form->extension);
    addEntry(name, bytes, parent, elementName, kPicture);
    m_pixels += pixelsOf(image.GetSize());
}

// False means that nothing was written and the caller has to store the picture another way.
bool CZipResources::WriteEncodedPicture(const KeptPicture& picture, CXmlNode* parent,
                                        const wxString& elementName)
{
    // Bytes kept are written back as they came, whatever was or was not decoded of them.
    if (!picture.GetBytes())
        return false;
    writePictureBytes(picture.GetBytes(), picture.GetExtension(), parent, elementName);
    return true;
}

void CZipResources::writePictureBytes(const std::shared_ptr<const std::string>& bytes,
                                      const wxString& extension, CXmlNode* parent,
                                      const wxString& elementName)
{
    // The lookup goes by content, so equal bytes from different elements match. The element then
    // just names the first entry, and no total grows, as the reader counts shared bytes once too.
    if (const auto stored = m_storedPictures.find(*bytes); stored != m_storedPictures.end()) {
        SetXmlString(AppendXmlChild(parent, elementName), "name", stored->second);
        return;
    }
    const wxString name = entryName("image", m_ids->NextId(), extension);
    addEntry(name, *bytes, parent, elementName, kPicture);
    const int type = ContainerPictureType(name);
    // As the reader counts it: the pixels and what their decoder works in.
    m_pixels += StoredPictureCost(bytes->data(), bytes->size(), type).CountedPixels();
    m_heldPictures.push_back(bytes);
    m_storedPictures.emplace(*bytes, name);
}

void CZipResources::addEntry(const wxString& name, const std::string& bytes, CXmlNode* parent,
                             const wxString& elementName, const EntryKind& kind)
{
    // A size equal to the limit still passes: a text of 67,108,864 bytes (64 << 20) is stored, one
    // byte more throws before the archive, the total or the XML is changed.
    if (bytes.size() > kind.limit) {
        // The element by its name where it has one (a table cell has none), else the entry.
        const char* elementTitle = parent->FindAttribute("name");
        const wxString element = elementTitle && *elementTitle
            ? "\"" + wxString::FromUTF8(elementTitle) + "\""
            : "'" + name + "'";
        const wxString text = FormatPlaceholders(LocalText(kind.key, kind.english),
                                                 {{"SIZE", CReadBudget::FormatSize(bytes.size())},
                                                  {"LIMIT", CReadBudget::FormatSize(kind.limit)}});
        // Filled in last, so that an element whose own name contains "%SIZE%" or "%LIMIT%" keeps
        // it as written.
        throw wxutil::CWXError(FormatPlaceholder(text, "ELEMENT", element));
    }
    m_zip.AddEntry(name, bytes, kind.packing);
    // The size before packing, even for texts that are deflated.
    m_bytes += bytes.size();
    // The reader takes the first child called `elementName`, so a second one under the same parent
    // would not be read.
    SetXmlString(AppendXmlChild(parent, elementName), "name", name);
}

} // namespace slx
