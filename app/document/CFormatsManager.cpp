/*
 * Keeps the paper formats in one list, fills it from XML files and writes part of it back. Load
 * reads the user's file before the program's, so user formats stand first in m_formats and win
 * where a lookup takes the first match. Load also sets the path Save writes to and therefore has
 * to run first. A file that ReadFile rejects becomes an entry in m_loadProblems instead of an
 * exception; for the user's file LoadUserFile then either has it moved aside or sets
 * m_keepUserFile, which Save checks. The Find methods walk the list in order and return plain
 * pointers that hold no reference.
 */
#include "app/document/CFormatsManager.h"

#include "app/core/CFileReplacementStream.h"
#include "app/core/CWXError.h"
#include "app/core/LocalText.h"
#include "app/core/TextPlaceholders.h"
#include "app/core/XmlConversion.h"
#include "app/core/XmlParsing.h"
#include "app/core/XmlTree.h"

#include "framework/platform/LocalFile.h"

#include <wx/datetime.h>
#include <wx/file.h>
#include <wx/filefn.h>
#include <wx/log.h>
#include <wx/utils.h>

#include <algorithm>
#include <cerrno>
#include <string>

namespace slx {

namespace {

const char kFileName[] = "formats.xml";

/// The first sheet's paper id; formats without sheets match no paper.
bool HasPaper(const CDocumentFormat& format, int paperId)
{
    // The count is tested first because GetSheet needs an index within the list.
    return format.GetSheetCount() > 0 && format.GetSheet(0)->paperId == paperId;
}

/// The longest stretch of the file between two markup characters: a tag, a comment or a text.
/// The toolkit's parser takes time that grows with the square of such a stretch.
size_t LongestStretch(const std::string& bytes)
{
    // A stretch is counted from its opening markup character, which is included: in "<a>text</a>"
    // the longest is 5, the ">" and the four letters after it.
    size_t longest = 0;
    size_t start = 0;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '<' || bytes[i] == '>') {
            longest = std::max(longest, i - start);
            start = i;
        }
    }
    // The bytes after the last markup character count too, so a file with no markup at all is one
    // stretch of its full length.
    return std::max(longest, bytes.size() - start);
}

/// Element children of a node.
template <class Visit>
void ForEachElement(const CXmlNode* node, Visit visit)
{
    for (const CXmlNode* child = node->GetChildren(); child; child = child->GetNext()) {
        if (child->GetType() == wxXML_ELEMENT_NODE)
            visit(child);
    }
}

/// Formats, their sheets and the sheets' items together.
long long CountEntries(const CXmlNode* root)
{
    // Only three levels below the root are counted, and by position, not by name: one format with
    // two sheets of three items each gives 1 + 2 + 6 = 9. Deeper elements add nothing.
    long long count = 0;
    ForEachElement(root, [&count](const CXmlNode* format) {
        ++count;
        ForEachElement(format, [&count](const CXmlNode* sheet) {
            ++count;
            ForEachElement(sheet, [&count](const CXmlNode*) { ++count; });
        });
    });
    return count;
}

} // namespace

CFormatsManager* CFormatsManager::GetInstance()
{
    // The static holder keeps one reference until the program ends, so the plain pointer handed
    // out stays valid that long.
    static const tovu::P<CFormatsManager> instance = Create();
    return instance.get();
}

tovu::P<CFormatsManager> CFormatsManager::Create()
{
    return tovu::adopt(new CFormatsManager);
}

