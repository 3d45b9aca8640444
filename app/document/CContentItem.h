// One item of a disc's content: a track of an audio disc or a file of a data disc.
#pragma once

#include "framework/core/CObject.h"
#include "framework/core/P.h"

#include <wx/bitmap.h>
#include <wx/filename.h>
#include <wx/string.h>

#include <cstdint>
#include <memory>

namespace slx {

class CXmlNode;
class CZipCatalogue;
class CZipResources;

class CContentItem : public tovu::CObject
{
public:
    static tovu::P<CContentItem> Create();

    wxString GetTitle() const { return title; }
    wxString GetDisplayFileName() const { return displayFileName; }
    wxFileName GetFile() const { return file; }
    /// Null when the item has none.
    const wxBitmap* GetThumbnail() const { return m_thumbnail.get(); }
    bool HasThumbnail() const { return m_thumbnail != nullptr; }
    /// The file is set and its extension is "mp3" in any case, whatever the has-file flag.
    bool IsMP3() const;

    /// Copies the values, a copy of the thumbnail, then the flags.
    void Assign(const CContentItem& other);
    /// Stores a copy; null or an invalid bitmap removes the thumbnail.
    void SetThumbnail(const wxBitmap* bitmap);

    /// Writes the attributes whose flags are set; the thumbnail goes through `resources`,
    /// which may be null when there is no container (the thumbnail is then left out).
    void WriteXml(CXmlNode* node, CZipResources* resources) const;
    /// Flags follow the attributes present; `catalogue` may be null (no thumbnail then).
    void ReadXml(const CXmlNode* node, CZipCatalogue* catalogue);

    wxString title;
    wxString displayFileName;
    /// A ContentType value; gives the item's element name in XML.
    int type = 0;
    double duration = 0.0;
    int64_t size = 0;
    bool hasSize = false;
    bool hasDuration = false;
    bool hasTitle = false;
    bool hasFile = false;
    bool hasDisplayFileName = false;
    wxFileName file;

private:
    CContentItem() = default;

    std::unique_ptr<wxBitmap> m_thumbnail;
};

} // namespace slx
