/*
 * Runs a paged editor over one project object. SetPage asks the pages for permission, lets the old
 * page store its inputs, rebuilds the list if the targets changed, and enters the new page.
 * Commands that replace the project first go through AskSaveChanges, take the flow off its page,
 * change the project and then enter a page again. Saving ends in WriteProject; loading, saving and
 * cover import each run inside a CWork, which shows the status window. The state shared by these
 * paths is m_pages with m_current, its index, where -1 means no page.
 */
#include "app/wizard/flow/CWizard.h"

#include "app/wizard/flow/COpenProgress.h"
#include "app/wizard/flow/CWizardPage.h"
#include "app/core/LocalText.h"

#include "app/core/CSkinManager.h"
#include "app/core/CStatusFrame.h"
#include "app/core/ErrorReporting.h"
#include "app/core/FileDialogs.h"
#include "app/core/ProgramSettings.h"
#include "app/core/Questions.h"
#include "app/core/TextPlaceholders.h"
#include "app/document/pictures/CDecodeWatch.h"

#include "framework/core/CException.h"

#include <wx/app.h>
#include <wx/confbase.h>
#include <wx/filedlg.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

#include <algorithm>
#include <optional>

namespace slx {

namespace {

/// The extensions of project and cover files, without the dot.
constexpr const char* kProjectExtension = "slxprj";
constexpr const char* kCoverExtension = "slxcovers";

/// A file chooser's pattern of the files with `extension`.
wxString filePattern(const char* extension)
{
    return wxString("*.") + extension;
}

void reportFailure(const char* operation, const tovu::CException& error)
{
    ReportException(tovu::latin1String(operation), error);
}

/// The chosen path, empty when cancelled.
wxString askForFile(wxWindow* frame, const wxString& message, const wxString& wildcard, long style)
{
    wxFileDialog dialog(wxGetTopLevelParent(frame), message, wxString(), wxString(), wildcard,
                        style);
    dialog.Centre(wxBOTH);
    return ShowFileDialog(dialog);
}

} // namespace

/// The status window (and busy cursor) of one piece of work; while it is up the wizard
/// counts as working.
class CWizard::CWork
{
public:
    CWork(CWizard& wizard, const char* picture, const wxString& text, bool busyCursor)
        : m_wizard(wizard)
    {
        // A count instead of a flag keeps IsWorking true until the last of several overlapping
        // CWork objects is gone.
        ++m_wizard.m_working;
        try {
            m_status.emplace(nullptr, CSkinManager::GetInstance()->GetBitmap(picture), text);
        } catch (...) {
            // The destructor does not run for an object whose constructor threw, so the count is
            // taken back here.
            --m_wizard.m_working;
            throw;
        }
        if (busyCursor)
            m_busy.emplace();
    }
    ~CWork()
    {
        // The cursor goes first, then the window, and the count drops last, so IsWorking stays
        // true while the window is being taken down.
        m_busy.reset();
        m_status.reset();
        --m_wizard.m_working;
    }
    CWork(const CWork&) = delete;
    CWork& operator=(const CWork&) = delete;

