/*
 * Works out the program's folders, preferring a set that was installed and otherwise building the
 * whole layout from the toolkit's base and user data folders.
 */
#include "app/core/ProgramFolders.h"

#include "app/core/CStandardPaths.h"
#include "app/core/TInstalledValue.h"

#include <wx/stdpaths.h>

#include <initializer_list>

namespace slx {

namespace {

using InstalledFolders = TInstalledValue<ProgramFolders>;

wxFileName subDir(const wxFileName& base, std::initializer_list<const char*> names)
{
    // Extends a copy, so every folder starts from the same base: with /opt/x, the names "skins"
    // and "vantrel2009" give /opt/x/skins/vantrel2009/.
    wxFileName dir = base;
    for (const char* name : names)
        dir.AppendDir(name);
    return dir;
}

} // namespace

ProgramFolders ProgramFolders::OfInstallation()
{
    ProgramFolders folders;
    // DirName takes the whole string as a folder; the plain constructor would read a last part
    // without a separator as a file name.
    folders.base = wxFileName::DirName(wxutil::CStandardPaths::GetBaseDir());
    folders.skin = subDir(folders.base, {"skins", "vantrel2009"});
    folders.language = subDir(folders.base, {"lang"});
    folders.data = subDir(folders.base, {"data"});
    folders.userData = wxFileName::DirName(wxStandardPaths::Get().GetUserDataDir());
    folders.images = subDir(folders.base, {"images"});
    folders.themes = subDir(folders.base, {"themes"});
    folders.misc = subDir(folders.base, {"misc"});
    return folders;
}

ProgramFolders CurrentProgramFolders()
{
    if (const ProgramFolders* installed = InstalledFolders::Get())
        return *installed;
    return ProgramFolders::OfInstallation();
}

void SetProgramFolders(const ProgramFolders* folders)
{
    InstalledFolders::Set(folders);
}

} // namespace slx
