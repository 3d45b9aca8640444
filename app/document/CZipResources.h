// Writes the attachments of an archive (rich texts, pictures) as numbered entries while its
// XML document is being built; the owner records each in a child element "name"d after it.
#pragma once

#include "app/document/CIdGenerator.h"

#include "framework/core/CObject.h"
#include "framework/core/P.h"

#include <wx/string.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class wxBitmap;
class wxRichTextBuffer;

namespace slx {

class CXmlNode;
class KeptPicture;
class CZipWriter;

class CZipResources : public tovu::CObject
{
public:
    /// The archive is borrowed and must outlive the object.
    static tovu::P<CZipResources> Create(CZipWriter& zip);

    /// Stores the buffer as "text<n>.xml" in the rich-text XML form and appends the child
    /// element `elementName` to `parent`. Throws as WriteBitmap.
    void WriteRichText(CXmlNode* parent, const wxString& elementName, wxRichTextBuffer& buffer);
    /// As WriteRichText, with a text already in the rich-text XML form (as it was read).
    void WriteRichTextXml(CXmlNode* parent, const wxString& elementName, const std::string& xml);
    /// Stores the bitmap as "image<n>.png" or "image<n>.jpg" and appends the child element
    /// `elementName` to `parent`. A picture read from a container and unchanged since is
    /// written with the bytes it was read from, whatever pngOnly says. Throws wxutil::CWXError when the picture
    /// cannot be encoded or the archive written.
    void WriteBitmap(const wxBitmap& bitmap, CXmlNode* parent, const wxString& elementName);
    /// Stores a picture kept with its bytes as those bytes, decoded or not, shown or not, as
    /// WriteBitmap does (KeptPicture::GetExtension names the entry); false, nothing written,
    /// for one kept as its pixels alone. Throws as WriteBitmap.
    bool WriteEncodedPicture(const KeptPicture& picture, CXmlNode* parent,
                             const wxString& elementName);

    /// Every bitmap encoded anew is stored as PNG (the clipboard's form); pictures kept as
    /// they came keep their form.
    bool pngOnly = false;

    /// The bytes of every entry written so far, unpacked, the pixels of the pictures they
    /// hold (texts' pictures included) and the parts of their texts: what reading the
    /// archive back will count (CReadBudget).
    uint64_t GetBytes() const { return m_bytes; }
    uint64_t GetPixels() const { return m_pixels; }
    uint64_t GetParts() const { return m_parts; }

private:
    explicit CZipResources(CZipWriter& zip);

    /// Stores `bytes` as "image<n>.<extension>" as is and records it under `parent`. Bytes
    /// stored before (shared by several elements) are recorded under the entry they went
    /// into, stored and counted once, as a reader counts them.
    void writePictureBytes(const std::shared_ptr<const std::string>& bytes,
                           const wxString& extension, CXmlNode* parent,
                           const wxString& elementName);
    /// Adds the text entry and records it under `parent`.
    void addText(const wxString& name, const std::string& xml, CXmlNode* parent,
                 const wxString& elementName);
    /// What an entry holds: the most a reader takes of it and the message that says so.
    struct EntryKind;
    static const EntryKind kText;
    static const EntryKind kPicture;
    /// Adds the entry and records it under `parent`. Throws wxutil::CWXError, adding nothing,
    /// when it is larger than a reader of its kind takes, naming the element.
    void addEntry(const wxString& name, const std::string& bytes, CXmlNode* parent,
                  const wxString& elementName, const EntryKind& kind);

    CZipWriter& m_zip;
    tovu::P<CIdGenerator> m_ids = CIdGenerator::Create();
    uint64_t m_bytes = 0;
    uint64_t m_pixels = 0;
    uint64_t m_parts = 0;
    /// The entries of the pictures stored as they came, by their bytes (held here).
    std::unordered_map<std::string_view, wxString> m_storedPictures;
    std::vector<std::shared_ptr<const std::string>> m_heldPictures;
};

} // namespace slx
