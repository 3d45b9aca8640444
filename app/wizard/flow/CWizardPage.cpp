#include "app/wizard/flow/CWizardPage.h"

#include "app/wizard/flow/CWizard.h"

namespace slx {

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
