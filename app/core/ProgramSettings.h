// The configuration the program keeps its settings in, and the folders of file dialogs
// remembered there.
#pragma once

#include <wx/filename.h>

class wxConfigBase;

namespace slx {

/// The configuration installed with SetProgramSettings; null when none is (nothing is then
/// remembered).
wxConfigBase* CurrentProgramSettings();

/// Installs the configuration (not owned: it must stay until it is replaced or removed with
/// null). The start-up installs the one it reads.
void SetProgramSettings(wxConfigBase* settings);

/// The folder remembered for a kind of file dialog (a DefaultPathType) in the group
/// "/default-pathes"; empty when nothing was stored or `settings` is null. Leaves the
/// configuration's path at the root.
wxFileName ReadDefaultPath(wxConfigBase* settings, int type);

/// Stores the full path of `path` for the kind; nothing when `settings` is null.
void WriteDefaultPath(wxConfigBase* settings, int type, const wxFileName& path);

} // namespace slx
