// Helpers of the toolkit tests: running the event loop, answering modal dialogs, folders.
#pragma once

#include <wx/dialog.h>
#include <wx/image.h>
#include <wx/modalhook.h>
#include <wx/string.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace testsupport {

/// Dispatches events for `milliseconds`, or until `done` answers true.
void RunEventLoop(int milliseconds, const std::function<bool()>& done = {});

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
/// Both pictures are whole, of one size and the same colour at every pixel.
bool SamePixels(const wxImage& a, const wxImage& b);

} // namespace testsupport
