// Helpers of the toolkit tests: running the event loop, waiting for what must come, answering
// modal dialogs, folders.
#pragma once

#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/image.h>
#include <wx/modalhook.h>
#include <wx/string.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace testsupport {

/// How long a test waits for what must come, in milliseconds: room for a machine loaded to three
/// times its processors. A wait that ends on its condition spends none of what is left.
inline constexpr int kPatience = 60000;

/// Dispatches events for `milliseconds`, or until `done` answers true; whether it did.
bool RunEventLoop(int milliseconds, const std::function<bool()>& done = {});

/// Dispatches events until `done` answers true; a failure naming `what` ("the editor to open")
/// when it still answers false after `milliseconds`.
testing::AssertionResult WaitFor(const std::string& what, const std::function<bool()>& done,
                                 int milliseconds = kPatience);

/// Dispatches events until every event that the X server sent this program before the call has
/// been handled, and the events and idle work that handling queued have run: the keys and clicks
/// of wxUIActionSimulator and of xdotool, once it has ended. A key the program has not taken by
/// then is lost, not late. A failure after `milliseconds`, and at once where the toolkit holds
/// the input back (InputHeldByToolkit).
testing::AssertionResult InputHandled(int milliseconds = kPatience);

/// Whether the toolkit holds the user's input back now: wxWidgets waits for the clipboard's
/// answer (an update-UI handler asking whether Paste can paste) in a yield that dispatches
/// timers but keeps keys and clicks until it returns. Code that waits for input must not run
/// there: the yield returns only after that code does.
bool InputHeldByToolkit();

/// Answers every modal dialog shown while it exists with `answer` (wxID_OK, wxID_YES,
/// wxID_NO, ...), without showing it, and records the title and message of each.
class DialogRecorder : public wxModalDialogHook
{
public:
    struct Shown
    {
        wxString title;
        /// The message of a message box; empty for other dialogs.
        wxString message;
    };

    explicit DialogRecorder(int answer = wxID_OK);
    ~DialogRecorder() override;

    void SetAnswer(int answer) { m_answer = answer; }
    const std::vector<Shown>& GetShown() const { return m_shown; }

protected:
    int Enter(wxDialog* dialog) override;
    void Exit(wxDialog* dialog) override;

private:
    int m_answer;
    std::vector<Shown> m_shown;
};

/// Writes `text` to the file, creating its folders.
void WriteFile(const std::filesystem::path& file, const std::string& text);
/// The whole file; empty when it cannot be read.
std::string ReadFile(const std::filesystem::path& file);

/// Runs a shell command with the event loop running: the test process may own the X
/// selection the command asks for. Its exit code.
int Shell(const std::string& command);

/// What the window's client area shows on the screen now.
wxImage CaptureClient(wxWindow& window);
/// What the whole window shows on the screen now, with a frame's menu bar and tool bar.
wxImage CaptureWindow(wxWindow& window);
/// What the screen shows now where the X window `window` lies (0: the whole screen), windows
/// over it included, clipped to the screen; an invalid image when the window is not shown.
/// Read from the X server in this process: no program is started for it.
wxImage CaptureScreen(unsigned long window = 0);
/// The X window that has the keyboard now, as the X server tells; 0 when none does, or the
/// window under the pointer or the root window has it.
unsigned long KeyboardFocus();
/// The window that the window manager names active (the root window's _NET_ACTIVE_WINDOW, as
/// xdotool getactivewindow reads it); 0 when it names none.
unsigned long ActiveWindow();
/// Whether the X window `window` is shown: mapped, and so are the windows it lies in (xwininfo's
/// IsViewable); false for a window that is gone.
bool IsWindowViewable(unsigned long window);
/// The text the X window `window` holds in its property `name` (WM_WINDOW_ROLE, _NET_WM_NAME),
/// or the name of the atom it holds (_NET_WM_WINDOW_TYPE); empty when it holds neither or the
/// window is gone.
std::string WindowText(unsigned long window, const char* name);
/// The number the X window `window` holds in its property `name` (_NET_WM_PID, WM_TRANSIENT_FOR);
/// 0 when it holds none or the window is gone.
unsigned long WindowNumber(unsigned long window, const char* name);
/// The top-level window that holds the X window `window`: itself, or the nearest window it lies
/// in that names its process (_NET_WM_PID), as the toolkit names each top-level window. The
/// toolkit gives the keyboard to a window of its own inside one (KeyboardFocus). 0 for none.
unsigned long TopLevelWindowOf(unsigned long window);
/// The X windows of the process `pid` that are shown now, its popups included: the windows
/// named its own by their _NET_WM_PID, as the toolkit names every top-level window, that are
/// viewable. In no set order.
std::vector<unsigned long> ShownWindowsOf(long pid);
/// Whether the X server gives the keyboard to the top-level window of `window` now.
bool HasKeyboard(wxWindow& window);
/// Both pictures are whole, of one size and the same colour at every pixel.
bool SamePixels(const wxImage& a, const wxImage& b);

/// openbox on the test's display while it exists: windows take the keyboard as a user's do (a
/// dialog as it shows, the window under it once it went).
class WindowManager
{
public:
    WindowManager();
    ~WindowManager();
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

    /// Whether it started and announced itself on the display within kPatience.
    bool Running() const { return m_running; }
    /// Its process, which a test may stop for a while: a window manager slow to answer.
    int Pid() const { return m_pid; }

private:
    int m_pid = 0;
    bool m_running = false;
};

} // namespace testsupport
