#include "app/wizard/CWizard.h"

#include <wx/file.h>

namespace slx {

CWizard::~CWizard() = default;

bool CWizard::LoadProject(const wxFileName& file)
{
    if (!file.FileExists() || !wxFile::Access(file.GetFullPath(), wxFile::read))
        return false;
    m_projectFile = file;
    m_projectFile.MakeAbsolute();
    UpdateTitle();
    return true;
}

void CWizard::NewProject()
{
    m_projectFile.Clear();
    UpdateTitle();
}

} // namespace slx
