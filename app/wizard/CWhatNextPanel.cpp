/*
 * Shows the closing menu of the page flow and turns its commands into calls on the owning wizard.
 * The constructor loads the panel and puts a CPrettyMenu into its holder window; EnterPage fills
 * that menu on each visit. A chosen command comes back through the event table to a handler, which
 * passes it to GetOwner().
 */
#include "app/wizard/CWhatNextPanel.h"

#include "app/wizard/flow/CWizard.h"
#include "app/wizard/flow/CommandIds.h"
#include "app/core/LocalText.h"

#include "app/core/CSkinManager.h"
#include "app/core/CWXError.h"
#include "app/editor/controls/CPrettyMenu.h"

#include <wx/sizer.h>
#include <wx/xrc/xmlres.h>

namespace slx {

// EnterPage lists no entry for kCommandExit; OnQuit answers that command when it is sent from
// elsewhere.
wxBEGIN_EVENT_TABLE(CWhatNextPanel, CWizardPage)
    EVT_MENU(kCommandSave, CWhatNextPanel::OnSave)
    EVT_MENU(kCommandNewProject, CWhatNextPanel::OnNew)
    EVT_MENU(kCommandOpen, CWhatNextPanel::OnOpen)
    EVT_MENU(kCommandExit, CWhatNextPanel::OnQuit)
wxEND_EVENT_TABLE()

CWhatNextPanel::CWhatNextPanel(wxWindow* parent)
{
    // LoadPanel creates the window of this default-constructed object, so it must succeed before
    // FindWindow can search the children.
    if (!wxXmlResource::Get()->LoadPanel(this, parent, "WhatNextPanel"))
        throw wxutil::CWXError("The resource panel \"WhatNextPanel\" cannot be loaded.");
    wxWindow* holder = FindWindow("PrettyMenuPanel");
    if (!holder)
        throw wxutil::CWXError(
            "The resource panel \"WhatNextPanel\" has no window \"PrettyMenuPanel\".");
    m_menu = new CPrettyMenu(holder, "PrettyMenu");
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_menu, 1, wxEXPAND);
    // The holder owns the sizer from here on; proportion 1 with wxEXPAND lets the menu fill it
    // both ways.
    holder->SetSizer(sizer);
}

void CWhatNextPanel::EnterPage(CProject*)
{
    // Without clearing, a second visit would show six entries instead of three.
    m_menu->Clear();
    m_menu->AddItem(
        LocalText("slx.CWhatNextPanel.SaveTitle", "Save project"),
        LocalText("slx.CWhatNextPanel.SaveSubTitle", "Save your current project to a file"),
        CSkinManager::GetInstance()->GetPicture("24x24_Save.png"), kCommandSave);
    m_menu->AddItem(
        LocalText("slx.CWhatNextPanel.NewTitle", "New project"),
        LocalText("slx.CWhatNextPanel.NewSubTitle", "Start a new project from the beginning"),
        CSkinManager::GetInstance()->GetPicture("24x24_Save As.png"), kCommandNewProject);
    m_menu->AddItem(
        LocalText("slx.CWhatNextPanel.LoadTitle", "Load project"),
        LocalText("slx.CWhatNextPanel.LoadSubTitle", "Load an existing project from a file"),
        CSkinManager::GetInstance()->GetPicture("24x24_Open.png"), kCommandOpen);
    m_menu->Refresh();
}

wxString CWhatNextPanel::GetHelpTopic()
{
    return "slx_what_next";
}

wxWindow* CWhatNextPanel::GetHintLabel()
{
    return nullptr;
}

void CWhatNextPanel::CreateToolBarItems(wxToolBar*) {}

void CWhatNextPanel::OnSave(wxCommandEvent&)
{
    // With a null owner the command is dropped; the result of SaveProject is not used here.
    if (CWizard* owner = GetOwner())
        owner->SaveProject();
}

void CWhatNextPanel::OnNew(wxCommandEvent&)
{
    if (CWizard* owner = GetOwner())
        owner->NewProject();
}

void CWhatNextPanel::OnOpen(wxCommandEvent&)
{
    if (CWizard* owner = GetOwner())
        owner->OpenProject();
}

void CWhatNextPanel::OnQuit(wxCommandEvent&)
{
    if (CWizard* owner = GetOwner())
        owner->Quit();
}

} // namespace slx
