// Container files (projects, themes): a zip archive whose attachments come first and whose
// XML document is the last entry, written in one step and read with its catalogue.
#pragma once

#include "app/document/CZipCatalogue.h"

#include "app/core/XmlTree.h"

#include "framework/core/P.h"

#include <wx/filename.h>
#include <wx/string.h>

#include <functional>
#include <memory>
#include <string>

namespace slx {

class CZipResources;

/// Fills `root` (the attachments go into the archive on the way) and writes the archive to
/// `file`, the document as `xmlEntry` last, indented by one space a level. The file is
/// replaced in one step: when anything fails it stays as it was, and the error is thrown
/// (tovu::CFileError for the file, wxutil::CWXError for the archive).
void SaveZipContainer(
    const wxFileName& file, const wxString& xmlEntry, const wxString& rootName,
    const std::function<void(CXmlNode* root, CZipResources& resources)>& writeRoot);

/// An open container file: its catalogue and, once read, its XML document. The file is read
/// into memory once: the archive's entries are then found without a seek on the disc. Each
/// byte is read once, a large stored entry's straight into the buffer its picture keeps.
class CZipContainerReader
{
public:
    /// Larger files are refused.
    static constexpr wxFileOffset kMaxFileSize = wxFileOffset(1) << 30;

    /// Reads the file and the archive's directory. Throws CArchiveError naming the file when
    /// it cannot be read, is no regular file, is larger than kMaxFileSize or is no zip
    /// archive, wxutil::CWXError when its name is no UTF-8. `otherKind` (with "%FILE%"), when
    /// given, is the error for a file of another kind: one that does not start as an archive
    /// does, or whose archive lacks the document ReadXml asks for.
    explicit CZipContainerReader(const wxFileName& file, const wxString& otherKind = wxString());
    CZipContainerReader(const CZipContainerReader&) = delete;
    CZipContainerReader& operator=(const CZipContainerReader&) = delete;
    ~CZipContainerReader();

    /// Parses the entry `xmlEntry` and gives its root element, owned by the reader. Throws
    /// CArchiveError naming the file when the entry is missing, encrypted or compressed by an
    /// unknown method, is no XML document or nests deeper than kMaxXmlDepth.
    const CXmlNode* ReadXml(const wxString& xmlEntry);
    /// Runs `read`, which reads the model from the document; an error it raises that does
    /// not name the file yet comes out as a CArchiveError that does.
    void Read(const std::function<void()>& read) const;
    CZipCatalogue& GetCatalogue() { return *m_catalogue; }

private:
    /// Reads the file into m_bytes and makes its catalogue: its large stored entries go into
    /// buffers of their own that their pictures keep, without a copy in m_bytes.
    void readArchive(const wxFileName& file);

    wxString m_path;
    wxString m_otherKind;
    std::unique_ptr<char[]> m_bytes;
    uint64_t m_size = 0;
    tovu::P<CZipCatalogue> m_catalogue;
    CXmlDocument m_document;
};

} // namespace slx
