// A modal dialog that leads through an ordered list of pages with Back, Next (Finish), Quit
// and Help buttons below a header picture.
#pragma once

#include "app/core/CCommandEventHubs.h"

#include "framework/core/P.h"

#include <wx/dialog.h>

#include <vector>

class wxBoxSizer;
class wxButton;
class wxSizer;

namespace slx {

class CWizard;
class CWizardPage;

/// The derived dialog creates the pages as its children, fills the page list and calls
/// CreateControls from its own constructor. A page takes part in Next/Back only while it is
/// enabled; pages are asked with a null project.
class CWizardDialog : public wxDialog
{
public:
    /// `helpProvider` shows the help topics and may be null.
    CWizardDialog(const wxSize& size, const wxString& title, CWizard* helpProvider,
                  const wxString& name);
    ~CWizardDialog() override;

    /// Shows the dialog modally from the first page; true when the user finished it.
    bool Run();
    /// False when a page vetoed the change.
    bool SetPage(int index);
    void GoNext();
    /// Ends the modal loop; finishing leaves the current page first.
    void EndWizard(bool cancel);

    int GetCurrentPageIndex() const { return m_current; }
    CWizardPage* GetCurrentPage() const;
    const std::vector<CWizardPage*>& GetPages() const { return m_pages; }
    wxButton* GetNextButton() const { return m_next; }
    wxButton* GetBackButton() const { return m_back; }
    wxButton* GetQuitButton() const { return m_quit; }
    wxButton* GetHelpButton() const { return m_help; }

    bool ProcessEvent(wxEvent& event) override;

protected:
    virtual void OnPageEntered(int index);
    virtual void OnPageLeft(int index);
    /// Sets the labels of the Next and Back buttons.
    virtual void UpdateButtons();
    /// Builds the layout and binds the buttons.
    virtual void CreateControls();
    virtual bool IsPageEnabled(int index);
    /// -1 when there is none.
    virtual int GetNextEnabledPage();
    virtual int GetPreviousEnabledPage();
    /// Asks the page left, then the page entered.
    virtual bool CanChangePage(int from, int to);
    virtual void UpdateBackButton();
    /// Controls that stand left of the page area.
    virtual void AddExtraControls(wxSizer* sizer);
    /// After the new page was entered, before it is shown.
    virtual void OnPageChanged(int index);

    void OnNextButton(wxCommandEvent& event);
    void OnBackButton(wxCommandEvent& event);
    void OnQuitButton(wxCommandEvent& event);
    void OnHelpButton(wxCommandEvent& event);

    /// Non-owning: the pages are child windows of the dialog.
    std::vector<CWizardPage*> m_pages;

private:
    /// Widens and heightens the dialog where its largest page needs more than it has (GTK's
    /// fonts, a longer language, a page with more rows); it never shrinks.
    void GrowToFit();
    /// Gives the Next button the width of the wider of its labels, Next and Finish.
    void FitNextButton();
    void OnClose(wxCloseEvent& event);
    /// True when Next would finish: no enabled page follows and there are two pages or more.
    bool IsAtEnd();

    int m_current = -1;
    CWizard* m_helpProvider;
    wxBoxSizer* m_pageSizer = nullptr;
    wxButton* m_next = nullptr;
    wxButton* m_back = nullptr;
    wxButton* m_quit = nullptr;
    wxButton* m_help = nullptr;
    tovu::P<CButtonEventHub> m_nextHub;
    tovu::P<CButtonEventHub> m_backHub;
    tovu::P<CButtonEventHub> m_quitHub;
    tovu::P<CButtonEventHub> m_helpHub;

    wxDECLARE_EVENT_TABLE();
};

} // namespace slx