    CStatusFrameGuard& Status() { return *m_status; }

private:
    CWizard& m_wizard;
    std::optional<CStatusFrameGuard> m_status;
    std::optional<wxBusyCursor> m_busy;
};

tovu::P<CWizard::CWizardPageInfo> CWizard::CWizardPageInfo::Create(
    wxWindow* window, CWizardPage* page, wxNotebook* notebook, int notebookPage,
    const wxString& title, const wxString& hint)
{
    tovu::P<CWizardPageInfo> info = tovu::adopt(new CWizardPageInfo);
    info->window = window;
    info->page = page;
    info->notebook = notebook;
    info->notebookPage = notebookPage;
    info->title = title;
    info->hint = hint;
    return info;
}

CWizard::CWizard() : m_project(CProject::Create())
{
    // One registration is enough, because m_project is set here and never replaced; later projects
    // only change its content.
    m_project->GetModifiedHub()->AddHandler(&CWizard::OnProjectModified, this);
}

CWizard::~CWizard() = default;

// The second argument is ignored here: a page can refuse the change even when a caller passes
// true.
bool CWizard::SetPage(int index, bool)
{
    if (!CanChangePage(m_current, index))
        return false;
    // Remembered by pointer, since a rebuild can move the page to another index or drop it.
    CWizardPage* left = nullptr;
    if (m_current >= 0) {
        left = m_pages[m_current]->page;
        left->LeavePage(m_project.get());
        // Looked at after LeavePage, because storing the page's inputs is what can change the
        // targets.
        if (m_project->targetsChanged) {
            CreatePages();
            m_project->targetsChanged = false;
        }
    }
    // The range is checked only now, so an index that the rebuild creates is accepted. Example:
    // with one page, Next asks for index 1. If leaving page 0 rebuilds the list to four pages,
    // page 1 is entered; if the list still has one, 1 >= 1 holds, page 0 is entered again and the
    // result is false.
    if (index < -1 || index >= GetPageCount()) {
        // No such page in the rebuilt list: stay on the page that was left.
        const auto found = std::find_if(m_pages.begin(), m_pages.end(),
                                        [left](const auto& info) { return info->page == left; });
        m_current = left && found != m_pages.end() ? int(found - m_pages.begin()) : -1;
        if (m_current >= 0) {
            left->EnterPage(m_project.get());
            UpdateTitle();
        }
        return false;
    }
    m_current = index;
    if (index >= 0) {
        m_pages[index]->page->EnterPage(m_project.get());
        UpdateTitle();
    }
    return true;
}

void CWizard::ShowFirstPage()
{
    SetPage(0, false);
}

void CWizard::SetModified(bool modified)
{
    m_project->SetModified(modified);
}

void CWizard::OnProjectModified(CNotifyEvent&)
{
    UpdateTitle();
    UpdateControls();
}

bool CWizard::Quit()
{
    // The page's inputs reach the project before the modified flag is read, so that the question
    // can take them into account.
    LeaveCurrentPage();
    if (!AskSaveChanges())
        return false;
    if (wxConfigBase* settings = GetSettings())
        m_project->SaveSettings(*settings);
    ExitMainLoop();
    return true;
}

void CWizard::ExitMainLoop()
{
    if (wxTheApp)
        wxTheApp->ExitMainLoop();
}

void CWizard::StartEmptyProject()
{
    m_project->Clear();
    m_project->GetContent()->title = LocalText("slx.CWizard.ThisIsTheTitle", "My disc");
    m_project->GetContent()->subtitle = LocalText("slx.CWizard.ThisIsTheSubtitle", "My subtitle");
    // Loaded last, so whatever the settings hold takes precedence over the cleared values and
    // default texts.
    if (wxConfigBase* settings = GetSettings())
        m_project->LoadSettings(*settings);
}

bool CWizard::NewProject()
{
    if (!AskSaveChanges())
        return false;
    // Before a page has been shown, as at program start, the project is only prepared; entering
    // the first page is then left to ShowFirstPage.
    const bool hadPage = m_current >= 0;
    if (hadPage && !SetPage(-1, false))
        return false;
    StartEmptyProject();
    UpdateTitle();
    if (hadPage)
        SetPage(0, false);
    return true;
}

void CWizard::NewProject(wxConfigBase* settings)
{
    // Null keeps the store remembered earlier, or the program's settings when there is none.
    if (settings)
        m_settings = settings;
    NewProject();
}

bool CWizard::NewProjectFromCoverFile(const wxFileName& file)
{
    if (!AskSaveChanges())
        return false;
    bool started = false;
    try {
        const CWork work(*this, "24x24_Open.png",
                         LocalText("slx.CWizard.NewProjectFromCoverFile",
                                   "Start new project from cover graphics"),
                         false);
        SetPage(-1, true);
        StartEmptyProject();
        m_project->NewFromCovers(file);
        // From here the covers are in the project. A later exception is not a failure to read the
        // file, so the handler passes it on instead of starting over with an empty project.
        started = true;
        SetModified(true);
        UpdateTitle();
        CreatePages();
        SetPage(0, true);
    } catch (const tovu::CException& error) {
        if (started)
            throw;
        reportFailure("NewProjectFromCoverFile", error);
        // The pages were taken down: show the new, empty project.
        UpdateTitle();
        CreatePages();
        SetPage(0, true);
        return false;
    }
    return true;
}

bool CWizard::OpenProject()
{
    if (!AskSaveChanges())
        return false;
    // The first filter is named for what it lists; "All files" lists them all.
    const wxString wildcard = FormatPlaceholders(
        "%BOTHFILES% (%PROJECTEXT%;%COVEREXT%)|%PROJECTEXT%;%COVEREXT%|%PROJECTFILE% "
        "(%PROJECTEXT%)|%PROJECTEXT%|%COVERFILE% (%COVEREXT%)|%COVEREXT%|%ALLFILES% (*)|*",
        {{"PROJECTEXT", filePattern(kProjectExtension)},
         {"COVEREXT", filePattern(kCoverExtension)},
         {"BOTHFILES", LocalText("slx.CWizard.ProjectAndCoverFiles", "Project and cover files")},
         {"ALLFILES", LocalText("slx.CWizard.AllFiles", "All files")},
         {"PROJECTFILE", LocalText("slx.CWizard.ProjectFile", "Project file")},
         {"COVERFILE", LocalText("slx.CWizard.CoverFile", "Cover File")}});
    const wxString path = askForFile(
        GetFrame(), LocalText("slx.CWizard.OpenDialog", "Open project"), wildcard, wxFD_OPEN);
    if (path.empty())
        return false;
    const wxFileName file(path);
    // Case is ignored, so "A.SLXCOVERS" also starts a cover project. Any other file, including one
    // picked under "All files", is loaded as a project.
    if (file.GetExt().IsSameAs(kCoverExtension, false))
        return NewProjectFromCoverFile(file);
    return LoadProject(file);
}

bool CWizard::SaveProjectAs()
{
    // SaveProjectTo asks the page again; asking here as well lets a refusal come before the user
    // has to choose a file.
    if (!CanLeaveCurrentPage())
        return false;
    const wxString wildcard = FormatPlaceholders(
        "%PROJECTFILE% (%PROJECTEXT%)|%PROJECTEXT%", "PROJECTEXT", filePattern(kProjectExtension),
        "PROJECTFILE", LocalText("slx.CWizard.ProjectFile", "Project file"));
    const wxString path =
        askForFile(GetFrame(), LocalText("slx.CWizard.SaveDialog", "Save project"), wildcard,
                   wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (path.empty())
        return false;
    return SaveProjectTo(wxFileName(path));
}

bool CWizard::LoadProject(const wxFileName& file)
{
    if (!AskSaveChanges())
        return false;
    // Holding the info object keeps it alive through a rebuild, so RestorePages can compare
    // against it. It is null when no page is current, and then no page is entered after the load
    // either.
    const tovu::P<CWizardPageInfo> previous = GetPageInfo(m_current);
    bool loaded = false;
    try {
        CWork work(*this, "24x24_Open.png",
                   LocalText("slx.CWizard.OpeningProject", "Opening project"), true);
        // Declared after the work object because it refers to its status window: it is destroyed
        // first. Both are gone before a handler below runs, so the error box does not compete with
        // the status window.
        COpenProgress progress(work.Status());
        if (previous && !SetPage(-1, true))
            return false;
        // Cancel answers while a picture decodes as well as between entries.
        const CDecodeWatch decoding([&progress] { progress.Poll(); });
        m_project->Load(file,
                        [&progress](size_t read, size_t total) { progress.Report(read, total); });
        loaded = true;
        SetModified(false);
        UpdateTitle();
        CreatePages();
        if (previous)
            SetPage(0, true);
    } catch (const COpenProgress::CCancelled&) {
        // The project was read into a copy of its own: nothing of it remains.
        if (previous)
            RestorePages(previous);
        return false;
    } catch (const tovu::CException& error) {
        // The new project is already in place, so going back to the previous page would be wrong;
        // the error goes to the caller.
        if (loaded)
            throw;
        // The page first: the box must not stand over an empty window.
        if (previous)
            RestorePages(previous);
        reportFailure("LoadProject", error);
        return false;
    }
    return true;
}

void CWizard::RestorePages(const tovu::P<CWizardPageInfo>& previous)
{
    // Compares info objects, not indexes. If leaving the page rebuilt the list, the old object is
    // no longer in it, and the flow starts again at the first page.
    const auto found = std::find(m_pages.begin(), m_pages.end(), previous);
    if (found != m_pages.end()) {
        SetPage(int(found - m_pages.begin()), true);
        return;
    }
    CreatePages();
    SetPage(0, true);
}

bool CWizard::SaveProjectTo(const wxFileName& file)
{
    if (!CanLeaveCurrentPage())
        return false;
    return WriteProject("SaveProjectTo", file, true);
}

bool CWizard::SaveProject()
{
    if (m_project->GetFileName().empty())
        return SaveProjectAs();
    // The page must agree before it is left, since LeaveCurrentPage itself does not ask.
    if (!CanLeaveCurrentPage())
        return false;
    LeaveCurrentPage();
    return WriteProject("SaveProject", wxFileName(m_project->GetFileName()), false);
}

bool CWizard::WriteProject(const char* operation, const wxFileName& file, bool leavePage)
{
    try {
        const CWork work(*this, "24x24_Save.png",
                         LocalText("slx.CWizard.SavingProject", "Saving project"), leavePage);
        // Must come before Save, or the file would lack the inputs still held by the page.
        // SaveProject passes false because it has already left the page.
        if (leavePage)
            LeaveCurrentPage();
        m_project->Save(file);
    } catch (const tovu::CException& error) {
        reportFailure(operation, error);
        return false;
    }
    // Only after a successful write; on failure the flag stays set and AskSaveChanges will ask
    // again.
    SetModified(false);
    UpdateTitle();
    // A project that has a file now offers Save As.
    UpdateControls();
    return true;
}

bool CWizard::AskSaveChanges()
{
    if (!m_project->IsModified())
        return true;
    switch (slx::AskSaveChanges(
        LocalText("slx.CWizard.ChangesNotSaved",
                  "The changes have not been saved!\nDo you want to save the changes?"),
        LocalText("slx.CWizard.Warning", "Warning"), wxGetTopLevelParent(GetFrame()))) {
    case SaveChoice::Save:
        // A save that did not happen keeps the work and stops the command.
        return SaveProject();
    case SaveChoice::Discard:
        // Clearing the flag also prevents a second question: OpenProject asks, and then
        // LoadProject or NewProjectFromCoverFile asks again for the same command.
        SetModified(false);
        return true;
    case SaveChoice::Cancel:
        break;
    }
    return false;
}

bool CWizard::CanLeaveCurrentPage()
{
    if (m_current < 0)
        return true;
    // The page is asked as if Next had been pressed: on page 2 it gets 2 and 3, even if the list
    // ends at 2.
    return m_pages[m_current]->page->CanLeavePage(m_project.get(), m_current, m_current + 1);
}

bool CWizard::HasMainMenu()
{
    return false;
}

void CWizard::ShowHelp()
{
    if (m_current >= 0)
        ShowHelpTopic(m_pages[m_current]->page->GetHelpTopic());
}

bool CWizard::CanChangePage(int from, int to)
{
    // An index outside the list has no page to ask, so a change from 2 to -1 needs only the
    // consent of page 2. The target is checked against the list as it is before any rebuild.
    if (from >= 0 && from < GetPageCount()
        && !m_pages[from]->page->CanLeavePage(m_project.get(), from, to))
        return false;
    if (to >= 0 && to < GetPageCount()
        && !m_pages[to]->page->CanEnterPage(m_project.get(), from, to))
        return false;
    return true;
}

void CWizard::RemoveAllPages()
{
    // m_current keeps its value, so the list must be filled again before code that indexes with it
    // runs, such as LeaveCurrentPage or ShowHelp.
    m_pages.clear();
}

void CWizard::AddPage(wxWindow* window, CWizardPage* page, wxNotebook* notebook, int notebookPage,
                      const wxString& title, const wxString& hint)
{
    window->Show(false);
    page->SetOwner(this);
    m_pages.push_back(CWizardPageInfo::Create(window, page, notebook, notebookPage, title, hint));
}

int CWizard::GetNextEnabledPage() const
{
    // Index 1 does not exist yet; SetPage checks it after leaving the only page, which may have
    // built the rest.
    if (m_pages.size() == 1)
        return 1;
    for (int i = m_current + 1; i < GetPageCount(); ++i)
        if (m_pages[i]->enabled)
            return i;
    return -1;
}

int CWizard::GetPreviousEnabledPage() const
{
    // The bound matters when the list has shrunk: with m_current 5 and three pages the search
    // starts at 2. With m_current -1 the loop does not run.
    for (int i = std::min(m_current, GetPageCount()) - 1; i >= 0; --i)
        if (m_pages[i]->enabled)
            return i;
    return -1;
}

void CWizard::LeaveCurrentPage()
{
    if (m_current >= 0)
        m_pages[m_current]->page->LeavePage(m_project.get());
}

tovu::P<CWizard::CWizardPageInfo> CWizard::GetPageInfo(int index) const
{
    if (index < 0 || index >= GetPageCount())
        return nullptr;
    return m_pages[index];
}

wxConfigBase* CWizard::GetSettings() const
{
    return m_settings ? m_settings : CurrentProgramSettings();
}

const wxFileName& CWizard::GetProjectFile() const
{
    const wxString name = m_project->GetFileName();
    // Refreshed on each call, so a reference returned earlier shows the new name too; copy it to
    // keep the old one.
    m_projectFile = name.empty() ? wxFileName() : wxFileName(name);
    return m_projectFile;
}

void CWizard::SaveSettings(wxConfigBase& config)
{
    m_project->SaveSettings(config);
}

} // namespace slx
