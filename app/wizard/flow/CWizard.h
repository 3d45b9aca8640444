// The page-flow controller: holds the open project and an ordered list of pages, moves
// between the pages under their veto, and starts, opens, saves and quits projects.
#pragma once

#include "app/core/IWizard.h"
#include "app/document/CProject.h"

#include "framework/core/CObject.h"
#include "framework/core/P.h"

#include <wx/accel.h>
#include <wx/event.h>
#include <wx/filename.h>
#include <wx/string.h>

#include <vector>

class wxNotebook;
class wxWindow;

namespace slx {

class CWizardPage;

/// The project is made with the wizard and is the same object for every project started,
/// opened or loaded. The page windows belong to the frame, not to the wizard.
class CWizard : public wxEvtHandler, public IWizard
{
public:
    /// One page of the flow.
    class CWizardPageInfo : public tovu::CObject
    {
    public:
        static tovu::P<CWizardPageInfo> Create(wxWindow* window, CWizardPage* page,
                                               wxNotebook* notebook, int notebookPage,
                                               const wxString& title, const wxString& hint);

        /// Placed into the page area while the page is current: the page, or its notebook.
        wxWindow* window = nullptr;
        CWizardPage* page = nullptr;
        wxNotebook* notebook = nullptr;
        /// -1 without a notebook.
        int notebookPage = -1;
        /// The tool tip of the button that leads to the page.
        wxString title;
        wxString hint;
        /// Only enabled pages are reached by Back and Next.
        bool enabled = true;
        bool shownOnce = false;

    private:
        CWizardPageInfo() = default;
        ~CWizardPageInfo() override = default;
    };

    ~CWizard() override;

    /// Leaves the current page and enters the page at `index` (-1: none) when both pages
    /// agree; leaving a page while the project's targets changed rebuilds the pages first.
    /// False when a page refused, or when `index` is no page of the rebuilt list (the flow
    /// then stays on the page it left).
    virtual bool SetPage(int index, bool force);
    virtual void ShowFirstPage();
    /// Sets the project's flag; the title and the controls follow its notification.
    virtual void SetModified(bool modified);
    /// Leaves the current page, asks to save changes, remembers the settings and ends the
    /// main loop; false when the user cancelled.
    virtual bool Quit();
    /// Asks to save changes, then starts an empty project from the remembered settings;
    /// false when the user cancelled.
    virtual bool NewProject();
    /// Starts a new project from a cover-graphics file ("*.slxcovers"); false when the user
    /// cancelled or the file could not be used (the error is shown, and a new project from
    /// the settings is shown instead).
    virtual bool NewProjectFromCoverFile(const wxFileName& file);
    /// Asks for a project or cover-graphics file and opens it; false when cancelled or failed.
    virtual bool OpenProject();
    /// Asks for a file name and saves the project there; true only when it was saved.
    virtual bool SaveProjectAs();
    /// Asks to save changes, then loads the file as the project; true when it was loaded. A
    /// file that cannot be loaded is reported (log and error box) and leaves project, pages
    /// and modified flag as they were.
    bool LoadProject(const wxFileName& file) override;
    /// True only when the project was written; a failure is reported and keeps the old file
    /// and the modified flag.
    virtual bool SaveProjectTo(const wxFileName& file);
    /// Saves to the project's own file, or asks for one (SaveProjectAs) when it has none.
    virtual bool SaveProject();
    /// For a modified project, asks whether to save it first. False when the user cancelled
    /// or a save that was asked for did not happen.
    virtual bool AskSaveChanges();
    virtual bool CanLeaveCurrentPage();
    virtual bool HasMainMenu();
    /// The help of the current page's topic.
    virtual void ShowHelp();
    virtual void ShowHelpTopic(const wxString& topic) = 0;
    virtual void UpdateControls() = 0;
    virtual bool CanChangePage(int from, int to);
    virtual void UpdateButtons() = 0;
    /// Rebuilds the page list from the project.
    virtual void CreatePages() = 0;
    virtual void UpdateTitle() = 0;
    /// Forgets every page (the windows stay).
    virtual void RemoveAllPages();
    virtual void CreateMenuBar() = 0;
    virtual void AddAccelerators(std::vector<wxAcceleratorEntry>& entries) = 0;
    /// The page that receives the frame's user events; null for none.
    virtual void SetActivePage(CWizardPage* page) = 0;

    /// Hides the window, makes this wizard the page's owner and appends the page.
    void AddPage(wxWindow* window, CWizardPage* page, wxNotebook* notebook, int notebookPage,
                 const wxString& title, const wxString& hint);
    /// The first enabled page after the current one, -1 for none; 1 while the list holds only
    /// the first page (leaving it builds the rest).
    int GetNextEnabledPage() const;
    /// The last enabled page before the current one, -1 for none.
    int GetPreviousEnabledPage() const;
    /// Stores the current page's inputs into the project.
    void LeaveCurrentPage();

    tovu::P<CProject> GetProject() const { return m_project; }
    int GetCurrentPageIndex() const { return m_current; }
    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    /// Null for an index outside the list.
    tovu::P<CWizardPageInfo> GetPageInfo(int index) const;
    /// True while a status window is up for opening or saving.
    bool IsWorking() const { return m_working > 0; }

    /// The settings store new projects start from and Quit writes to: the one the first
    /// new project was started with, else the application's.
    wxConfigBase* GetSettings() const;

    // The start routine's view of the wizard.
    const wxFileName& GetProjectFile() const override;
    /// Remembers `settings` as the settings store, then starts a new project.
    void NewProject(wxConfigBase* settings) override;
    void SaveSettings(wxConfigBase& config) override;

protected:
    CWizard();

    /// Ends the program's main loop.
    virtual void ExitMainLoop();

private:
    class CWork;

    /// Clears the project and fills it from the settings, as a new project starts.
    void StartEmptyProject();
    /// Writes the project under a status window (with the busy cursor, after the current page
    /// stored its inputs, when `leavePage`); a failure is reported and changes nothing.
    bool WriteProject(const char* operation, const wxFileName& file, bool leavePage);
    /// Shows the page that was current before a failed load, else builds the pages anew and
    /// shows the first.
    void RestorePages(const tovu::P<CWizardPageInfo>& previous);
    /// The project's modified state changed: title and controls follow.
    void OnProjectModified(CNotifyEvent& event);

    std::vector<tovu::P<CWizardPageInfo>> m_pages;
    int m_current = -1;
    tovu::P<CProject> m_project;
    wxConfigBase* m_settings = nullptr;
    mutable wxFileName m_projectFile;
    int m_working = 0;
};

} // namespace slx
