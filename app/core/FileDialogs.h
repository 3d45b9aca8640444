// File dialogs as the program shows them: what the user chose is read as they chose it, keys
// typed on at a chooser that is going change nothing, and a name typed without an extension
// gets the extension of the chosen filter, as Windows' dialog does and GTK's does not.
#pragma once

#include <wx/string.h>

#include <functional>

class wxFileDialog;

namespace slx {

/// `path` with the first extension of filter number `index` of `wildcard` (the dialogs'
/// "description|pattern|..." form) when its file name has none; unchanged when it has one,
/// when the filter's pattern is no plain extension ("*.*") or when there is no such filter.
wxString AddFilterExtension(const wxString& path, const wxString& wildcard, int index);

/// The name a save dialog's choice is saved under.
using SaveNameRule = std::function<wxString(const wxString& chosen, const wxFileDialog& dialog)>;

/// Shows the dialog (ShowModal) and returns its answer, with the path chosen in `path` when it
/// is wxID_OK (one path: no wxFD_MULTIPLE), else empty. The path is the one the user accepted,
/// as it was then: GTK checks a typed path before the chooser closes, and keys typed meanwhile
/// would change it; where the chooser asked whether to replace the file, the one the user agreed
/// to there. Keys typed at the chooser once it was accepted (or cancelled) reach no window: they
/// were typed at the chooser, and the window under it never was their aim; what the user types
/// once it went goes to the window that has the keyboard then. The windows it covered are drawn
/// again before this returns, the user's input waiting meanwhile.
int RunFileDialog(wxFileDialog& dialog, wxString& path);

/// Shows the dialog (RunFileDialog) until a file is chosen; empty when cancelled. A save
/// dialog's choice gets its name from `rule`, by default its filter's extension
/// (`AddFilterExtension`); with the overwrite prompt, a file that only the completed name names
/// (the dialog asked about the name as typed) is replaced only when the user agrees, and
/// otherwise the dialog shows again with that name.
wxString ShowFileDialog(wxFileDialog& dialog, const SaveNameRule& rule = {});

} // namespace slx
