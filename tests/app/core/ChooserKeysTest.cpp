// A file chooser run by RunFileDialog under a window manager, driven by real keys that wait
// while the program is busy (xdotool typing while the test dispatches nothing): it ends with
// what the user accepted, the words typed on after its Return or Escape reach neither it nor the
// field of the window under it, and what is typed once it went reaches that field. Where the
// chooser asks a question first, the words typed once it was answered follow the answer.
#include "app/core/FileDialogs.h"

#include "tests/app/support/WxTestSupport.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/filedlg.h>
#include <wx/frame.h>
#include <wx/stopwatch.h>
#include <wx/textctrl.h>

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <cstdlib>
#include <filesystem>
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

/// A main window with a text field that has the keyboard, under a window manager: the keyboard
/// goes from window to window as it does for a user, and the keys typed at a chooser are sent to
/// it, not to the window under it.
class ChooserOverWindow : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(windowManager.Running()) << "openbox did not start";
        frame = new wxFrame(nullptr, wxID_ANY, "Main", wxPoint(40, 40), wxSize(400, 200));
        field = new wxTextCtrl(frame, wxID_ANY, "");
        frame->Show();
        field->SetFocus();
        ASSERT_TRUE(testsupport::WaitFor("the keyboard in the main window's field", [&] {
            return frame->IsShownOnScreen() && wxWindow::FindFocus() == field;
        }));
    }
    void TearDown() override
    {
        if (frame)
            frame->Destroy();
    }

    /// Whether the chooser came on the screen and the input sent before was handled. GTK
    /// counts it mapped once it asked for it; the window manager shows it later, and only then
    /// can it be given the keyboard.
    static bool Shown(wxFileDialog& chooser)
    {
        GtkWidget* window = static_cast<GtkWidget*>(chooser.GetHandle());
        const auto viewable = [window] {
            GdkWindow* shown = gtk_widget_get_window(window);
            XWindowAttributes attributes;
            return gtk_widget_get_mapped(window) && shown
                && XGetWindowAttributes(GDK_WINDOW_XDISPLAY(shown), GDK_WINDOW_XID(shown),
                                        &attributes)
                && attributes.map_state == IsViewable;
        };
        return testsupport::WaitFor("the chooser on the screen", viewable)
            && testsupport::InputHandled();
    }
    /// xdotool's command that gives the chooser the keyboard as a click gives it.
    static std::string FocusCommand(wxFileDialog& chooser)
    {
        GtkWidget* window = static_cast<GtkWidget*>(chooser.GetHandle());
        return "xdotool windowfocus --sync "
            + std::to_string(GDK_WINDOW_XID(gtk_widget_get_window(window)));
    }

    const testsupport::WindowManager windowManager;
    const ScratchFolder folder;
    wxFrame* frame = nullptr;
    wxTextCtrl* field = nullptr;
};

class ChooserKeysTest : public ChooserOverWindow, public testing::WithParamInterface<ChooserKeys>
{};

