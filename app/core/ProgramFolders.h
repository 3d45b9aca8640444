// The program's folders: the installation's below its base folder, and the user's data folder.
#pragma once

#include <wx/filename.h>

namespace slx {

/// Each a folder name (no file part): its full path ends with a separator.
struct ProgramFolders
{
    /// The installation folder (wxutil::CStandardPaths::GetBaseDir).
    wxFileName base;
    /// base + "skins" + "vantrel2009".
    wxFileName skin;
    /// base + "lang".
    wxFileName language;
    /// base + "data".
    wxFileName data;
    /// The toolkit's per-user data folder, named after the application.
    wxFileName userData;
    /// base + "images".
    wxFileName images;
    /// base + "themes".
    wxFileName themes;
    /// base + "misc".
    wxFileName misc;

    /// The layout of the installation the program runs from.
    static ProgramFolders OfInstallation();
};

/// The folders installed with SetProgramFolders, else those of the installation (read anew
/// at each call, so that a base folder set for a test applies).
ProgramFolders CurrentProgramFolders();

/// Fixes the folders for the program (the start-up installs its own); null returns to the
/// installation's. The value is copied.
void SetProgramFolders(const ProgramFolders* folders);

} // namespace slx
