// The chooser of disc images and folders, driven by real input: the path typed into its location
// field is what "Use Folder" reads, at the first click; a typed path that is no folder gets a
// message and the chooser stays. (That the completion's pop-up no longer takes the first click
// was checked by hand: typed at a user's pace, the pop-up comes, which it does not for these
// keys.)
#include "app/disc/ImageOrFolderChooser.h"

#include "tests/app/support/WxTestSupport.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <gtk/gtk.h>

#include <wx/app.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/uiaction.h>

#include <filesystem>
#include <string>
#include <vector>

namespace slx::test {
namespace {

void collectButtons(GtkWidget* widget, gpointer buttons)
{
    if (GTK_IS_BUTTON(widget))
        static_cast<std::vector<GtkWidget*>*>(buttons)->push_back(widget);
    else if (GTK_IS_CONTAINER(widget))
        gtk_container_forall(GTK_CONTAINER(widget), collectButtons, buttons);
}

/// The middle of `widget` on the screen.
wxPoint middleOf(GtkWidget* widget)
{
    GtkAllocation area{};
    gtk_widget_get_allocation(widget, &area);
    int x = 0;
    int y = 0;
    gdk_window_get_origin(gtk_widget_get_window(widget), &x, &y);
    return {x + area.x + area.width / 2, y + area.y + area.height / 2};
}

/// The middle of the chooser's "Use Folder" button on the screen.
wxPoint useFolderButton(wxFileDialog& chooser)
{
    std::vector<GtkWidget*> buttons;
    if (GtkWidget* extra = gtk_file_chooser_get_extra_widget(GTK_FILE_CHOOSER(chooser.GetHandle())))
        collectButtons(extra, &buttons);
    for (GtkWidget* button : buttons) {
        const gchar* label = gtk_button_get_label(GTK_BUTTON(button));
        if (label && std::string(label) == "Use Folder")
            return middleOf(button);
    }
    return wxDefaultPosition;
}

/// Shows the chooser and, once it is on the screen, types each path into its location field
/// (Ctrl+L, later a click into it; Ctrl+A, then the keys) and clicks "Use Folder" once; answers
/// message boxes with OK and records them.
class ChooserUser : public wxModalDialogHook
{
public:
    explicit ChooserUser(std::vector<std::string> paths) : m_paths(std::move(paths)) { Register(); }
    ~ChooserUser() override { Unregister(); }

    std::vector<wxString> messages;

protected:
    int Enter(wxDialog* dialog) override
    {
        // The chooser is acted in once, however often it passes here.
        if (auto* chooser = dynamic_cast<wxFileDialog*>(dialog)) {
            if (!m_acting)
                wxTheApp->CallAfter([this, chooser] { Act(*chooser); });
            m_acting = true;
            return wxID_NONE;
        }
        if (auto* box = dynamic_cast<wxMessageDialogBase*>(dialog)) {
            messages.push_back(box->GetMessage());
            return wxID_OK;
        }
        ADD_FAILURE() << "unexpected dialog " << dialog->GetTitle();
        return wxID_CANCEL;
    }
    void Exit(wxDialog*) override {}

private:
    void Act(wxFileDialog& chooser)
    {
        GtkWidget* window = static_cast<GtkWidget*>(chooser.GetHandle());
        EXPECT_TRUE(testsupport::WaitFor("the chooser to show",
                                         [&] { return gtk_widget_get_mapped(window) != FALSE; }));
        EXPECT_TRUE(testsupport::InputHandled());
        wxUIActionSimulator input;
        GtkWidget* field = nullptr;
        for (const std::string& path : m_paths) {
            const size_t before = messages.size();
            if (!field) {
                input.Char('l', wxMOD_CONTROL);
            } else {
                input.MouseMove(middleOf(field));
                input.MouseClick();
            }
            EXPECT_TRUE(testsupport::InputHandled());
            input.Char('a', wxMOD_CONTROL);
            input.Text(path.c_str());
            EXPECT_TRUE(testsupport::InputHandled());
            field = gtk_window_get_focus(GTK_WINDOW(window));
            ASSERT_TRUE(field && GTK_IS_ENTRY(field));
            const wxPoint button = useFolderButton(chooser);
            ASSERT_NE(button, wxDefaultPosition);
            input.MouseMove(button);
            input.MouseClick();
            EXPECT_TRUE(testsupport::WaitFor("a message or the chooser to close", [&] {
                return messages.size() > before || !chooser.IsModal();
            }));
        }
        // A chooser still open at the end is cancelled, so that the test fails instead of waiting.
        if (chooser.IsModal())
            chooser.EndModal(wxID_CANCEL);
    }

    std::vector<std::string> m_paths;
    bool m_acting = false;
};

TEST(ImageOrFolderChooser, UseFolderReadsTheTypedFolderAtTheFirstClick)
{
    const ScratchFolder folder;
    std::filesystem::create_directories(folder / "My Discs");
    std::filesystem::create_directories(folder / "My Drafts");
    testsupport::WriteFile(folder / "notes.txt", "no folder");
    // "My D" leaves two folders to complete.
    ChooserUser user({folder / "My D", folder / "notes.txt", folder / "My Discs"});
    const wxString chosen = ChooseImageOrFolder(nullptr);
    EXPECT_EQ(chosen, wxString::FromUTF8(folder / "My Discs"));
    ASSERT_EQ(user.messages.size(), 2u);
    EXPECT_EQ(user.messages[0],
              "There is no folder \"" + wxString::FromUTF8(folder / "My D") + "\".");
    EXPECT_TRUE(user.messages[1].StartsWith("\"" + wxString::FromUTF8(folder / "notes.txt")
                                            + "\" is a file, not a folder."))
        << user.messages[1];
}

} // namespace
} // namespace slx::test
