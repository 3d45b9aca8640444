#include "app/document/CFormatsManager.h"

#include "app/core/CFileReplacementStream.h"
#include "app/core/CWXError.h"

#include <wx/datetime.h>
#include <wx/filefn.h>
#include <wx/log.h>
#include <wx/utils.h>
#include <wx/xml/xml.h>

#include <algorithm>

namespace slx {

namespace {

const char kFileName[] = "formats.xml";

/// The first sheet's paper id; formats without sheets match no paper.
bool HasPaper(const CDocumentFormat& format, int paperId)
{
    return format.GetSheetCount() > 0 && format.GetSheet(0)->paperId == paperId;
}

} // namespace

CFormatsManager* CFormatsManager::GetInstance()
{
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
    m_loaded = true;
    m_userFile = wxFileName(userDataDir.GetPath(), kFileName);
    if (m_userFile.FileExists() && !ReadFile(m_userFile, false)) {
        const wxFileName aside = MoveAsideUnreadable(m_userFile);
        if (aside.IsOk())
            wxLogWarning("The paper formats file '%s' cannot be read; it was renamed to '%s'.",
                         m_userFile.GetFullPath(), aside.GetFullPath());
        else
            wxLogWarning("The paper formats file '%s' cannot be read.", m_userFile.GetFullPath());
    }
    if (dataDir.DirExists()) {
        m_builtInFile = wxFileName(dataDir.GetPath(), kFileName);
        if (m_builtInFile.FileExists() && !ReadFile(m_builtInFile, true))
            wxLogWarning("The paper formats file '%s' cannot be read.",
                         m_builtInFile.GetFullPath());
    }
}

bool CFormatsManager::ReadFile(const wxFileName& file, bool builtIn)
{
    wxXmlDocument document;
    {
        wxLogNull quiet;
        if (!document.Load(file.GetFullPath(), "UTF-8") || !document.GetRoot())
            return false;
    }
    for (const wxXmlNode* child = document.GetRoot()->GetChildren(); child;
         child = child->GetNext()) {
        if (child->GetType() != wxXML_ELEMENT_NODE)
            continue;
        auto format = CDocumentFormat::Create();
        format->ReadXml(child);
        format->isBuiltIn = builtIn;
        m_formats.push_back(format);
    }
    return true;
}

void CFormatsManager::Save()
{
    wxXmlDocument document;
    auto* root = new wxXmlNode(wxXML_ELEMENT_NODE, "formats");
    root->AddAttribute("version", "1");
    document.SetRoot(root);
    wxXmlNode* last = nullptr;
    for (const auto& format : m_formats) {
        if (format->isBuiltIn || format->isTemporary)
            continue;
        auto* node = new wxXmlNode(wxXML_ELEMENT_NODE, "format");
        format->WriteXml(node);
        // Appended in order without walking the list for each format.
        if (last)
            last->SetNext(node);
        else
            root->SetChildren(node);
        node->SetParent(root);
        last = node;
    }
    CFileReplacementStream stream(m_userFile);
    document.Save(stream, 1);
    stream.Commit();
}

tovu::P<CDocumentFormat> CFormatsManager::GetFormat(int index) const
{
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
    if (FindFormat(format->id))
        throw wxutil::CWXError("CFormatsManager.AddFormat: Format Id already existing.");
    m_formats.push_back(format);
}

void CFormatsManager::RemoveFormat(const CDocumentFormat* format)
{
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
    for (int n = 1;; ++n) {
        const wxString id = wxString::Format("%s.%d", user, n);
        if (!FindFormat(id))
            return id;
    }
}

CDocumentFormat* CFormatsManager::FindDefaultFormat(int target, int paperId) const
{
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
    for (int n = 1; n < 1000; ++n) {
        wxFileName aside(file);
        aside.SetName(file.GetName() + "-unreadable-" + stamp
                      + (n > 1 ? wxString::Format("-%d", n) : wxString()));
        if (aside.FileExists())
            continue;
        wxLogNull quiet;
        return wxRenameFile(file.GetFullPath(), aside.GetFullPath(), false) ? aside : wxFileName();
    }
    return wxFileName();
}

} // namespace slx
