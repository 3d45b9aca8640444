// Finds and reads the entries of an archive being read: its XML document and the
// attachments the XML names.
#pragma once

#include "app/core/CWXError.h"

#include "framework/core/CObject.h"
#include "framework/core/P.h"

#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class wxBitmap;
class wxRichTextBuffer;
class wxZipEntry;
class wxZipInputStream;

namespace slx {

class CXmlNode;
class CSkinManager;
struct CheckedPicture;

/// A rich text as read from an archive, made into a buffer when it is first needed.
struct StoredRichText
{
    /// The text's rich-text XML as stored; empty for none.
    std::string xml;
    /// Its entry (UTF-8) and the archive it was read from, shared by all the archive's
    /// texts: how errors name it.
    std::string entry;
    std::shared_ptr<const wxString> archive;

    /// How errors name the text ("'entry' in 'file'").
    wxString QuotedName() const;
    /// The buffer made from the text (CZipCatalogue::MakeRichText), which is left empty. The
    /// text was checked when read: should it still fail, that is logged and the buffer is
    /// empty.
    std::unique_ptr<wxRichTextBuffer> TakeBuffer();
};

/// An error in reading an archive whose message already names the archive and the entry.
class CArchiveError : public wxutil::CWXError
{
public:
    using CWXError::CWXError;
    TOVU_EXCEPTION_CLONE(CArchiveError)
};

class CZipCatalogue : public tovu::CObject
{
public:
    /// Larger entries are refused, by their header and by what is read.
    static constexpr size_t kMaxEntrySize = size_t(64) << 20;

    /// The stream is borrowed and must outlive the object; nothing is read yet. New rich-text
    /// buffers take their basic style from `skin`, the program's skin manager when null.
    /// Errors name the archive as `archiveName` (a file's path) where it is given.
    static tovu::P<CZipCatalogue> Create(wxZipInputStream& stream, CSkinManager* skin = nullptr,
                                         const wxString& archiveName = wxString());
    /// As above, over a whole archive in memory (borrowed, must outlive the object): the
    /// directory is read in place and entries are inflated straight from the bytes.
    static tovu::P<CZipCatalogue> Create(const std::string& archive, CSkinManager* skin = nullptr,
                                         const wxString& archiveName = wxString());
    ~CZipCatalogue() override;

    /// The entry stored under exactly that name (case-sensitive; a later entry of the same
    /// name wins); null when none. Stays owned by the catalogue. The first call reads the
    /// archive's directory and throws CArchiveError when it is damaged or no zip.
    wxZipEntry* FindEntry(const wxString& name);
    /// Called before each entry is read with the number of entries read so far, that one
    /// included, and the number in the archive; what it throws passes out of ReadEntry.
    using Progress = std::function<void(size_t read, size_t total)>;
    void SetProgress(Progress progress) { m_progress = std::move(progress); }

    /// The whole entry. Throws CArchiveError when it is above kMaxEntrySize or its data
    /// is damaged; false when it cannot be opened.
    bool ReadEntry(wxZipEntry& entry, std::string& bytes);

