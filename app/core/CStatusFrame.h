// The small progress window shown while the program works on the GUI thread: a picture, a
// text and an optional progress bar.
#pragma once

#include <wx/frame.h>
#include <wx/utils.h>
#include <wx/weakref.h>

#include <functional>
#include <memory>
#include <vector>

class wxGauge;
class wxStaticBitmap;
class wxStaticText;

namespace slx {

class CStatusFrame : public wxFrame
{
public:
    /// Loads the resource frame "StatusFrame" and centres it on its parent (on the screen
    /// without one); not shown yet. Throws CWXError
    /// when the resource or one of its controls is missing.
    CStatusFrame(wxWindow* parent, bool showProgressBar);

    /// Sets the text and lays the frame out again, centred.
    void SetText(const wxString& text);
    /// Sets the picture (none for null) and lays the frame out again, centred.
    void SetPicture(const wxBitmap* picture);
    void SetProgress(int value, int range);

    /// Whether the frame was drawn on the screen since it was last shown: from then on the
    /// user sees it, and what the user types is aimed at it.
    bool IsShownToUser() const;
    /// Whether a key pressed at `time` (the window system's milliseconds, as key events carry
    /// it; 0 for now) came while the frame was shown to the user. One from before was aimed at
    /// what was there before the frame. A frame hidden since it was shown gets only keys
    /// pressed while it showed, until it is shown again.
    bool PressedWhileShown(long time) const;

    /// Hides the frame and has the window system take it off the screen now, not once the
    /// program next waits for events: work that goes on meanwhile would leave it there, no
    /// longer drawn and no longer answering. With `keyboardTo`, a top-level window on the
    /// screen, the keyboard passes to it in the same moment as the frame goes: each key the
    /// user types is the frame's, pressed while it showed, or that window's; none goes astray
    /// while the window manager picks a window for the keyboard.
    void HideNow(wxWindow* keyboardTo = nullptr);
    /// Waits until the window system has handled all the program asked of it: once the frame
    /// was hidden, all it sent the frame (what the user pressed at it) is in the program's
    /// queue then.
    void AwaitWindowSystem();
    /// Takes the keys sent to the frame out of the program's queue (the toolkit hands no key to
    /// a frame off the screen); whether one of them, pressed while it showed, cancels it:
    /// Escape, Return or Space without modifiers.
    bool TakeCancelKeys();

    wxStaticText* label = nullptr;
    wxStaticBitmap* bitmap = nullptr;
    wxGauge* progressBar = nullptr;

private:
    void Relayout();
    /// Notes the window system's time whenever the frame is first drawn after it was shown
    /// (CStatusFrame_gtk.cpp).
    void WatchShowing();
    /// Names the frame's window a status window to the window system (its role): it has no
    /// title to tell it from the program's other windows (CStatusFrame_gtk.cpp).
    void NameRole();

    /// The label's width in the resource: texts wrap at it.
    int m_labelWidth = 0;
};

/// Shows a status frame for the time of one piece of work and destroys it on every path,
/// exceptions included. While it is up the program's other windows are disabled, so that
/// events pumped meanwhile cannot start a second piece of work; the control that had the
/// keyboard before has it again afterwards, a grid's open cell editor kept open with its words.
/// A frame with a Cancel button takes the keyboard while it is up: Escape, Return and Space
/// cancel as the button does. Only the keys pressed once the user sees the frame act on it
/// (CStatusFrame::PressedWhileShown): those typed before it came, which the window system hands
/// it as soon as it is on the screen, drawn or not, go nowhere. Without Cancel the frame takes
/// no input, and what the user types meanwhile is held for that control (CHeldInput), but for
/// the input aimed at a frame with Cancel shown meanwhile. The frame leaves the screen as the
/// guard ends, at once.
/// The messages the program tells while a frame shows wait until the last one went
/// (ShowAfterStatusWindows). What the status windows share is kept by CStatusWindows.
class CStatusFrameGuard
{
public:
    CStatusFrameGuard(wxWindow* parent, const wxBitmap* picture, const wxString& text,
                      bool showProgressBar = false);
    /// The same with a Cancel button as AddCancelButton adds, there when the frame first
    /// shows: a frame that grew once shown could move the button from under a click.
    CStatusFrameGuard(wxWindow* parent, const wxBitmap* picture, const wxString& text,
                      const wxString& cancelLabel, std::function<void()> onCancel);
    /// Shows the messages held while the frame was up once no other frame is.
    ~CStatusFrameGuard();
    CStatusFrameGuard(const CStatusFrameGuard&) = delete;
    CStatusFrameGuard& operator=(const CStatusFrameGuard&) = delete;