void CFormatsManager::Load(const wxFileName& dataDir, const wxFileName& userDataDir)
{
    if (m_loaded)
        return;
    // Set before anything is read, so a failed load is not tried again and its problems are not
    // listed twice.
    m_loaded = true;
    // Stored even when no such file exists yet, because Save creates the file at this path.
    m_userFile = wxFileName(userDataDir.GetPath(), kFileName);
    // Anything in the file's place, not only a regular file, is read and reported when it
    // cannot be used, and is then never replaced.
    if (m_userFile.Exists())
        LoadUserFile();
    // A missing data folder is no problem to report: m_builtInFile stays empty and the list simply
    // has no built-in formats. An unusable built-in file is only reported; it is not renamed and
    // does not affect Save.
    if (dataDir.DirExists()) {
        m_builtInFile = wxFileName(dataDir.GetPath(), kFileName);
        wxString reason;
        if (m_builtInFile.FileExists() && ReadFile(m_builtInFile, true, reason) != Outcome::Read)
            AddProblem(LocalText("slx.CFormatsManager.BuiltInUnusable",
                                 "The paper formats file '%FILE%' that comes with the program "
                                 "cannot be used: %REASON%. Its formats are not available."),
                       m_builtInFile, reason);
    }
}

void CFormatsManager::LoadUserFile()
{
    wxString reason;
    const Outcome outcome = ReadFile(m_userFile, false, reason);
    if (outcome == Outcome::Read)
        return;
    // A file that cannot be read now may be readable later; one that is damaged or too large
    // stays so, and is moved out of the way of the next save.
    const wxFileName aside =
        outcome == Outcome::Unreadable ? wxFileName() : MoveAsideUnreadable(m_userFile);
    // An empty name means either that no move was tried, as the file was only unreadable, or that
    // the rename failed. Both cases fall through to keeping the file.
    if (aside.IsOk()) {
        AddProblem(LocalText("slx.CFormatsManager.MovedAside",
                             "The paper formats file '%FILE%' cannot be used: %REASON%. It was "
                             "renamed to '%ASIDE%', so nothing is lost; the formats it holds are "
                             "not available."),
                   m_userFile, reason, aside);
        return;
    }
    m_keepUserFile = true;
    AddProblem(LocalText("slx.CFormatsManager.Kept",
                         "The paper formats file '%FILE%' cannot be used: %REASON%. The formats "
                         "it holds are not available; the file is kept as it is and is not "
                         "overwritten."),
               m_userFile, reason);
}

