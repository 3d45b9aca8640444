// A file chooser run by RunFileDialog under a window manager, driven by real keys that wait
// while the program is busy (xdotool typing while the test dispatches nothing): it ends with
// what the user accepted, the words typed on after its Return or Escape reach neither it nor the
// field of the window under it, and what is typed once it went reaches that field.
#include "app/core/FileDialogs.h"

#include "tests/app/support/WxTestSupport.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/filedlg.h>
#include <wx/frame.h>
#include <wx/textctrl.h>

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <cstdlib>
#include <string>

namespace slx {
namespace {

/// Runs `command` while the program handles nothing: what it types waits in the queue.
void RunBlocked(const std::string& command)
{
    EXPECT_EQ(std::system((command + " >/dev/null 2>&1").c_str()), 0) << command;
}

struct ChooserKeys
{
    const char* name;
    long style;
    /// The file chosen, in the test's folder; empty for none.
    const char* file;
    /// Typed into the location field (Ctrl+L) as its whole path; else given as the name the
    /// chooser shows first, which the user accepts as it is.
    bool typed;
    /// What closes the chooser, xdotool's name.
    const char* closeKey;
    int answer;
};

void PrintTo(const ChooserKeys& keys, std::ostream* out)
{
    *out << keys.name;
}

class ChooserKeysTest : public testing::TestWithParam<ChooserKeys>
{};

TEST_P(ChooserKeysTest, KeysTypedOnAtTheChooserChangeNothing)
{
    const ChooserKeys& c = GetParam();
    // The keyboard goes from window to window as it does for a user: the keys typed at the
    // chooser are sent to it, not to the window under it.
    const testsupport::WindowManager windowManager;
    ASSERT_TRUE(windowManager.Running()) << "openbox did not start";
    const ScratchFolder folder;
    testsupport::WriteFile(folder / "photo.png", "not read");
    const std::string typed = folder / c.file;

    auto* frame = new wxFrame(nullptr, wxID_ANY, "Main", wxPoint(40, 40), wxSize(400, 200));
    auto* field = new wxTextCtrl(frame, wxID_ANY, "");
    frame->Show();
    field->SetFocus();
    ASSERT_TRUE(testsupport::WaitFor("the keyboard in the main window's field", [&] {
        return frame->IsShownOnScreen() && wxWindow::FindFocus() == field;
    }));

    wxFileDialog chooser(frame, "Choose", wxString::FromUTF8(folder.path()), wxString(), "*",
                         c.style);
    if (*c.file && !c.typed)
        chooser.SetFilename(c.file);
    wxString before;
    // Once the chooser shows and holds the path: all at once, while the program is busy, the
    // key that closes it and the words typed on. A chooser that did not take the path is
    // cancelled, so that the test fails instead of waiting.
    wxTheApp->CallAfter([&] {
        GtkWidget* window = static_cast<GtkWidget*>(chooser.GetHandle());
        const bool ready =
            testsupport::WaitFor("the chooser on the screen",
                                 [&] { return gtk_widget_get_mapped(window) != FALSE; })
            && testsupport::InputHandled();
        // Given the keyboard as a click gives it: the keys typed go to it.
        if (ready)
            RunBlocked("xdotool windowfocus --sync "
                       + std::to_string(GDK_WINDOW_XID(gtk_widget_get_window(window))));
        if (ready && c.typed) {
            RunBlocked("xdotool key --clearmodifiers ctrl+l");
            RunBlocked("xdotool type --delay 5 '" + typed + "'");
        }
        if (!ready || !testsupport::WaitFor("the chooser to take the path", [&] {
                return !*c.file || chooser.GetPath() == wxString::FromUTF8(typed);
            })) {
            ADD_FAILURE() << "the chooser holds \"" << chooser.GetPath() << "\"";
            chooser.EndModal(wxID_ABORT);
            return;
        }
        before = chooser.GetPath();
        RunBlocked(std::string("xdotool key ") + c.closeKey + " a b space c");
    });
    wxString chosen;
    const int answer = RunFileDialog(chooser, chosen);
    EXPECT_EQ(answer, c.answer);
    EXPECT_EQ(chosen.utf8_string(), c.answer == wxID_OK ? typed : std::string());
    // Nothing reached the chooser, nor the field.
    EXPECT_EQ(chooser.GetPath(), before);
    ASSERT_TRUE(testsupport::InputHandled());
    EXPECT_EQ(field->GetValue(), "");
    // The keyboard is the field's again.
    RunBlocked("xdotool key x");
    EXPECT_TRUE(testsupport::WaitFor("the key typed next in the main window's field",
                                     [&] { return field->GetValue() == "x"; }))
        << "the field holds \"" << field->GetValue() << "\"";
    frame->Destroy();
}

INSTANTIATE_TEST_SUITE_P(
    Choosers, ChooserKeysTest,
    testing::Values(
        // GTK checks the typed path asynchronously before it closes.
        ChooserKeys{"OpenedByReturn", wxFD_OPEN, "photo.png", true, "Return", wxID_OK},
        // GTK selects the name without its extension: what is typed on would replace it.
        ChooserKeys{"SavedByReturn", wxFD_SAVE | wxFD_OVERWRITE_PROMPT, "new.slxprj", false,
                    "Return", wxID_OK},
        ChooserKeys{"CancelledByEscape", wxFD_OPEN, "", false, "Escape", wxID_CANCEL}),
    [](const testing::TestParamInfo<ChooserKeys>& info) { return std::string(info.param.name); });

} // namespace
} // namespace slx
