// The file chooser in which the user picks a disc image or a folder to read like a disc.
#pragma once

#include <wx/string.h>

class wxWindow;

namespace slx {

/// Shows the toolkit's file chooser over `parent`, in the folder of the last choice: Open
/// gives the chosen file (a cue/bin, toc, nrg or ISO image, or an MP3 file); "Use Folder" the
/// folder typed into the location field when the keys were last there, else the selected
/// folder, else the folder on show; a typed path that is no folder is refused with a message
/// and the chooser stays. Empty when the user cancels.
wxString ChooseImageOrFolder(wxWindow* parent);

} // namespace slx
