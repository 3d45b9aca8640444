/*
 * Swaps the content of one lasting project object and, after a load or a new start, brings the
 * remembered file name and the title up to date.
 */
#include "app/wizard/CWizard.h"

#include "app/core/ErrorReporting.h"

#include "framework/core/CException.h"

#include <wx/confbase.h>

namespace slx {

CWizard::~CWizard() = default;

bool CWizard::LoadProject(const wxFileName& file)
{
    try {
        m_project->Load(file);
    } catch (const tovu::CException& error) {
        LogException(tovu::latin1String("LoadProject"), error);
        ShowErrorBox(error);
        return false;
    }
    // Reached only when Load did not throw, so a failure keeps the old name and title.
    m_projectFile = wxFileName(m_project->GetFileName());
    UpdateTitle();
    return true;
}

void CWizard::NewProject(wxConfigBase* settings)
{
    m_project->Clear();
    if (settings)
        m_project->LoadSettings(*settings);
    m_projectFile.Clear();
    UpdateTitle();
}

void CWizard::SaveSettings(wxConfigBase& config)
{
    m_project->SaveSettings(config);
}

} // namespace slx
