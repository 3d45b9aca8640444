// A frame with menu bar and tool bar that runs modally like a dialog.
#pragma once

#include <wx/frame.h>
#include <wx/weakref.h>

namespace slx {

/// The caller shows the frame with ShowModal, which returns once the run ends; the frame is
/// then still shown and its owner reads what it needs and destroys it. Every way of hiding
/// the frame during a run ends the run: with -1 unless EndModal stored a code. Closing the
/// frame with its close box hides it and leaves it to its owner to destroy, unless it has a
/// cancel button (SetCancelButton). Command and update-UI events of the frame do not travel
/// on to the window behind it.
class CModalFrame : public wxFrame
{
public:
    CModalFrame(wxWindow* parent, const wxString& title, const wxSize& size, long style,
                const wxString& name);

    /// False when the window is not created.
    bool Create(wxWindow* parent, const wxString& title, const wxSize& size, long style,
                const wxString& name);

    /// Shows the frame and runs it until the run ends (every other top-level window is
    /// disabled meanwhile); the end code. Keys that reach another window of the program during
    /// the run come to the frame's focused window, in the order typed: the window manager
    /// gives the frame the keyboard only a while after it is shown, and a user typing on
    /// meanwhile still types into it. Each key acts on the frame as the keys before it left it,
    /// also when they come faster than the program reads them. Gives the keyboard focus back
    /// afterwards to the window that had it when the frame was created (or to the parent),
    /// while it lives.
    int ShowModal();
    /// Hiding during a run ends the run.
    bool Show(bool show = true) override;
    /// Ends the current run with `code` (wxID_OK, wxID_CANCEL); nothing outside a run.
    void EndModal(int code);
    /// True while a run is going on.
    bool IsModal() const { return currentRun != nullptr; }

    /// Escape and, during a run, the close box press the button `id` (a click event of that
    /// id goes to the frame), so that they end the run as Cancel does, asking first whatever
    /// it asks. An Escape that comes while a menu of the frame, or a pop-up window in it (a
    /// combo box's list), is open is left to that, which it closes. wxID_NONE (the start)
    /// leaves both keys to the toolkit.
    void SetCancelButton(int id);

protected:
    /// The toolkit's tool bar, on which Ctrl+Tab (Ctrl+Shift+Tab) walks the tools and goes on
    /// past the last (first) one as Tab (Shift+Tab) does: the tool bar alone would keep the
    /// keyboard there.
    wxToolBar* OnCreateToolBar(long style, wxWindowID id, const wxString& name) override;

private:
    struct Run;

    /// Turns the toolkit's own modality on or off: while on, the toolkit hands this frame the
    /// input events of the program's other windows, which the disabled windows would drop.
    void SetToolkitModal(bool modal);
    /// Lets Ctrl+Tab and Ctrl+Shift+Tab go on from the ends of `bar`.
    static void LetCtrlTabLeave(wxToolBar& bar);

    void OnClose(wxCloseEvent& event);
    void OnCharHook(wxKeyEvent& event);
    void PressCancel();

    Run* currentRun = nullptr;
    wxWeakRef<wxWindow> focusToRestore;
    int cancelId = wxID_NONE;
    /// Menus of the frame open now: its menu bar's, their submenus, pop-up menus.
    int openMenus = 0;
};

} // namespace slx