TEST_P(ChooserKeysTest, KeysTypedOnAtTheChooserChangeNothing)
{
    const ChooserKeys& c = GetParam();
    testsupport::WriteFile(folder / "photo.png", "not read");
    const std::string typed = folder / c.file;

    wxFileDialog chooser(frame, "Choose", wxString::FromUTF8(folder.path()), wxString(), "*",
                         c.style);
    if (*c.file && !c.typed)
        chooser.SetFilename(c.file);
    wxString before;
    // Once the chooser shows and holds the path: all at once, while the program is busy, the
    // key that closes it and the words typed on. A chooser that did not take the path is
    // cancelled, so that the test fails instead of waiting.
    wxTheApp->CallAfter([&] {
        const bool ready = Shown(chooser);
        // Given the keyboard as a click gives it: the keys typed go to it.
        if (ready)
            RunBlocked(FocusCommand(chooser));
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
    // The keyboard is the field's again, once the window manager gave the main window it back
    // (a key typed before goes nowhere, as it would for a user).
    EXPECT_TRUE(testsupport::WaitFor("the main window to get the keyboard back",
                                     [&] { return frame->IsActive(); }));
    RunBlocked("xdotool key x");
    EXPECT_TRUE(testsupport::WaitFor("the key typed next in the main window's field",
                                     [&] { return field->GetValue() == "x"; }))
        << "the field holds \"" << field->GetValue() << "\"";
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

/// The window of a question or message the chooser shows over itself (whether to replace the
/// file, that the path is wrong); null while it shows none.
GtkWindow* chooserQuestion(GtkWidget* chooser)
{
    GtkWindow* question = nullptr;
    GList* windows = gtk_window_list_toplevels();
    for (GList* at = windows; at; at = at->next) {
        GtkWindow* window = GTK_WINDOW(at->data);
        if (gtk_window_get_transient_for(window) == GTK_WINDOW(chooser)
            && gtk_widget_get_mapped(GTK_WIDGET(window)))
            question = window;
    }
    g_list_free(windows);
    return question;
}

struct QuestionKeys
{
    const char* name;
    /// The name the chooser shows, which the user accepts as it is, in the test's folder, where
    /// "there.slxprj" is.
    const char* file;
    /// Whether the folder goes (another program removes it) before the user accepts.
    bool folderGoes;
    /// What answers the chooser's question, xdotool's keys.
    const char* answerKeys;
    /// Whether the chooser takes the file then; else the user is back at it.
    bool taken;
};

void PrintTo(const QuestionKeys& keys, std::ostream* out)
{
    *out << keys.name;
}

class ChooserQuestionTest : public ChooserOverWindow,
                            public testing::WithParamInterface<QuestionKeys>
{};

/// The user's steps from the chooser's question on, each taken once the one before showed,
/// looked at every 20 ms while the chooser and its question run.
class QuestionWalk
{
public:
    QuestionWalk(wxFileDialog& chooser, const char* answerKeys)
        : m_chooser(chooser),
          m_window(static_cast<GtkWidget*>(chooser.GetHandle())),
          m_answerKeys(answerKeys)
    {}
    ~QuestionWalk()
    {
        if (m_source)
            g_source_remove(m_source);
    }
    QuestionWalk(const QuestionWalk&) = delete;
    QuestionWalk& operator=(const QuestionWalk&) = delete;

    /// From now on: the question answered once it has the keyboard, then "abcdefg" typed at
    /// 250 ms a key once it went; a chooser still shown then is cancelled. A walk that did not
    /// come so far within kPatience fails and ends the question and the chooser.
    void Start()
    {
        m_started.Start();
        m_source = g_timeout_add(
            20, [](gpointer data) { return static_cast<QuestionWalk*>(data)->step(); }, this);
    }
    /// The typing ended (and the chooser was cancelled if it stayed).
    bool Typed() const { return m_step == Step::Typed; }
    /// The path the chooser held after the typing, when it stayed.
    const wxString& StayedWith() const { return m_stayedWith; }
    bool Asked() const { return m_step != Step::Asking; }

private:
    enum class Step { Asking, Answered, Typing, Typed };

    gboolean step()
    {
        GtkWindow* question = chooserQuestion(m_window);
        const bool chooserShown = gtk_widget_get_mapped(m_window);
        if (m_step != Step::Typing && m_started.Time() > testsupport::kPatience) {
            ADD_FAILURE() << "the walk stopped at step " << int(m_step);
            if (question)
                gtk_dialog_response(GTK_DIALOG(question), GTK_RESPONSE_DELETE_EVENT);
            if (chooserShown)
                m_chooser.EndModal(wxID_ABORT);
            m_step = Step::Typed;
        } else if (m_step == Step::Asking && question && gtk_window_is_active(question)) {
            RunBlocked(std::string("xdotool key ") + m_answerKeys);
            m_step = Step::Answered;
        } else if (m_step == Step::Answered && !question
                   && (!chooserShown || gtk_window_is_active(GTK_WINDOW(m_window)))) {
            const char* argv[] = {"xdotool", "type", "--delay", "250", "abcdefg", nullptr};
            GPid pid = 0;
            if (!g_spawn_async(nullptr, const_cast<char**>(argv), nullptr,
                               GSpawnFlags(G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD),
                               nullptr, nullptr, &pid, nullptr)) {
                ADD_FAILURE() << "xdotool did not start";
                m_step = Step::Typed;
            } else {
                m_step = Step::Typing;
                g_child_watch_add(
                    pid,
                    [](GPid child, gint, gpointer data) {
                        g_spawn_close_pid(child);
                        static_cast<QuestionWalk*>(data)->m_typingEnded = true;
                    },
                    this);
            }
        } else if (m_step == Step::Typing && m_typingEnded) {
            m_step = Step::Typed;
            if (chooserShown) {
                m_stayedWith = m_chooser.GetPath();
                m_chooser.EndModal(wxID_CANCEL);
            }
        }
        if (m_step != Step::Typed)
            return G_SOURCE_CONTINUE;
        m_source = 0;
        return G_SOURCE_REMOVE;
    }

    wxFileDialog& m_chooser;
    GtkWidget* m_window;
    const char* m_answerKeys;
    guint m_source = 0;
    wxStopWatch m_started;
    Step m_step = Step::Asking;
    bool m_typingEnded = false;
    wxString m_stayedWith;
};

TEST_P(ChooserQuestionTest, KeysTypedAfterTheAnswerFollowIt)
{
    const QuestionKeys& c = GetParam();
    testsupport::WriteFile(folder / "there.slxprj", "there");
    const wxString given = wxString::FromUTF8(folder / c.file);

    wxFileDialog chooser(frame, "Choose", wxString::FromUTF8(folder.path()), c.file, "*",
                         wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    QuestionWalk walk(chooser, c.answerKeys);
    // Once the chooser shows with the name: Return, and the walk from the question on.
    wxTheApp->CallAfter([&] {
        if (!Shown(chooser) || !testsupport::WaitFor("the chooser to show the name", [&] {
                return chooser.GetPath() == given;
            })) {
            ADD_FAILURE() << "the chooser holds \"" << chooser.GetPath() << "\"";
            chooser.EndModal(wxID_ABORT);
            return;
        }
        if (c.folderGoes)
            std::filesystem::remove_all(folder.path());
        RunBlocked(FocusCommand(chooser) + " key Return");
        walk.Start();
    });
    wxString chosen;
    const int answer = RunFileDialog(chooser, chosen);
    // The letters typed once the chooser went reach the field; the test waits for them all.
    EXPECT_TRUE(testsupport::WaitFor("the typing to end", [&] { return walk.Typed(); }));
    EXPECT_TRUE(walk.Asked()) << "the chooser asked nothing";
    if (c.taken) {
        EXPECT_EQ(answer, wxID_OK);
        EXPECT_EQ(chosen, given);
        EXPECT_EQ(chooser.GetPath(), given) << "keys typed after the answer reached the chooser";
    } else {
        // Back at the chooser, the user typed into its name.
        EXPECT_EQ(answer, wxID_CANCEL);
        EXPECT_TRUE(walk.StayedWith().Contains("abcdefg"))
            << "the chooser held \"" << walk.StayedWith() << "\"";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Questions, ChooserQuestionTest,
    testing::Values(
        // GTK asks whether to replace the file: Replace, its default, by Return.
        QuestionKeys{"Replaced", "there.slxprj", false, "Return", true},
        QuestionKeys{"NotReplacedByEscape", "there.slxprj", false, "Escape", false},
        QuestionKeys{"NotReplacedByCancel", "there.slxprj", false, "alt+c", false},
        // GTK says that it cannot show the folder, which is gone: OK by Return.
        QuestionKeys{"FolderGone", "new.slxprj", true, "Return", false}),
    [](const testing::TestParamInfo<QuestionKeys>& info) { return std::string(info.param.name); });

} // namespace
} // namespace slx
