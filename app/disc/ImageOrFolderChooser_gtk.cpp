#include "app/disc/ImageOrFolderChooser.h"

#include "app/core/ErrorReporting.h"
#include "app/core/FileDialogs.h"
#include "app/core/LocalText.h"
#include "app/core/TextPlaceholders.h"
#include "app/disc/DiscImageForms.h"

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

/// Whether `widget` is the chooser's location field (Ctrl+L, or typing into the list), not its
/// search field.
bool isLocationField(GtkWidget* widget)
{
    return widget && GTK_IS_ENTRY(widget) && !GTK_IS_SEARCH_ENTRY(widget)
        && gtk_widget_get_ancestor(widget, GTK_TYPE_FILE_CHOOSER_WIDGET);
}

/// The chooser's button "Use Folder" with the folder it reads beside it: the path typed into
/// the location field while the user was typing there, else the selected folder, else the
/// folder on show. It ends the chooser with that folder; a typed path that is no folder gets a
/// message, and the chooser stays.
class CUseFolderButton : public wxFileDialogCustomizeHook
{
public:
    explicit CUseFolderButton(wxFileDialog& dialog) : m_dialog(dialog)
    {
        m_focusHandler = g_signal_connect(window(), "set-focus", G_CALLBACK(onSetFocus), this);
    }
    ~CUseFolderButton() override
    {
        g_signal_handler_disconnect(window(), m_focusHandler);
        forgetField();
    }
    CUseFolderButton(const CUseFolderButton&) = delete;
    CUseFolderButton& operator=(const CUseFolderButton&) = delete;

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
        const wxString folder = m_typing ? TypedPath() : FolderToUse();
        m_button->Enable(!folder.empty());
        m_folderText->SetLabelText(folder);
    }

    wxString folder;

private:
    GtkWindow* window() const { return GTK_WINDOW(m_dialog.GetHandle()); }
    GtkFileChooser* chooser() const { return GTK_FILE_CHOOSER(m_dialog.GetHandle()); }

    /// Follows where the keys go: into the location field (typing a path), to the controls of
    /// this button (which keep what was chosen), or elsewhere (choosing in the lists).
    static void onSetFocus(GtkWindow*, GtkWidget* focus, gpointer data)
    {
        auto& self = *static_cast<CUseFolderButton*>(data);
        if (isLocationField(focus) && focus != self.m_field) {
            self.forgetField();
            self.m_field = focus;
            self.m_changeHandler =
                g_signal_connect(focus, "changed", G_CALLBACK(onFieldChanged), data);
            self.m_destroyHandler =
                g_signal_connect(focus, "destroy", G_CALLBACK(onFieldDestroyed), data);
            // The completion's pop-up holds the pointer: a click on this button would only
            // close it. The field still completes in place.
            if (GtkEntryCompletion* completion = gtk_entry_get_completion(GTK_ENTRY(focus)))
                gtk_entry_completion_set_popup_completion(completion, FALSE);
        }
        GtkWidget* extra = gtk_file_chooser_get_extra_widget(self.chooser());
        if (focus && extra && (focus == extra || gtk_widget_is_ancestor(focus, extra)))
            return;
        self.m_typing = focus && focus == self.m_field;
        self.UpdateCustomControls();
    }
    static void onFieldChanged(GtkEditable*, gpointer data)
    {
        static_cast<CUseFolderButton*>(data)->UpdateCustomControls();
    }
    /// GTK drops the field when the path bar comes back.
    static void onFieldDestroyed(GtkWidget*, gpointer data)
    {
        auto& self = *static_cast<CUseFolderButton*>(data);
        self.forgetField();
        self.m_typing = false;
    }
    void forgetField()
    {
        if (!m_field)
            return;
        g_signal_handler_disconnect(m_field, m_changeHandler);
        g_signal_handler_disconnect(m_field, m_destroyHandler);
        m_field = nullptr;
    }

    /// The path in the location field: "~" is the home folder, a relative path lies in the
    /// folder on show. Empty when the field is empty.
    wxString TypedPath() const
    {
        if (!m_field)
            return wxString();
        wxString text = wxString::FromUTF8(gtk_entry_get_text(GTK_ENTRY(m_field)));
        if (text.empty())
            return wxString();
        if (text == "~" || text.StartsWith("~/"))
            text = wxGetHomeDir() + text.Mid(1);
        gchar* shown = gtk_file_chooser_get_current_folder(chooser());
        GFile* file = g_file_new_for_commandline_arg_and_cwd(text.utf8_str(), shown);
        g_free(shown);
        gchar* path = g_file_get_path(file);
        g_object_unref(file);
        // A place with no local path (a network location) is kept as typed.
        const wxString result = path ? wxString::FromUTF8(path) : text;
        g_free(path);
        return result;
    }

    /// Places such as "Recent" are no folder.
    wxString FolderToUse() const
    {
        const wxString selected = m_dialog.GetCurrentlySelectedFilename();
        if (!selected.empty() && wxDirExists(selected))
            return selected;
        // wx tells the selection only; the folder on show is GTK's to tell.
        gchar* shown = gtk_file_chooser_get_current_folder(chooser());
        const wxString path = shown ? wxString::FromUTF8(shown) : wxString();
        g_free(shown);
        return path;
    }

    void OnUseFolder(wxCommandEvent&)
    {
        const wxString chosen = m_typing ? TypedPath() : FolderToUse();
        if (chosen.empty())
            return;
        if (!wxDirExists(chosen)) {
            ShowInformation(
                FormatPlaceholder(
                    wxFileExists(chosen)
                        ? LocalText("slx.CSelectDriveDialog.NotAFolder",
                                    "\"%PATH%\" is a file, not a folder. To read a disc image, "
                                    "choose it and open it.")
                        : LocalText("slx.CSelectDriveDialog.NoSuchFolder",
                                    "There is no folder \"%PATH%\"."),
                    "PATH", chosen),
                &m_dialog);
            return;
        }
        folder = chosen;
        m_dialog.EndModal(kFolderChosen);
    }

    wxFileDialog& m_dialog;
    wxFileDialogButton* m_button = nullptr;
    wxFileDialogStaticText* m_folderText = nullptr;
    gulong m_focusHandler = 0;
    /// The location field, once it had the keys; its text changes are followed.
    GtkWidget* m_field = nullptr;
    gulong m_changeHandler = 0;
    gulong m_destroyHandler = 0;
    /// The keys were last in the location field.
    bool m_typing = false;
};

} // namespace

wxString ChooseImageOrFolder(wxWindow* parent)
{
    static wxString lastChoice;
    const wxString start = lastChoice.empty() ? wxGetHomeDir() : wxFileName(lastChoice).GetPath();
    const wxString patterns = DiscImagePatterns();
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
    wxString chosen;
    if (RunFileDialog(dialog, chosen) == kFolderChosen)
        chosen = useFolder.folder;
    if (!chosen.empty())
        lastChoice = chosen;
    return chosen;
}

} // namespace slx
