// The program's top-level window: passes user events to the current page first and asks to
// save changes before it closes.
#pragma once

#include "app/core/CEventForwarder.h"

#include <wx/frame.h>

namespace slx {

class CWizard;
class CWizardPage;

/// Loaded from the resource frame "EditorFrame"; a plain frame stands in when the resource
/// file could not be loaded (that was reported at start-up). Menu commands, update-UI
/// queries, keys and check boxes go to the active page first; what the page leaves
/// unhandled goes through the frame's own handlers.
class CEditorFrame : public wxFrame
{
public:
    static constexpr const char* kResource = "EditorFrame";

    /// `wizard` outlives the frame.
    explicit CEditorFrame(CWizard& wizard);

    /// Null for none.
    void SetActivePage(CWizardPage* page) { m_activePage = page; }
    CWizardPage* GetActivePage() const { return m_activePage; }

    bool ProcessEvent(wxEvent& event) override;

private:
    /// While the wizard works under a status window the close is refused, so that events
    /// pumped meanwhile cannot close the window under the work; a close that cannot be
    /// refused (the session ends) closes.
    void OnClose(wxCloseEvent& event);
    void OnKeyDown(wxKeyEvent& event);

    CWizard& m_wizard;
    CWizardPage* m_activePage = nullptr;
    CEventForwarder m_forwarder;

    wxDECLARE_EVENT_TABLE();
};

} // namespace slx
