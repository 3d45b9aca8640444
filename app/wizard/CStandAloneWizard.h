// The program's main-window controller: the editor frame with the title band, the page area
// and the Back, Next, Quit and Help buttons, driving the page flow.
#pragma once

#include "app/wizard/flow/CFrameWizard.h"

#include "app/disc/IDiscSelector.h"

#include "app/core/CCommandEventHubs.h"

#include "framework/core/P.h"

#include <wx/bookctrl.h>
#include <wx/weakref.h>

class wxBoxSizer;
class wxButton;
class wxMenuItem;
class wxNotebook;
class wxPanel;
class wxToolBar;

namespace slx {

class CContentPanel;
class CEditorFrame;
class CHeaderWindow;
class CPrintPanel;
class CTargetPanel;
class CTmlInetManager;
class CWhatNextPanel;

/// The frame belongs to the toolkit: closing it destroys it, and the controller then holds
/// none. Deleting the controller destroys a frame that is still there.
class CStandAloneWizard : public CFrameWizard, public IDiscSelector
{
public:
    /// Builds the frame and the pages without showing them.
    CStandAloneWizard();
    ~CStandAloneWizard() override;

    /// Makes the first page current and shows the frame.
    void Show() override;
    wxFrame* GetFrame() const override;

    bool SetPage(int index, bool force) override;
    void ShowHelpTopic(const wxString& topic) override;
    void UpdateControls() override;
    void UpdateButtons() override;
    void CreatePages() override;
    void UpdateTitle() override;
    /// The menu bar, tool bar and shortcuts of the current page are rebuilt by these three;
    /// while a menu or tool command runs, the rebuild waits until the command returned, so
    /// that the bar that holds the running command stays.
    void CreateMenuBar() override;
    virtual void CreateToolBar();
    /// Any number of entries: the controller's and the current page's.
    virtual void UpdateAccelerators();
    void AddAccelerators(std::vector<wxAcceleratorEntry>& entries) override;
    void SetActivePage(CWizardPage* page) override;
    /// Over the frame: the drive dialog, then the insert-disc prompt until a disc is there.
    tovu::P<CAnvilDisc> SelectDisc(const tovu::P<CAnvil>& session) override;

    CHeaderWindow* GetHeader() const { return m_header; }
    CTargetPanel* GetTargetPage() const { return m_target; }
    CContentPanel* GetContentPage() const { return m_content; }
    CPrintPanel* GetPrintPage() const { return m_print; }
    CWhatNextPanel* GetWhatNextPage() const { return m_whatNext; }
    /// Holds the design pages, one tab per designed item.
    wxNotebook* GetNotebook() const { return m_notebook; }
    wxButton* GetNextButton() const { return m_next; }
    wxButton* GetBackButton() const { return m_back; }
    wxToolBar* GetToolBar() const { return m_toolBar; }

protected:
    /// The manager of the menu's links, information-check settings, update check and
    /// language dialog: the application's; null when there is none.
    virtual tovu::P<CTmlInetManager> GetInetManager() const;
    /// Writes the problem report and opens it in the browser.
    virtual void SendProblemReport();

private:
    void OnNext(wxCommandEvent& event);
    void OnBack(wxCommandEvent& event);
    void OnQuit(wxCommandEvent& event);
    void OnHelp(wxCommandEvent& event);
    void OnNotebookPageChanged(wxBookCtrlEvent& event);
    void AddTargetPage();
    void AddDesignPages();
    /// The tool bar window below the title band, empty until a page is shown.
    void CreateToolBarWindow(wxWindow* frame);
    void BindMenuCommands();
    void OnMenuCommand(wxCommandEvent& event);
    void RunMenuCommand(int id);
    /// True when a menu or tool command runs: the bars are then rebuilt once, after the
    /// outermost command returned (RebuildPendingBars), however many rebuilds it asked for.
    bool DeferBarsWhileCommandRuns();
    /// The rebuild put off while a command ran; nothing when none waits or a command runs.
    void RebuildPendingBars();

    wxWeakRef<CEditorFrame> m_frame;
    CHeaderWindow* m_header = nullptr;
    wxBoxSizer* m_pageArea = nullptr;
    wxPanel* m_buttonPanel = nullptr;
    wxButton* m_next = nullptr;
    wxButton* m_back = nullptr;
    wxButton* m_quit = nullptr;
    wxButton* m_help = nullptr;
    wxNotebook* m_notebook = nullptr;
    CTargetPanel* m_target = nullptr;
    CContentPanel* m_content = nullptr;
    CPrintPanel* m_print = nullptr;
    CWhatNextPanel* m_whatNext = nullptr;
    std::vector<tovu::P<CButtonEventHub>> m_buttonHubs;
    tovu::P<CMenuEventHub> m_menuHub;
    wxToolBar* m_toolBar = nullptr;
    /// The File menu's "Save project as"; null while there is no menu bar.
    wxMenuItem* m_saveAsItem = nullptr;
    /// Menu and tool commands running now (one inside another when a dialog pumps events).
    int m_commandDepth = 0;
    /// A rebuild of the bars waits for the running commands to end.
    bool m_barsPending = false;
    /// True while the page shown changes.
    bool m_busy = false;
};

} // namespace slx
