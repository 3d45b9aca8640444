// The last page of the main window: save the project, start a new one or load one.
#pragma once

#include "app/wizard/flow/CWizardPage.h"

namespace slx {

class CPrettyMenu;

/// Loaded from the resource panel "WhatNextPanel"; its menu fills the child
/// "PrettyMenuPanel". Throws wxutil::CWXError when the resource is missing.
class CWhatNextPanel : public CWizardPage
{
public:
    explicit CWhatNextPanel(wxWindow* parent);

    /// Lists the three choices anew.
    void EnterPage(CProject* project) override;
    wxString GetHelpTopic() override;
    /// None: the page has no hint label.
    wxWindow* GetHintLabel() override;
    void CreateToolBarItems(wxToolBar* toolBar) override;

    CPrettyMenu* GetMenu() const { return m_menu; }

private:
    void OnSave(wxCommandEvent& event);
    void OnNew(wxCommandEvent& event);
    void OnOpen(wxCommandEvent& event);
    void OnQuit(wxCommandEvent& event);

    CPrettyMenu* m_menu = nullptr;

    wxDECLARE_EVENT_TABLE();
};

} // namespace slx