// The checks run from cheap to costly: size before the bytes are allocated, stretches before
// parsing, entries before any format is created. The list is touched only after the last check, so
// each failing outcome leaves m_formats as it was.
CFormatsManager::Outcome CFormatsManager::ReadFile(const wxFileName& file, bool builtIn,
                                                   wxString& reason)
{
    // Built up front because the three limit checks share it. The shifts undo those in the
    // constants: 4 << 20 bytes show as 4 MB and 64 << 10 as 64 KB.
    const wxString tooLarge =
        FormatPlaceholders(LocalText("slx.CFormatsManager.TooLarge",
                                     "it is larger than a formats file may be (at most %MB% MB, "
                                     "%ENTRIES% formats, sheets and items, and %KB% KB in one tag, "
                                     "comment or text)"),
                           {{"MB", wxString::Format("%d", static_cast<int>(kMaxFileSize >> 20))},
                            {"ENTRIES", wxString::Format("%d", kMaxEntries)},
                            {"KB", wxString::Format("%d", static_cast<int>(kMaxStretch >> 10))}});
    std::string bytes;
    {
        // Opened without blocking: a FIFO or a device in the file's place cannot hang the start.
        const int descriptor =
            tovu::openRegularFileForReading(std::string(file.GetFullPath().fn_str()));
        if (descriptor < 0) {
            reason = errno == ENODEV
                ? LocalText("slx.CFormatsManager.NotAFile", "it is not a regular file")
                : wxSysErrorMsgStr(errno);
            return Outcome::Unreadable;
        }
        // Silences the toolkit's own log messages in this block; a failure reaches the user
        // through `reason` instead.
        wxLogNull quiet;
        // Takes over the descriptor and closes it at the end of this block, so the file is no
        // longer open when LoadUserFile has it renamed.
        wxFile in(descriptor);
        const wxFileOffset length = in.Length();
        if (length > kMaxFileSize) {
            reason = tooLarge;
            return Outcome::TooLarge;
        }
        // Length is negative on failure; the buffer then stays empty and the next test returns
        // before reading. An empty file passes both and is left to the parser.
        bytes.resize(length > 0 ? static_cast<size_t>(length) : 0);
        if (length < 0 || in.Read(bytes.data(), bytes.size()) != static_cast<ssize_t>(length)) {
            reason = wxSysErrorMsgStr(wxSysErrorCode());
            return Outcome::Unreadable;
        }
    }

    // Has to come before parsing, since it is the parser's time that this limit bounds. A stretch
    // of exactly 64 KB still passes.
    if (LongestStretch(bytes) > kMaxStretch) {
        reason = tooLarge;
        return Outcome::TooLarge;
    }
    CXmlDocument document;
    // Parsing fails in two ways: false for a malformed document and an exception, taken here as
    // too deep nesting. Both count as damaged, so a user file is moved aside in either case.
    try {
        if (!ParseXmlDocument(document, bytes.data(), bytes.size(), file.GetFullPath())) {
            reason = LocalText("slx.CFormatsManager.Damaged", "it is no readable XML document");
            return Outcome::Damaged;
        }
    } catch (const wxutil::CWXError&) {
        reason = FormatPlaceholder(LocalText("slx.CFormatsManager.TooDeep",
                                             "its elements nest deeper than %DEPTH% levels"),
                                   "DEPTH", wxString::Format("%d", kMaxXmlDepth));
        return Outcome::Damaged;
    }
    if (CountEntries(document.GetRoot()) > kMaxEntries) {
        reason = tooLarge;
        return Outcome::TooLarge;
    }
    // Each element under the root is taken as a format, whatever its name, and the id checks of
    // AddFormat do not apply here. The built-in flag is set by hand because ReadXml leaves it
    // alone.
    ForEachElement(document.GetRoot(), [this, builtIn](const CXmlNode* child) {
        auto format = CDocumentFormat::Create();
        format->ReadXml(child);
        format->isBuiltIn = builtIn;
        m_formats.push_back(format);
    });
    return Outcome::Read;
}

void CFormatsManager::AddProblem(const wxString& text, const wxFileName& file,
                                 const wxString& reason, const wxFileName& aside)
{
    m_loadProblems.push_back(tovu::adopt(new wxutil::CWXError(FormatPlaceholders(
        text,
        {{"FILE", file.GetFullPath()}, {"REASON", reason}, {"ASIDE", aside.GetFullPath()}}))));
}

void CFormatsManager::Save()
{
    if (m_keepUserFile && m_userFile.Exists())
        throw wxutil::CWXError(FormatPlaceholder(
            LocalText("slx.CFormatsManager.NotOverwritten",
                      "The paper formats file '%FILE%' could not be used when the program "
                      "started, so it is not overwritten. Move it away to save paper formats."),
            "FILE", m_userFile.GetFullPath()));
    CXmlDocument document;
    CXmlNode* root = document.SetRoot("formats");
    SetXmlInt(root, "version", 1);
    // Built-in formats are left out because they are read from their own file at each start;
    // saving them would list them twice after the next Load.
    for (const auto& format : m_formats) {
        if (!format->isBuiltIn && !format->isTemporary)
            format->WriteXml(AppendXmlChild(root, "format"));
    }
    // The whole text is built in memory before the stream is opened, so a document that cannot be
    // serialised throws without touching the user file.
    std::string bytes;
    if (!document.Write(1, bytes))
        throw wxutil::CWXError("The paper formats cannot be written.");
    CFileReplacementStream stream(m_userFile);
    stream.Write(bytes.data(), bytes.size());
    stream.Commit();
}

tovu::P<CDocumentFormat> CFormatsManager::GetFormat(int index) const
{
    // A negative index turns into a huge one by the cast, so `at` throws std::out_of_range for it
    // as for one past the end.
    return m_formats.at(static_cast<size_t>(index));
}

