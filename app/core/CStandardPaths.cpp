#include "app/core/CStandardPaths.h"

#include "app/core/ToolkitText.h"

#include "framework/platform/posix/PathBytes.h"
#include "framework/platform/posix/XdgFolders.h"

#include <wx/filename.h>
#include <wx/utils.h>

#include <string>

namespace wxutil {

namespace {

/// A folder of the XDG rules as toolkit text; `below` the toolkit's home folder when the
/// rules know no home folder.
wxString xdgFolder(const std::string& path, const char* below)
{
    if (path.empty())
        return wxFileName::GetHomeDir() + below;
    return ToWx(tovu::posix::fromPathBytes(path));
}

} // namespace

CStandardPaths::CStandardPaths()
{
    SetFileLayout(FileLayout_XDG);
}

wxString CStandardPaths::GetBaseDir()
{
    wxString overridden;
    if (wxGetEnv(kBaseFolderVariable, &overridden) && !overridden.empty()) {
        wxFileName base = wxFileName::DirName(overridden);
        base.MakeAbsolute();
        return base.GetPath(wxPATH_GET_VOLUME | wxPATH_GET_SEPARATOR);
    }
    wxFileName base(wxStandardPaths::Get().GetExecutablePath());
    base.SetFullName(wxString());
    if (base.GetDirCount() > 0)
        base.RemoveLastDir();
    return base.GetPath(wxPATH_GET_VOLUME | wxPATH_GET_SEPARATOR);
}

wxString CStandardPaths::GetConfigHome()
{
    return xdgFolder(tovu::posix::getConfigHome(), "/.config");
}

wxString CStandardPaths::GetSystemConfigDir()
{
    return ToWx(tovu::posix::fromPathBytes(tovu::posix::getSystemConfigFolder()));
}

wxString CStandardPaths::GetUserDataDir() const
{
    return AppendAppInfo(xdgFolder(tovu::posix::getDataHome(), "/.local/share"));
}

wxString CStandardPaths::GetLocalizedResourcesDir(const wxString& lang, ResourceCat) const
{
    // Built as text: an empty language still adds its (empty) folder level.
    const wxString separator = wxFileName::GetPathSeparator();
    return GetBaseDir() + "lang" + separator + lang + separator;
}

} // namespace wxutil
