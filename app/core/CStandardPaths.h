// The toolkit's standard paths as the program lays them out: XDG folders for the user, and
// message catalogues in the language folder beside the program's own folder.
#pragma once

#include <wx/stdpaths.h>
#include <wx/string.h>

namespace wxutil {

class CStandardPaths : public wxStandardPaths
{
public:
    /// The environment variable that replaces the base folder (for tests and the staging tree).
    static constexpr const char* kBaseFolderVariable = "VANTREL2009_BASE_FOLDER";

    /// Uses the XDG layout for the user's folders.
    CStandardPaths();

    /// The installation folder: the parent of the program's folder, or the folder named by
    /// kBaseFolderVariable. Ends with a separator; a program in "/" keeps "/".
    static wxString GetBaseDir();

    /// XDG_CONFIG_HOME, else ~/.config; no trailing separator.
    static wxString GetConfigHome();
    /// The first absolute folder of XDG_CONFIG_DIRS, else /etc/xdg; no trailing separator.
    static wxString GetSystemConfigDir();

    /// XDG_DATA_HOME (else ~/.local/share) + the application name.
    wxString GetUserDataDir() const override;

    /// The base folder + "lang" + `lang`, ending with a separator; the category is ignored.
    wxString GetLocalizedResourcesDir(const wxString& lang,
                                      ResourceCat category = ResourceCat_None) const override;
};

} // namespace wxutil
