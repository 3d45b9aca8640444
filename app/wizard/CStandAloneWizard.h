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
class wxNotebook;
class wxPanel;

namespace slx {

class CContentPanel;
class CEditorFrame;
class CHeaderWindow;
class CPrintPanel;
class CTargetPanel;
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
    void CreateMenuBar() override;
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

private:
    void OnNext(wxCommandEvent& event);
    void OnBack(wxCommandEvent& event);
    void OnQuit(wxCommandEvent& event);
    void OnHelp(wxCommandEvent& event);
    void OnNotebookPageChanged(wxBookCtrlEvent& event);
    void AddTargetPage();
    void AddDesignPages();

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
    /// True while the page shown changes.
    bool m_busy = false;
};

} // namespace slx