    CStatusFrame* operator->() const { return m_frame; }
    CStatusFrame& Get() const { return *m_frame; }
    /// Sets the text and lets the frame be drawn.
    void SetText(const wxString& text);
    /// Sets the progress and lets events be handled. The bar takes the new value, and is
    /// drawn again, only when that moves the end of its filled part by a pixel or more or
    /// changes the range.
    void SetProgress(int value, int range);
    /// Adds a Cancel button (id wxID_CANCEL, labelled `label`) after the text, which calls
    /// `onCancel` while the guard lives (the frame itself goes only at the next idle time);
    /// the frame is laid out again, drawn and given the keyboard.
    void AddCancelButton(const wxString& label, std::function<void()> onCancel);
    /// Takes the frame off the screen once its work ended, and answers what the user pressed at
    /// it while it still showed: a Cancel pressed then (Escape, Return, Space, a click waiting)
    /// calls `onCancel`, so that work whose end came with it can be undone before it counts.
    /// The events waiting before it went are handled as well. The frame stays hidden.
    void TakeOffScreen();

    /// Whether the frame has a Cancel button.
    bool HasCancel() const { return m_onCancel != nullptr; }
    /// Whether the frame shows with a Cancel button that still answers: input aimed at it
    /// passes every hold.
    bool TakesInput() const;

private:
    /// Adds the Cancel button to the frame's sizer, not laid out yet.
    void MakeCancelButton(const wxString& label, std::function<void()> onCancel);
    /// Sets the text, shows the frame and disables the program's other windows.
    void Show(const wxString& text);
    void Draw();
    /// Activates the frame and focuses its Cancel button.
    void TakeKeyboard();
    /// Gives the keyboard back to the control that had it, as it was.
    void GiveKeyboardBack();
    /// Hides the frame at once; the keyboard, when the frame took it, passes to the window of
    /// the control that had it as the frame goes (CStatusFrame::HideNow).
    void HideFrame();

    friend class CStatusWindowsHidden;

    CStatusFrame* m_frame;
    std::unique_ptr<wxWindowDisabler> m_disabler;
    /// The control that had the keyboard when the frame showed, while it exists, and the
    /// selection (or the caret, from = to) of its words when it is a text field.
    wxWeakRef<wxWindow> m_focus;
    long m_focusFrom = -1;
    long m_focusTo = -1;
    class CKeptCellEditor;
    /// Keeps a grid's cell editor that had the keyboard from closing when it loses it.
    std::unique_ptr<CKeptCellEditor> m_keptEditor;
    /// Whether the frame took the keyboard from the control.
    bool m_tookKeyboard = false;
    /// What the Cancel button calls; emptied when the guard ends.
    std::shared_ptr<std::function<void()>> m_onCancel;
    /// The range and the filled width in pixels the bar shows; none set yet for -1.
    int m_shownRange = -1;
    int m_shownFilled = -1;
};

/// Shows `show`, a message that asks nothing, where no status frame stands over it: at once
/// while none shows, else once the last CStatusFrameGuard ended, after its frame went and the
/// keyboard went back. Messages held meanwhile show in the order they came.
void ShowAfterStatusWindows(std::function<void()> show);

/// While one lives the status frames shown are hidden, for a window that needs the user's
/// answer now (a question, a choice); they show again when it ends, a frame with Cancel with
/// the keyboard.
class CStatusWindowsHidden
{
public:
    CStatusWindowsHidden();
    ~CStatusWindowsHidden();
    CStatusWindowsHidden(const CStatusWindowsHidden&) = delete;
    CStatusWindowsHidden& operator=(const CStatusWindowsHidden&) = delete;

private:
    /// Compared only: a frame whose guard ended meanwhile may be gone.
    std::vector<const CStatusFrame*> m_hidden;
};

} // namespace slx
