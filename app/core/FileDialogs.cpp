/*
 * Asks for a file in a loop until a name is settled: an open dialog's choice is returned as it
 * stands, a save dialog's is first completed, then checked against existing files.
 */
#include "app/core/FileDialogs.h"

#include "app/core/LocalText.h"
#include "app/core/TextPlaceholders.h"
#include "app/core/Questions.h"

#include <wx/filedlg.h>
#include <wx/filename.h>

namespace slx {

wxString AddFilterExtension(const wxString& path, const wxString& wildcard, int index)
{
    wxArrayString descriptions;
    wxArrayString patterns;
    const int count = wxParseCommonDialogsFilter(wildcard, descriptions, patterns);
    // A negative index must leave here, as the cast below would make it huge.
    if (index < 0 || index >= count)
        return path;
    // With "*.png;*.jpg", "cover" becomes "cover.png", while "cover.jpg" stays.
    return wxFileDialogBase::AppendExtension(path, patterns[static_cast<size_t>(index)]);
}

wxString ShowFileDialog(wxFileDialog& dialog, const SaveNameRule& rule)
{
    for (;;) {
        wxString chosen;
        if (RunFileDialog(dialog, chosen) != wxID_OK)
            return wxString();
        if (!dialog.HasFlag(wxFD_SAVE))
            return chosen;
        const wxString path = rule
            ? rule(chosen, dialog)
            : AddFilterExtension(chosen, dialog.GetWildcard(), dialog.GetFilterIndex());
        // The chooser itself asked about an unchanged name; "cover" completed to "cover.png" still
        // needs the question.
        if (path == chosen || !dialog.HasFlag(wxFD_OVERWRITE_PROMPT) || !wxFileName::Exists(path))
            return path;
        if (AskYesNo({.text = FormatPlaceholder(LocalText("slx.FileDialog.Replace",
                                                          "A file named \"%FILENAME%\" already "
                                                          "exists.\nDo you want to replace it?"),
                                                "FILENAME", wxFileName(path).GetFullName()),
                      .title = LocalText("slx.FileDialog.ReplaceTitle", "Replace file")},
                     dialog.GetParent()))
            return path;
        // The default rule leaves this completed name alone next time, so the chooser's own prompt
        // covers it.
        dialog.SetPath(path);
    }
}

} // namespace slx
