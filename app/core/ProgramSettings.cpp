/*
 * Keeps the program's installed configuration, and stores dialog folders in whichever
 * configuration the caller passes.
 */
#include "app/core/ProgramSettings.h"

#include "app/core/Enumerations.h"
#include "app/core/TInstalledValue.h"

#include <wx/config.h>

namespace slx {

namespace {

using InstalledSettings = TInstalledPointer<wxConfigBase>;

const char* const kDefaultPathGroup = "/default-pathes";

} // namespace

wxConfigBase* CurrentProgramSettings()
{
    return InstalledSettings::Get();
}

void SetProgramSettings(wxConfigBase* settings)
{
    InstalledSettings::Set(settings);
}

wxFileName ReadDefaultPath(wxConfigBase* settings, int type)
{
    if (!settings)
        return wxFileName();
    // The current path is state of the configuration itself: unless it is reset afterwards, later
    // relative keys would land in this group.
    settings->SetPath(kDefaultPathGroup);
    const wxString path = settings->Read(DefaultPathTypeToKey(type), wxString());
    settings->SetPath("/");
    return path.empty() ? wxFileName() : wxFileName(path);
}

void WriteDefaultPath(wxConfigBase* settings, int type, const wxFileName& path)
{
    if (!settings)
        return;
    settings->SetPath(kDefaultPathGroup);
    // A folder's full path ends with a separator, so ReadDefaultPath parses it back as a folder,
    // not a file name.
    settings->Write(DefaultPathTypeToKey(type), path.GetFullPath());
    settings->SetPath("/");
}

} // namespace slx
