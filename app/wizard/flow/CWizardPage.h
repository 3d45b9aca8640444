// The base of every page of the main window's page flow and of the dialog wizards.
#pragma once

#include <wx/accel.h>
#include <wx/panel.h>

#include <vector>

class wxMenuBar;
class wxToolBar;

namespace slx {

class CProject;
class CWizard;
class CWizardDialog;

/// The page operations are called by the owner wizard; every default does nothing, allows
/// the change, or reports to the owner. `project` is null where the owner has none (the
/// dialog wizards).
class CWizardPage : public wxPanel
{
public:
    /// Two-step creation: call wxPanel::Create or load the page's resource afterwards.
    CWizardPage() = default;
    CWizardPage(wxWindow* parent, wxWindowID id = wxID_ANY,
                const wxPoint& position = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                long style = wxTAB_TRAVERSAL, const wxString& name = wxPanelNameStr);

    /// A page refusing a step forward shows its own message.
    virtual bool CanLeavePage(CProject* project, int from, int to);
    virtual bool CanEnterPage(CProject* project, int from, int to);
    /// Stores the page's inputs into the project.
    virtual void LeavePage(CProject* project);
    /// Fills the page from the project.
    virtual void EnterPage(CProject* project);
    virtual void EnterDialogPage(CWizardDialog* dialog);
    virtual void LeaveDialogPage(CWizardDialog* dialog);
    virtual void UpdateControls();
    /// Puts the keyboard in the control the user starts with; by default none is named.
    virtual void SetInitialFocus();
    /// Gives the shown page the keyboard: SetInitialFocus, then, where that left it outside
    /// the page or on a control no longer shown, the page's first control in tab order that
    /// takes it. Without such a control the keyboard stays where it was.
    void FocusPage();
    /// After the page window was shown.
    virtual void OnShow();
    /// Before the page window is hidden.
    virtual void OnHide();
    virtual void CreateMenus(wxMenuBar* menuBar);
    virtual void CreateToolBarItems(wxToolBar* toolBar);
    virtual void AddAccelerators(std::vector<wxAcceleratorEntry>& entries);
    /// Once, the first time the page becomes current.
    virtual void OnFirstShow();
    /// Passes the flag on to the owner, when there is one.
    virtual void SetModified(bool modified);
    /// The child named "HintLabel"; null when there is none.
    virtual wxWindow* GetHintLabel();
    /// The page's help topic; empty by default.
    virtual wxString GetHelpTopic();

    bool IsPageEnabled() const { return m_enabled; }
    void EnablePage(bool enabled) { m_enabled = enabled; }
    CWizard* GetOwner() const { return m_owner; }
    /// Set by the wizard that takes the page.
    void SetOwner(CWizard* owner) { m_owner = owner; }

private:
    bool m_enabled = true;
    CWizard* m_owner = nullptr;
};

} // namespace slx
