// Helpers of the companion tools' tests: temporary folders, files, child processes of the tools
// with their windows and message boxes, waiting while messages are handled, and recorded shell calls.
#pragma once

#include <windows.h>

namespace qv {
class CButton;
class CListView;
} // namespace qv

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tooltest {

/// A new folder below the temporary folder, removed with its content at the end.
class CTempFolder
{
public:
    CTempFolder();
    ~CTempFolder();
    CTempFolder(const CTempFolder&) = delete;
    CTempFolder& operator=(const CTempFolder&) = delete;

    /// With a trailing backslash.
    const std::wstring& path() const noexcept { return m_path; }

private:
    std::wstring m_path;
};

/// The folder of the test program and of the DLLs built with it, with a trailing backslash.
std::wstring buildFolder();
void writeFile(const std::wstring& path, std::string_view bytes);
/// Empty when the file does not exist.
std::string readFile(const std::wstring& path);
/// Copies files of the build folder into `folder`.
void copyFromBuild(const std::wstring& folder, const std::vector<std::wstring>& names);
/// Deletes a folder with its content; false when it did not exist.
bool removeFolder(const std::wstring& folder);

/// Handles messages until `done` is true or `timeoutMs` passed; whether `done` became true.
bool waitUntil(const std::function<bool()>& done, DWORD timeoutMs = 20000);

struct ShownMessageBox
{
    HWND window = nullptr;
    std::wstring caption;
    std::wstring text;
};

class CChildProcess
{
public:
    /// Starts `program` with `arguments` (a command line after the program) in `folder`. Throws.
    CChildProcess(const std::wstring& program, const std::wstring& arguments,
                  const std::wstring& folder);
    /// Ends the process when it still runs.
    ~CChildProcess();
    CChildProcess(const CChildProcess&) = delete;
    CChildProcess& operator=(const CChildProcess&) = delete;

    DWORD id() const noexcept { return m_info.dwProcessId; }
    /// Whether the process ended within `timeoutMs` (messages are handled meanwhile).
    bool waitForExit(DWORD timeoutMs = 20000);
    bool running() const noexcept;
    /// STILL_ACTIVE while it runs.
    DWORD exitCode() const noexcept;
    /// Its top-level windows of `windowClass` (all classes when empty).
    std::vector<HWND> windows(std::wstring_view windowClass = {}, bool visibleOnly = false) const;
    /// Waits for a visible top-level window of the class; null after the time-out.
    HWND waitForWindow(std::wstring_view windowClass, DWORD timeoutMs = 20000) const;
    /// Waits for a message box, reads it and presses its first button (OK); an empty result
    /// when the process ended or no box came.
    ShownMessageBox answerMessageBox(DWORD timeoutMs = 20000) const;

private:
    PROCESS_INFORMATION m_info{};
};

std::wstring windowText(HWND window);
std::wstring windowClass(HWND window);
/// The first child (at any depth) of `parent` of the class, or null.
HWND findChild(HWND parent, std::wstring_view windowClass, int skip = 0);

/// How a control draws its caption: the columns its ink spans, the ink's summed darkness against
/// the control's face, the strokes' mean width in pixels (ink pixels per run of ink along a
/// line) and the face its font is drawn in.
struct CaptionInk
{
    int width = 0;
    long darkness = 0;
    double stroke = 0;
    std::wstring face;
};
CaptionInk captionInk(HWND window);
/// The caption ink of `button` and of a plain twin: a button of its form's own font with the same
/// caption, size and state, added to the form for the comparison.
std::pair<CaptionInk, CaptionInk> captionInkWithPlainTwin(qv::CButton& button);
/// Whether `button` draws a visible caption in the face of its plain twin, wider, darker and with
/// clearly heavier strokes.
bool drawsCaptionBold(qv::CButton& button);

/// The groups of `list` whose header is not drawn as a captioned header: a gradient from light to
/// darker blue on the right and a caption in dark blue. Every header must be shown whole.
std::vector<int> groupsWithoutDrawnHeader(const qv::CListView& list);

/// The sign of a group's state as its header shows it on the screen.
enum class DrawnSign {
    None,
    /// A triangle pointing right.
    Collapsed,
    /// A triangle pointing down.
    Expanded,
};
DrawnSign drawnGroupSign(const qv::CListView& list, int group);

/// What the system's help viewer showed after `openHelp` asked it for a page: the viewer's
/// caption and the entries of its table of contents (both read from the help file) and the
/// address of the page it was sent to. The viewer is closed again; empty where it showed none.
struct HelpView
{
    std::wstring caption;
    std::vector<std::wstring> contents;
    std::wstring address;
};
HelpView openHelpViewer(const std::function<void()>& openHelp);

struct ShellCall
{
    std::wstring verb;
    std::wstring target;
};

/// Records the calls the shell openers of the tools make instead of making them while it lives
/// (one recorder at a time).
class CShellRecorder
{
public:
    CShellRecorder();
    ~CShellRecorder();
    CShellRecorder(const CShellRecorder&) = delete;
    CShellRecorder& operator=(const CShellRecorder&) = delete;

    const std::vector<ShellCall>& calls() const noexcept;
    /// The targets of the calls joined by " | ".
    std::wstring targets() const;
    void clear() noexcept;
};

} // namespace tooltest
