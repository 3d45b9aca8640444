// A frame with menu bar and tool bar that runs modally like a dialog.
#pragma once

#include <wx/frame.h>
#include <wx/weakref.h>

namespace slx {

/// The caller shows the frame with ShowModal, which returns once the run ends; the frame is
/// then still shown and its owner reads what it needs and destroys it. Every way of hiding
/// the frame during a run ends the run: with -1 unless EndModal stored a code. Closing the
/// frame with its close box hides it and leaves it to its owner to destroy. Command and
/// update-UI events of the frame do not travel on to the window behind it.
class CModalFrame : public wxFrame
{
public:
    CModalFrame(wxWindow* parent, const wxString& title, const wxSize& size, long style,
                const wxString& name);

    /// False when the window is not created.
    bool Create(wxWindow* parent, const wxString& title, const wxSize& size, long style,
                const wxString& name);

    /// Shows the frame and runs it until the run ends (every other top-level window is
    /// disabled meanwhile); the end code. Gives the keyboard focus back afterwards to the
    /// window that had it when the frame was created (or to the parent), while it lives.
    int ShowModal();
    /// Hiding during a run ends the run.
    bool Show(bool show = true) override;
    /// Ends the current run with `code` (wxID_OK, wxID_CANCEL); nothing outside a run.
    void EndModal(int code);
    /// True while a run is going on.
    bool IsModal() const { return currentRun != nullptr; }

private:
    struct Run;

    void OnClose(wxCloseEvent& event);

    Run* currentRun = nullptr;
    wxWeakRef<wxWindow> focusToRestore;
};

} // namespace slx
