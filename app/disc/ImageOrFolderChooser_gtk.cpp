#include "app/disc/ImageOrFolderChooser.h"

#include "app/core/LocalText.h"

#include <wx/filedlg.h>
#include <wx/filedlgcustomize.h>
#include <wx/filename.h>
#include <wx/utils.h>

#include <gtk/gtk.h>

namespace slx {

namespace {

constexpr int kFolderChosen = wxID_APPLY;

/// "*.mp3" as "*.[mM][pP]3": GTK's filters match names case-sensitively.
wxString anyCase(const wxString& patterns)
{
    wxString result;
    for (const wxUniChar c : patterns) {
        if (wxIsalpha(c))
            result << '[' << wxString(c).Lower() << wxString(c).Upper() << ']';
        else
            result << c;
    }
    return result;
}

/// The chooser's button "Use Folder" with the folder it reads beside it: the selected folder,
/// else the folder on show. It ends the chooser with that folder.
class CUseFolderButton : public wxFileDialogCustomizeHook
{
public:
    explicit CUseFolderButton(wxFileDialog& dialog) : m_dialog(dialog) {}

    void AddCustomControls(wxFileDialogCustomize& customizer) override
    {
        m_button =
            customizer.AddButton(LocalText("slx.CSelectDriveDialog.UseFolder", "Use Folder"));
        m_button->Bind(wxEVT_BUTTON, &CUseFolderButton::OnUseFolder, this);
        m_folderText = customizer.AddStaticText(wxString());
    }
    void UpdateCustomControls() override
    {
        if (!m_button)
            return;
        const wxString folder = FolderToUse();
        m_button->Enable(!folder.empty());
        m_folderText->SetLabelText(folder);
    }

    wxString folder;

private:
    /// Places such as "Recent" are no folder.
    wxString FolderToUse() const
    {
        const wxString selected = m_dialog.GetCurrentlySelectedFilename();
        if (!selected.empty() && wxDirExists(selected))
            return selected;
        // wx tells the selection only; the folder on show is GTK's to tell.
        gchar* shown = gtk_file_chooser_get_current_folder(GTK_FILE_CHOOSER(m_dialog.GetHandle()));
        const wxString path = shown ? wxString::FromUTF8(shown) : wxString();
        g_free(shown);
        return path;
    }

    void OnUseFolder(wxCommandEvent&)
    {
        folder = FolderToUse();
        if (!folder.empty())
            m_dialog.EndModal(kFolderChosen);
    }

    wxFileDialog& m_dialog;
    wxFileDialogButton* m_button = nullptr;
    wxFileDialogStaticText* m_folderText = nullptr;
};

} // namespace

wxString ChooseImageOrFolder(wxWindow* parent)
{
    static wxString lastChoice;
    const wxString start = lastChoice.empty() ? wxGetHomeDir() : wxFileName(lastChoice).GetPath();
    const wxString patterns = "*.cue;*.bin;*.iso;*.toc;*.nrg;*.mp3";
    const wxString wildcard =
        LocalText("slx.CSelectDriveDialog.ImagesAndMusic", "Disc images and music files") + " ("
        + patterns + ")|" + anyCase(patterns) + "|"
        + LocalText("slx.CSelectDriveDialog.AllFiles", "All files") + " (*)|*";
    wxFileDialog dialog(
        parent,
        LocalText("slx.CSelectDriveDialog.ChooseImageOrFolder", "Choose a Disc Image or Folder"),
        start, wxString(), wildcard, wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    CUseFolderButton useFolder(dialog);
    dialog.SetCustomizeHook(useFolder);
    dialog.Centre(wxBOTH);
    const int answer = dialog.ShowModal();
    wxString chosen;
    if (answer == wxID_OK)
        chosen = dialog.GetPath();
    else if (answer == kFolderChosen)
        chosen = useFolder.folder;
    if (!chosen.empty())
        lastChoice = chosen;
    return chosen;
}

} // namespace slx