    /// A new buffer with the rich text named by the first child `elementName` of `node`;
    /// null when there is none or its entry cannot be opened. A text that does not parse is
    /// logged and gives the (possibly empty) buffer. Throws as ReadEntry, and CArchiveError
    /// for a text nested deeper than kMaxXmlDepth.
    std::unique_ptr<wxRichTextBuffer> ReadRichText(const CXmlNode* node,
                                                   const wxString& elementName);
    /// The stored XML of the rich text named as for ReadRichText, with its names (the entry
    /// and the archive); false when there is none or its entry cannot be opened. Throws as
    /// ReadEntry, and CArchiveError for a text nested deeper than kMaxXmlDepth.
    bool ReadRichTextXml(const CXmlNode* node, const wxString& elementName, StoredRichText& text);
    /// A new buffer (basic style from `skin`, the program's skin manager when null) filled
    /// from stored rich-text XML; a text that does not parse is logged and gives the
    /// (possibly empty) buffer. Throws CArchiveError for a text nested deeper than
    /// kMaxXmlDepth.
    static std::unique_ptr<wxRichTextBuffer> MakeRichText(StoredRichText text,
                                                          CSkinManager* skin = nullptr);
    /// The bitmap named by the first child `elementName` of `node` (extension bmp, jpg or
    /// png in any case); null when there is none or it does not decode. Throws as
    /// ReadEntry and for a picture beyond the limits of CheckPictureSize.
    std::unique_ptr<wxBitmap> ReadBitmap(const CXmlNode* node, const wxString& elementName);
    /// The entry decoded as an image of the toolkit bitmap type `type`; null as ReadBitmap.
    std::unique_ptr<wxBitmap> LoadBitmap(const wxString& name, int type);
    /// The picture ReadBitmap would give, checked to decode (PictureDecodes) and kept as its
    /// stored bytes (DecodeCheckedPicture makes the bitmap); null and throws as ReadBitmap.
    std::shared_ptr<const CheckedPicture> ReadPicture(const CXmlNode* node,
                                                      const wxString& elementName);

private:
    CZipCatalogue(wxZipInputStream* stream, const std::string* archive, CSkinManager* skin,
                  const wxString& archiveName);

    /// How errors name the entry: with the archive where its name is known.
    wxString quoteEntry(const wxString& entry) const;

    void buildIndex();
    /// Reads the directory of the archive in memory; false when it is damaged.
    bool indexArchive();
    /// An entry of the archive in memory as its directory gives it: a toolkit entry is only
    /// made of it when FindEntry hands one out.
    struct DirectoryEntry
    {
        /// As wxZipEntry::GetInternalName gives it, in UTF-8.
        std::string name;
        uint64_t offset = 0;
        uint64_t packed = 0;
        uint64_t size = 0;
        uint32_t crc = 0;
        uint16_t flags = 0;
        uint16_t method = 0;
        bool isDir = false;
    };
    /// The entry of the archive in memory stored under `name`; null when none.
    const DirectoryEntry* findStored(const wxString& name);
    /// Reads an entry found in the directory as ReadEntry does.
    bool readStored(const DirectoryEntry& entry, std::string& bytes);
    /// FindEntry and ReadEntry in one, with no toolkit entry made for an archive in memory.
    bool readNamed(const wxString& name, std::string& bytes);
    size_t entryCount() const { return m_archive ? m_directory.size() : m_index.size(); }
    CArchiveError damagedEntry(const wxString& name) const;
    CArchiveError tooLarge(const wxString& name) const;
    /// readNamed for a picture of the toolkit bitmap type `type`: false also when the
    /// decoder cannot read its header.
    bool readPictureEntry(const wxString& name, int type, std::string& bytes);
    /// The entry `name` decoded as the toolkit bitmap type `type`, its bytes left in `bytes`;
    /// an invalid image as LoadBitmap gives null.
    wxImage decodeEntry(const wxString& name, int type, std::string& bytes);
    /// The "name" of the first child `elementName`; empty when none.
    static wxString attachmentName(const CXmlNode* node, const wxString& elementName);

    wxZipInputStream* m_stream;
    const std::string* m_archive;
    CSkinManager* m_skin;
    wxString m_archiveName;
    /// The archive's name as stored texts share it; null when it has none.
    std::shared_ptr<const wxString> m_sharedArchiveName;
    bool m_indexed = false;
    /// The entries read through the stream.
    std::map<wxString, std::unique_ptr<wxZipEntry>> m_index;
    /// The entries of an archive in memory, sorted by name, one a name.
    std::vector<DirectoryEntry> m_directory;
    /// The toolkit entries FindEntry made of them, by their place in m_directory.
    std::map<size_t, std::unique_ptr<wxZipEntry>> m_made;
    Progress m_progress;
    size_t m_entriesRead = 0;
};

} // namespace slx
