#include "app/wizard/CStandAloneWizard.h"

#include "app/wizard/CEditorFrame.h"
#include "app/wizard/CHeaderWindow.h"
#include "app/wizard/CWhatNextPanel.h"
#include "app/wizard/flow/CWizardPage.h"
#include "app/core/LocalText.h"

#include "app/core/CSkinManager.h"
#include "app/core/CSleevixApp.h"
#include "app/core/CWXError.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/log.h>
#include <wx/notebook.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/xrc/xmlres.h>

namespace slx {

namespace {

wxButton* findButton(wxWindow& panel, const char* name)
{
    auto* button = dynamic_cast<wxButton*>(panel.FindWindow(name));
    if (!button)
        throw wxutil::CWXError(wxString("The resource panel \"WizardPanel\" has no button \"")
                               + name + "\".");
    return button;
}

} // namespace

CStandAloneWizard::CStandAloneWizard()
{
    auto* frame = new CEditorFrame(*this);
    m_frame = frame;
    if (const wxIcon* icon = CSkinManager::GetInstance()->GetMainIcon(); icon && icon->IsOk())
        frame->SetIcon(*icon);

    auto* grid = new wxFlexGridSizer(4, 1, 0, 0);
    grid->AddGrowableCol(0);
    grid->AddGrowableRow(2);
    m_pageArea = new wxBoxSizer(wxHORIZONTAL);
    // An empty sizer counts as hidden and its row would not grow: the spacer keeps the page
    // area in place while no page is shown.
    m_pageArea->AddSpacer(0);
    m_header = new CHeaderWindow(frame, "header");
    auto* line = new wxStaticLine(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                  wxLI_HORIZONTAL, "staticLine");
    m_buttonPanel = new wxPanel;
    if (wxXmlResource::Get()->LoadPanel(m_buttonPanel, frame, "WizardPanel")) {
        m_next = findButton(*m_buttonPanel, "NextButton");
        m_back = findButton(*m_buttonPanel, "PrevButton");
        m_quit = findButton(*m_buttonPanel, "QuitButton");
        m_help = findButton(*m_buttonPanel, "HelpButton");
    } else {
        // Without the resource file the program still offers its buttons.
        m_buttonPanel->Create(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL,
                              "WizardPanel");
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        m_help = new wxButton(m_buttonPanel, wxID_ANY, "Help", wxDefaultPosition, wxDefaultSize, 0,
                              wxDefaultValidator, "HelpButton");
        m_back = new wxButton(m_buttonPanel, wxID_ANY, "Back", wxDefaultPosition, wxDefaultSize, 0,
                              wxDefaultValidator, "PrevButton");
        m_next = new wxButton(m_buttonPanel, wxID_ANY, "Next", wxDefaultPosition, wxDefaultSize, 0,
                              wxDefaultValidator, "NextButton");
        m_quit = new wxButton(m_buttonPanel, wxID_ANY, "Quit", wxDefaultPosition, wxDefaultSize, 0,
                              wxDefaultValidator, "QuitButton");
        row->Add(m_help, 0, wxALL, 5);
        row->AddStretchSpacer();
        for (wxButton* button : {m_back, m_next, m_quit})
            row->Add(button, 0, wxALL, 5);
        m_buttonPanel->SetSizer(row);
    }
    m_buttonHubs.push_back(CButtonEventHub::Create(m_next, &CStandAloneWizard::OnNext, this));
    m_buttonHubs.push_back(CButtonEventHub::Create(m_back, &CStandAloneWizard::OnBack, this));
    m_buttonHubs.push_back(CButtonEventHub::Create(m_quit, &CStandAloneWizard::OnQuit, this));
    m_buttonHubs.push_back(CButtonEventHub::Create(m_help, &CStandAloneWizard::OnHelp, this));

    // Shown once a page has a neighbour to go to.
    m_next->Hide();
    m_back->Hide();

    grid->Add(m_header, 0, wxEXPAND);
    grid->Add(line, 0, wxEXPAND);
    grid->Add(m_pageArea, 1, wxEXPAND | wxALL, 5);
    grid->Add(m_buttonPanel, 0, wxEXPAND);

    {
        // A missing resource file was reported at start-up: the program goes on without it.
        wxLogNull noLog;
        try {
            m_whatNext = new CWhatNextPanel(frame);
            m_whatNext->Hide();
        } catch (const wxutil::CWXError&) {
            m_whatNext = nullptr;
        }
    }

    UpdateTitle();
    CreatePages();
    frame->SetSizer(grid);
    frame->Layout();
}

CStandAloneWizard::~CStandAloneWizard()
{
    m_buttonHubs.clear();
    if (m_frame) {
        m_frame->SetActivePage(nullptr);
        m_frame->Hide();
        m_frame->Destroy();
    }
}

void CStandAloneWizard::Show()
{
    SetPage(0, false);
    if (!m_frame)
        return;
    m_frame->Show();
    m_frame->Raise();
}

wxFrame* CStandAloneWizard::GetFrame() const
{
    return m_frame.get();
}

bool CStandAloneWizard::SetPage(int index, bool force)
{
    if (index == GetCurrentPageIndex() && !force)
        return true;
    const int oldIndex = GetCurrentPageIndex();
    if (!CWizard::SetPage(index, force))
        return false;
    m_busy = true;
    tovu::P<CWizardPageInfo> oldInfo = GetPageInfo(oldIndex);
    const tovu::P<CWizardPageInfo> newInfo = GetPageInfo(GetCurrentPageIndex());
    if (oldInfo) {
        SetActivePage(nullptr);
        // Two pages of one notebook share its window: it stays, only the tab changes.
        const bool sharesWindow =
            newInfo && newInfo != oldInfo && newInfo->window == oldInfo->window;
        if (!sharesWindow) {
            oldInfo->page->OnHide();
            oldInfo->window->Hide();
            m_pageArea->Detach(oldInfo->window);
            m_pageArea->Layout();
        }
        if (oldInfo == newInfo)
            oldInfo = nullptr;
    }
    if (newInfo) {
        CWizardPage* page = newInfo->page;
        if (!newInfo->shownOnce) {
            page->OnFirstShow();
            newInfo->shownOnce = true;
        }
        CreateMenuBar();
        page->SetInitialFocus();
        SetActivePage(page);
        UpdateButtons();
        if (!oldInfo || oldInfo->window != newInfo->window) {
            m_pageArea->Add(newInfo->window, 1, wxEXPAND | wxALL, 5);
            newInfo->window->TransferDataToWindow();
            newInfo->window->Show();
            m_pageArea->Layout();
            page->OnShow();
        }
        if (newInfo->notebook && newInfo->notebookPage >= 0) {
            newInfo->notebook->Show();
            newInfo->notebook->SetSelection(newInfo->notebookPage);
        }
    }
    UpdateControls();
    m_busy = false;
    return true;
}

void CStandAloneWizard::ShowHelpTopic(const wxString& topic)
{
    CSleevixApp::GetInstance()->ShowHelp(topic);
}

void CStandAloneWizard::UpdateControls()
{
    if (const tovu::P<CWizardPageInfo> info = GetPageInfo(GetCurrentPageIndex()))
        info->page->UpdateControls();
}

void CStandAloneWizard::UpdateButtons()
{
    const tovu::P<CWizardPageInfo> current = GetPageInfo(GetCurrentPageIndex());
    if (!current)
        return;
    const int next = GetNextEnabledPage();
    const int previous = GetPreviousEnabledPage();
    const bool appeared =
        (!m_next->IsShown() && next >= 0) || (!m_back->IsShown() && previous >= 0);
    m_next->Show(next >= 0);
    m_back->Show(previous >= 0);
    if (appeared)
        m_buttonPanel->Layout();
    const tovu::P<CWizardPageInfo> nextInfo = GetPageInfo(next);
    const tovu::P<CWizardPageInfo> previousInfo = GetPageInfo(previous);
    m_next->SetToolTip(nextInfo ? nextInfo->title : wxString());
    m_back->SetToolTip(previousInfo ? previousInfo->title : wxString());
    m_next->SetLabel(LocalText("slx.CFrameWizard.Next", "&Next >>"));
    m_back->SetLabel(LocalText("slx.CFrameWizard.Prev", "<< &Back"));
    if (auto* hint = dynamic_cast<wxStaticText*>(current->page->GetHintLabel())) {
        hint->SetLabel(current->hint);
        hint->Wrap(hint->GetSize().x);
        hint->GetParent()->Layout();
    }
}

void CStandAloneWizard::CreatePages()
{
    if (const tovu::P<CWizardPageInfo> info = GetPageInfo(GetCurrentPageIndex()))
        info->page->OnHide();
    RemoveAllPages();
    if (m_whatNext)
        AddPage(m_whatNext, m_whatNext, nullptr, -1,
                LocalText("slx.CWindowWizard.WhatNext", "What next?"),
                LocalText("slx.CWindowWizard.WhatNextHint",
                          "Please choose how you want to continue your work. You can start a new "
                          "design, save the current one or load an existing one from a file."));
}

void CStandAloneWizard::UpdateTitle()
{
    if (!m_frame)
        return;
    const CProject& project = *GetProject();
    wxString name = project.GetFileName();
    if (name.empty())
        name = LocalText("slx.CFrameWizard.unnamed", "unnamed");
    if (project.modified)
        name += LocalText("slx.CFrameWizard.ChangedSign", " *");
    wxString title = LocalText("slx.CFrameWizard.FrameLabel", "%APPNAME% [%PROJECTFILE%]");
    // The project's name is put in last, so that it is never searched for placeholders.
    title.Replace("%APPNAME%", wxTheApp ? wxTheApp->GetAppName() : wxString());
    title.Replace("%PROJECTFILE%", name);
    m_frame->SetTitle(title);
}

void CStandAloneWizard::CreateMenuBar() {}

void CStandAloneWizard::AddAccelerators(std::vector<wxAcceleratorEntry>&) {}

void CStandAloneWizard::SetActivePage(CWizardPage* page)
{
    if (m_frame)
        m_frame->SetActivePage(page);
}

void CStandAloneWizard::OnNext(wxCommandEvent&)
{
    SetPage(GetNextEnabledPage(), false);
}

void CStandAloneWizard::OnBack(wxCommandEvent&)
{
    SetPage(GetPreviousEnabledPage(), false);
}

void CStandAloneWizard::OnQuit(wxCommandEvent&)
{
    Quit();
}

void CStandAloneWizard::OnHelp(wxCommandEvent&)
{
    ShowHelp();
}

} // namespace slx
