// Writes the attachments of an archive (rich texts, pictures) as numbered entries while its
// XML document is being built; the owner records each in a child element "name"d after it.
#pragma once

#include "app/document/CIdGenerator.h"

#include "framework/core/CObject.h"
#include "framework/core/P.h"

#include <wx/string.h>

#include <string>

class wxBitmap;
class wxRichTextBuffer;
class wxXmlNode;
class wxZipOutputStream;

namespace slx {

struct CheckedPicture;

class CZipResources : public tovu::CObject
{
public:
    /// The stream is borrowed and must outlive the object; its entry names should be UTF-8.
    static tovu::P<CZipResources> Create(wxZipOutputStream& stream);

    /// Stores the buffer as "text<n>.xml" in the rich-text XML form and appends the child
    /// element `elementName` to `parent`. Throws as WriteBitmap.
    void WriteRichText(wxXmlNode* parent, const wxString& elementName, wxRichTextBuffer& buffer);
    /// As WriteRichText, with a text already in the rich-text XML form (as it was read).
    void WriteRichTextXml(wxXmlNode* parent, const wxString& elementName, const std::string& xml);
    /// Stores the bitmap as "image<n>.png" or "image<n>.jpg" and appends the child element
    /// `elementName` to `parent`. A picture read from a container and unchanged since is
    /// written with the bytes it was read from. Throws wxutil::CWXError when the entry
    /// cannot be opened or written.
    void WriteBitmap(const wxBitmap& bitmap, wxXmlNode* parent, const wxString& elementName);
    /// Stores a PNG or JPEG picture read from a container and not decoded since with the
    /// bytes it was read from, as WriteBitmap does; false (nothing written) for another type
    /// or a JPEG where only PNG is stored. Throws as WriteBitmap.
    bool WriteEncodedPicture(const CheckedPicture& picture, wxXmlNode* parent,
                             const wxString& elementName);

    /// Every bitmap is stored as PNG (the clipboard's form).
    bool pngOnly = false;

private:
    explicit CZipResources(wxZipOutputStream& stream);

    /// Opens the entry and records it under `parent`.
    void openEntry(const wxString& name, wxXmlNode* parent, const wxString& elementName);
    /// Stores `bytes` as "image<n>.<extension>" as is and records it under `parent`.
    void writePictureBytes(const std::string& bytes, const wxString& extension, wxXmlNode* parent,
                           const wxString& elementName);
    /// Closes the entry; throws when it or the stream failed.
    void checkWritten(const wxString& name, bool written);

    wxZipOutputStream& m_stream;
    tovu::P<CIdGenerator> m_ids = CIdGenerator::Create();
};

} // namespace slx
