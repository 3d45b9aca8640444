// The process-wide list of paper formats: the program's own, read from its data folder and
// never written, the user's, read from and saved to the user data folder, and the temporary
// ones that came with projects.
#pragma once

#include "app/document/CDocumentFormat.h"

#include "framework/core/CException.h"
#include "framework/core/CObject.h"
#include "framework/core/P.h"

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/string.h>

#include <vector>

namespace slx {

class CFormatsManager : public tovu::CObject
{
public:
    /// Limits of a formats file, far beyond what anyone keeps: such a file is read in moments.
    static constexpr wxFileOffset kMaxFileSize = wxFileOffset(4) << 20;
    /// Formats, sheets and items together.
    static constexpr int kMaxEntries = 100000;
    /// Bytes of one tag, comment or text.
    static constexpr size_t kMaxStretch = size_t(64) << 10;

    /// Created on the first call (GUI thread only).
    static CFormatsManager* GetInstance();
    /// A separate, empty database; the process-wide one is GetInstance.
    static tovu::P<CFormatsManager> Create();

    /// Reads "formats.xml" of the user data folder, then that of the data folder, once; later
    /// calls do nothing. A file that cannot be used adds nothing and leaves an error in
    /// GetLoadProblems. A user file that does not parse, nests deeper than kMaxXmlDepth or is
    /// beyond kMaxFileSize or kMaxEntries is moved aside under a dated name; one that cannot be
    /// read (or moved) stays where it is, and Save then refuses to replace it. Whatever is no
    /// regular file (a FIFO, a folder) counts as one that cannot be read and is never waited on.
    void Load(const wxFileName& dataDir, const wxFileName& userDataDir);
    /// What Load could not use, one error a file naming it and what was done; for the caller
    /// to show, as the database has no windows.
    const std::vector<tovu::P<tovu::CException>>& GetLoadProblems() const { return m_loadProblems; }
    /// Writes the formats that are neither built-in nor temporary to the user file in one
    /// step. Throws tovu::CFileError when the file cannot be written; it is then unchanged.
    /// Throws wxutil::CWXError, writing nothing, while a user file that Load could not use
    /// is still in its place.
    void Save();

    int GetFormatCount() const { return static_cast<int>(m_formats.size()); }
    /// `index` lies in 0 .. count-1.
    tovu::P<CDocumentFormat> GetFormat(int index) const;
    /// The first format whose id equals `id` ignoring case; null when none.
    CDocumentFormat* FindFormat(const wxString& id) const;
    /// Throws wxutil::CWXError for an empty id or one the list holds already.
    void AddFormat(const tovu::P<CDocumentFormat>& format);
    /// Removes the first entry that is this very object.
    void RemoveFormat(const CDocumentFormat* format);
    /// "<login name>.<n>" with the first n from 1 that no format has.
    wxString NewFormatId() const;

    /// The first non-temporary default format, else standard format, whose first sheet has
    /// the paper id and that serves the TargetType; null when none.
    CDocumentFormat* FindDefaultFormat(int target, int paperId) const;
    /// The first format with an id, not temporary, that has every (type, folded) pair:
    /// default formats first, then standard ones, then the others; null when none.
    CDocumentFormat* FindFormatWithItems(const std::vector<int>& types,
                                         const std::vector<bool>& foldedFlags) const;

    wxFileName GetBuiltInFile() const { return m_builtInFile; }
    wxFileName GetUserFile() const { return m_userFile; }

private:
    CFormatsManager() = default;
    ~CFormatsManager() override = default;

    enum class Outcome { Read, Unreadable, Damaged, TooLarge };

    void LoadUserFile();
    /// Adds the file's formats; otherwise `reason` tells why not.
    Outcome ReadFile(const wxFileName& file, bool builtIn, wxString& reason);
    /// `text` with %FILE%, %REASON% and %ASIDE% filled.
    void AddProblem(const wxString& text, const wxFileName& file, const wxString& reason,
                    const wxFileName& aside = wxFileName());

    std::vector<tovu::P<CDocumentFormat>> m_formats;
    wxFileName m_builtInFile;
    wxFileName m_userFile;
    bool m_loaded = false;
    /// The user file could not be used and was not moved aside: no save may replace it.
    bool m_keepUserFile = false;
    std::vector<tovu::P<tovu::CException>> m_loadProblems;
};

/// Renames an unreadable file to "<name>-unreadable-<date and time>[-<n>].<ext>" beside it,
/// never replacing a file; the new name, or an empty one when it could not be renamed.
wxFileName MoveAsideUnreadable(const wxFileName& file);

} // namespace slx
