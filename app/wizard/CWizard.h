// The main window's controller base: holds the current project and opens, loads and starts
// projects.
#pragma once

#include "app/core/IWizard.h"
#include "app/document/CProject.h"

#include "framework/core/P.h"

#include <wx/event.h>
#include <wx/filename.h>

namespace slx {

/// The frame and showing it are the concrete controller's.
class CWizard : public wxEvtHandler, public IWizard
{
public:
    ~CWizard() override;

    /// Loads the file as the current project; true when it was loaded. A file that cannot
    /// be read is reported (log and error box) and leaves the current project as it was.
    bool LoadProject(const wxFileName& file) override;
    /// Clears the current project, then fills it from `settings` when given.
    void NewProject(wxConfigBase* settings) override;
    void SaveSettings(wxConfigBase& config) override;

    /// The current project; the same object for every project opened or started.
    tovu::P<CProject> GetProject() const { return m_project; }

    /// The file of the current project; empty for a new project.
    const wxFileName& GetProjectFile() const override { return m_projectFile; }

protected:
    CWizard() = default;

    /// Shows the current project in the frame.
    virtual void UpdateTitle() = 0;

private:
    tovu::P<CProject> m_project = CProject::Create();
    wxFileName m_projectFile;
};

} // namespace slx
