#include "app/core/CStandardPaths.h"

#include <wx/filename.h>
#include <wx/utils.h>

namespace wxutil {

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

wxString CStandardPaths::GetUserDataDir() const
{
    wxString dataHome;
    if (!wxGetEnv("XDG_DATA_HOME", &dataHome) || !wxIsAbsolutePath(dataHome))
        dataHome = wxFileName::GetHomeDir() + "/.local/share";
    return AppendAppInfo(dataHome);
}

wxString CStandardPaths::GetLocalizedResourcesDir(const wxString& lang, ResourceCat) const
{
    // Built as text: an empty language still adds its (empty) folder level.
    const wxString separator = wxFileName::GetPathSeparator();
    return GetBaseDir() + "lang" + separator + lang + separator;
}

} // namespace wxutil
