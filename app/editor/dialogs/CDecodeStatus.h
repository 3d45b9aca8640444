// A status window for a picture that decodes for long while it is inserted, pasted or first
// drawn: none for a quick decode; once a decode has run for a moment, a window saying that a
// picture is read, with Cancel, which stops the decode and the work it is a step of.
#pragma once

#include "app/document/pictures/CDecodeWatch.h"

#include <wx/string.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class wxWindow;

namespace slx {

class CStatusFrameGuard;

class CDecodeStatus
{
public:
    /// Thrown out of the decode once Cancel was pressed.
    class CCancelled
    {};

    /// How long a decode runs before the window appears.
    static std::chrono::milliseconds showAfter;
    /// The same for a decode where a picture is first drawn (RunDrawn).
    static std::chrono::milliseconds drawnShowAfter;

    /// Watches this thread's decodes while it lives; the window is centred on `parent` (the
    /// screen for null), says `text` (that a picture is read when empty) and appears once the
    /// decode ran `after`.
    explicit CDecodeStatus(wxWindow* parent, const wxString& text = wxString(),
                           std::chrono::milliseconds after = showAfter);
    ~CDecodeStatus();
    CDecodeStatus(const CDecodeStatus&) = delete;
    CDecodeStatus& operator=(const CDecodeStatus&) = delete;

    /// Runs `work` under a watch of its own, its window saying `text` (that a picture is read
    /// when empty); false when Cancel stopped it, or was pressed in the window as `work` ended
    /// (whatever `work` made then does not count). Run inside the `work` of another, it is a
    /// step of that work: it runs under the window of that work, which stands for all of it,
    /// and a Cancel there stops it and every step after it (false for each). What else `work`
    /// throws passes out.
    static bool Run(wxWindow* parent, const std::function<void()>& work,
                    const wxString& text = wxString());

    /// Runs `decode`, the decode of the picture `name` where it is first drawn, under a
    /// window that names it and appears after drawnShowAfter, centred on the program's main
    /// window; false when Cancel stopped it. Once the window was shown the top-level windows
    /// are drawn again, for what was drawn without the picture meanwhile. The program's
    /// UnwatchedDecodeRunner.
    static bool RunDrawn(const wxString& name, const std::function<void()>& decode);
    /// Runs `later`, a decode a paint put off, once the events waiting are handled (with
    /// RunDrawn's window where it runs long), then draws the windows again. The put-off
    /// decode runner the program installs.
    static void PutOffDrawn(std::function<void()> later);

private:
    /// Shows the window once the decode has run `m_after`, lets it be drawn and Cancel be
    /// pressed; throws CCancelled once it was.
    void Check();
    /// Runs `work` and ends the watch; throws CCancelled where Cancel was pressed, what the
    /// work threw where it failed before (EndCancelled).
    void RunToEnd(const std::function<void()>& work);
    /// Ends the watch and takes the window off the screen, answering what the user pressed at
    /// it meanwhile; whether Cancel was pressed.
    bool EndCancelled();

    wxWindow* m_parent;
    wxString m_text;
    std::chrono::milliseconds m_after;
    std::chrono::steady_clock::time_point m_start;
    std::unique_ptr<CStatusFrameGuard> m_status;
    bool m_cancelled = false;
    /// The window could not be made (its resource is missing).
    bool m_noWindow = false;
    /// The status whose work runs around this one's; null for none.
    CDecodeStatus* m_outer;
    /// Made last, so that it ends first; ended early by EndCancelled.
    std::optional<CDecodeWatch> m_watch;
};

} // namespace slx
