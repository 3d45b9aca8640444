#include "app/wizard/flow/CWizardPage.h"

#include "app/wizard/flow/CWizard.h"

namespace slx {

namespace {

/// The first shown and enabled control below `window`, in tab order, that takes the keyboard
/// from the user; null when there is none. A panel hands the keyboard on, so its controls
/// are looked at, not the panel.
wxWindow* firstKeyboardControl(wxWindow& window)
{
    for (wxWindow* child : window.GetChildren()) {
        if (child->IsTopLevel() || !child->IsShown() || !child->IsEnabled())
            continue;
        if (wxWindow* inner = firstKeyboardControl(*child))
            return inner;
        if (child->GetChildren().empty() && child->AcceptsFocusFromKeyboard())
            return child;
    }
    return nullptr;
}

} // namespace

CWizardPage::CWizardPage(wxWindow* parent, wxWindowID id, const wxPoint& position,
                         const wxSize& size, long style, const wxString& name)
    : wxPanel(parent, id, position, size, style, name)
{}

bool CWizardPage::CanLeavePage(CProject*, int, int)
{
    return true;
}

bool CWizardPage::CanEnterPage(CProject*, int, int)
{
    return true;
}

void CWizardPage::LeavePage(CProject*) {}
void CWizardPage::EnterPage(CProject*) {}
void CWizardPage::EnterDialogPage(CWizardDialog*) {}
void CWizardPage::LeaveDialogPage(CWizardDialog*) {}
void CWizardPage::UpdateControls() {}
void CWizardPage::SetInitialFocus() {}

void CWizardPage::FocusPage()
{
    SetInitialFocus();
    // The window itself may not be on the screen yet: shown is what it shows once it is.
    for (wxWindow* shown = FindFocus(); shown && shown->IsShown(); shown = shown->GetParent())
        if (shown == this)
            return;
    if (wxWindow* first = firstKeyboardControl(*this))
        first->SetFocus();
}
void CWizardPage::OnShow() {}
void CWizardPage::OnHide() {}
void CWizardPage::CreateMenus(wxMenuBar*) {}
void CWizardPage::CreateToolBarItems(wxToolBar*) {}
void CWizardPage::AddAccelerators(std::vector<wxAcceleratorEntry>&) {}
void CWizardPage::OnFirstShow() {}

void CWizardPage::SetModified(bool modified)
{
    if (m_owner)
        m_owner->SetModified(modified);
}

wxWindow* CWizardPage::GetHintLabel()
{
    return FindWindow("HintLabel");
}

wxString CWizardPage::GetHelpTopic()
{
    return wxString();
}

} // namespace slx