CDocumentFormat* CFormatsManager::FindFormat(const wxString& id) const
{
    for (const auto& format : m_formats) {
        if (format->id.CmpNoCase(id) == 0)
            return format.get();
    }
    return nullptr;
}

void CFormatsManager::AddFormat(const tovu::P<CDocumentFormat>& format)
{
    if (format->id.empty())
        throw wxutil::CWXError("CFormatsManager.AddFormat: No Format Id defined");
    // The comparison ignores case, so "Guest.1" is refused while "guest.1" is listed.
    if (FindFormat(format->id))
        throw wxutil::CWXError("CFormatsManager.AddFormat: Format Id already existing.");
    m_formats.push_back(format);
}

void CFormatsManager::RemoveFormat(const CDocumentFormat* format)
{
    // Compares addresses, not ids: a copy with the same id is not removed, and an object that is
    // not in the list changes nothing.
    const auto found = std::find_if(m_formats.begin(), m_formats.end(),
                                    [format](const auto& entry) { return entry.get() == format; });
    if (found != m_formats.end())
        m_formats.erase(found);
}

wxString CFormatsManager::NewFormatId() const
{
    // The login name: the toolkit's user name is the account's full name, which may be empty
    // or hold commas.
    const wxString user = wxGetUserId();
    // Gaps are filled: with "guest.1" and "GUEST.3" taken, user "guest" gets "guest.2". The id is
    // not reserved, so a second call before AddFormat returns the same one.
    for (int n = 1;; ++n) {
        const wxString id = wxString::Format("%s.%d", user, n);
        if (!FindFormat(id))
            return id;
    }
}

CDocumentFormat* CFormatsManager::FindDefaultFormat(int target, int paperId) const
{
    // Two full passes, so a default format at the end of the list still beats a standard one at
    // its start.
    for (const bool wantDefault : {true, false}) {
        for (const auto& format : m_formats) {
            if (format->isTemporary || !HasPaper(*format, paperId)
                || !(wantDefault ? format->isDefault : format->isStandard)
                || !format->HasTargetType(target))
                continue;
            return format.get();
        }
    }
    return nullptr;
}

CDocumentFormat* CFormatsManager::FindFormatWithItems(const std::vector<int>& types,
                                                      const std::vector<bool>& foldedFlags) const
{
    // One pass over the list for each rank. The last test also lets standard formats through, but
    // those have already failed in the second pass, so in effect only the remaining ones are new
    // there.
    bool (*const passes[])(const CDocumentFormat&) = {
        [](const CDocumentFormat& format) { return format.isDefault; },
        [](const CDocumentFormat& format) { return format.isStandard; },
        [](const CDocumentFormat& format) { return !format.isDefault; },
    };
    for (const auto qualifies : passes) {
        for (const auto& format : m_formats) {
            if (!format->id.empty() && !format->isTemporary && qualifies(*format)
                && format->GetSheetCount() > 0 && format->HasItems(types, foldedFlags))
                return format.get();
        }
    }
    return nullptr;
}

wxFileName MoveAsideUnreadable(const wxFileName& file)
{
    const wxString stamp = wxDateTime::Now().Format("%Y%m%d-%H%M%S");
    // The first name tried has no number and the second ends in "-2", up to "-999"; the number
    // only matters when several files are moved within one second.
    for (int n = 1; n < 1000; ++n) {
        wxFileName aside(file);
        aside.SetName(file.GetName() + "-unreadable-" + stamp
                      + (n > 1 ? wxString::Format("-%d", n) : wxString()));
        if (aside.FileExists())
            continue;
        wxLogNull quiet;
        // The first free name decides: a failed rename is not tried again under another number.
        // With overwriting off, a file that appears there after the check above makes the rename
        // fail instead of being replaced.
        return wxRenameFile(file.GetFullPath(), aside.GetFullPath(), false) ? aside : wxFileName();
    }
    return wxFileName();
}

} // namespace slx
