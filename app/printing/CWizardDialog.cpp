/*
 * Runs a modal wizard: a header, one page at a time and a row of buttons. CreateControls has to
 * come before Run, since Run measures and fills the page area it makes. Page changes go through
 * SetPage, which asks the pages for consent, tells the old and new page, swaps them in the sizer
 * and refreshes the buttons. Next and Back look for the nearest enabled page each time, so choices
 * on one page can switch later ones on or off. Run returns true only when the wizard was finished.
 */
#include "app/printing/CWizardDialog.h"

#include "app/core/CSkinManager.h"
#include "app/core/CWXError.h"
#include "app/core/SkinSubtitle.h"
#include "app/wizard/flow/CWizard.h"
#include "app/wizard/flow/CWizardPage.h"
#include "app/core/LocalText.h"

#include <wx/accel.h>
#include <wx/button.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/xrc/xmlres.h>

namespace slx {

namespace {

/// Pixels around the current page inside the page area.
constexpr int kPageBorder = 5;

wxString NextLabel()
{
    return LocalText("slx.CWizardDialog.Next", "&Next >>");
}

wxString FinishLabel()
{
    return LocalText("slx.CWizardDialog.Finish", "&Finish");
}

// Throws when the resource is missing, so callers can use the result without a null test.
wxPanel* loadPanel(wxWindow* parent, const char* name)
{
    wxPanel* panel = wxXmlResource::Get()->LoadPanel(parent, name);
    if (!panel)
        throw wxutil::CWXError(
            wxString::Format("The resource panel \"%s\" cannot be loaded.", name));
    return panel;
}

wxButton* findButton(wxWindow& panel, const char* name)
{
    // The cast gives null both for a missing window and for one that is not a button, so either
    // case throws.
    auto* button = dynamic_cast<wxButton*>(panel.FindWindow(name));
    if (!button)
        throw wxutil::CWXError(wxString::Format("The resource panel \"%s\" has no button \"%s\".",
                                                panel.GetName(), name));
    return button;
}

} // namespace

wxBEGIN_EVENT_TABLE(CWizardDialog, wxDialog)
    EVT_CLOSE(CWizardDialog::OnClose)
wxEND_EVENT_TABLE()

CWizardDialog::CWizardDialog(const wxSize& size, const wxString& title, CWizard* helpProvider,
                             const wxString& name)
    : wxDialog(nullptr, wxID_ANY, title, wxDefaultPosition, size, wxDEFAULT_DIALOG_STYLE, name),
      m_helpProvider(helpProvider)
{}

// The hubs are released while their buttons still exist, because the base class deletes the child
// windows only after this body.
CWizardDialog::~CWizardDialog()
{
    m_helpHub = nullptr;
    m_quitHub = nullptr;
    m_backHub = nullptr;
    m_nextHub = nullptr;
    m_pages.clear();
}

bool CWizardDialog::ProcessEvent(wxEvent& event)
{
    return wxDialog::ProcessEvent(event);
}

void CWizardDialog::CreateControls()
{
    // Three rows in one column: header, page area, buttons. Only the middle row, index 1, grows
    // with the dialog.
    auto* outer = new wxFlexGridSizer(3, 1, 0, 0);
    outer->AddGrowableCol(0);
    outer->AddGrowableRow(1);
    m_pageSizer = new wxBoxSizer(wxHORIZONTAL);

    wxPanel* header = loadPanel(this, "WizardDialogHeaderPanel");
    if (auto* image = dynamic_cast<wxStaticBitmap*>(FindWindow("HeaderImage"))) {
        // The header picture is optional: without the image control or the bitmap the panel stays
        // as its resource defines it.
        if (const wxBitmap* bitmap = CSkinManager::GetInstance()->GetBitmap("PopupTitle.png")) {
            image->SetBitmap(WithSkinSubtitle(*bitmap, "PopupTitle.png"));
            image->SetSize(bitmap->GetSize());
            // The picture runs wider than any dialog and is cut at the right; it sets no width.
            header->SetMinSize(wxSize(0, bitmap->GetHeight()));
        }
    }
    outer->Add(header, 0, wxEXPAND);

    auto* middle = new wxBoxSizer(wxHORIZONTAL);
    // Expanding, so that the page fills the room a larger dialog leaves.
    outer->Add(middle, 0, wxEXPAND);
    // Called before the page area is added, so extra controls put into this sizer stand to the
    // left of the page.
    AddExtraControls(middle);
    middle->Add(m_pageSizer, 1, wxEXPAND | wxALL, 5);

    wxPanel* buttons = loadPanel(this, "WizardDialogPanel");
    outer->Add(buttons, 0, wxEXPAND);
    m_next = findButton(*buttons, "NextButton");
    m_back = findButton(*buttons, "PrevButton");
    m_quit = findButton(*buttons, "QuitButton");
    m_help = findButton(*buttons, "HelpButton");
    m_nextHub = CButtonEventHub::Create(m_next, &CWizardDialog::OnNextButton, this);
    m_backHub = CButtonEventHub::Create(m_back, &CWizardDialog::OnBackButton, this);
    m_quitHub = CButtonEventHub::Create(m_quit, &CWizardDialog::OnQuitButton, this);
    m_helpHub = CButtonEventHub::Create(m_help, &CWizardDialog::OnHelpButton, this);
    // F1 arrives as a menu command of the Help button's id, which no button click handles.
    Bind(wxEVT_MENU, &CWizardDialog::OnHelpButton, this, m_help->GetId());

    SetSizer(outer, true);
}

// Sets up the keyboard, shows the first page and blocks until the dialog ends. False covers Quit,
// closing the window and a wizard without pages.
bool CWizardDialog::Run()
{
    // Without a page there is nothing to show or finish.
    if (m_pages.empty())
        return false;
    wxAcceleratorEntry help(wxACCEL_NORMAL, WXK_F1, m_help ? m_help->GetId() : wxID_HELP);
    SetAcceleratorTable(wxAcceleratorTable(1, &help));
    // Escape then acts as a click on Quit.
    if (m_quit)
        SetEscapeId(m_quit->GetId());
    if (m_next) {
        FitNextButton();
        // Return in a page's fields goes on, as in every wizard; Finish on the last page.
        m_next->SetDefault();
    }
    // The dialog is not shown yet, so SetPage leaves out its own GrowToFit and the call below
    // sizes it once.
    SetPage(0);
    GrowToFit();
    return ShowModal() == wxID_OK;
}

// Only ever enlarges the dialog, and each direction by itself, so a size that already has room is
// kept.
void CWizardDialog::GrowToFit()
{
    // The page area holds the largest page, not only the current one: the dialog keeps its
    // size, and its buttons their places, from page to page.
    wxSize largest = m_pageSizer->GetMinSize();
    for (CWizardPage* page : m_pages)
        largest.IncTo(page->GetBestSize() + wxSize(2 * kPageBorder, 2 * kPageBorder));
    m_pageSizer->SetMinSize(largest);
    // wxWidgets caches the best size, which would otherwise still be the one from before the new
    // minimum.
    InvalidateBestSize();
    const wxSize best = GetBestSize();
    const wxSize size = GetSize();
    if (best.x > size.x || best.y > size.y) {
        SetSize(std::max(size.x, best.x), std::max(size.y, best.y));
        Layout();
    }
}

CWizardPage* CWizardDialog::GetCurrentPage() const
{
    if (m_current < 0 || m_current >= static_cast<int>(m_pages.size()))
        return nullptr;
    return m_pages[m_current];
}

// An index of -1 is allowed and means no page. False means that the index is out of range or a
// page refused; the current page then stays untouched. Asking for the current page succeeds at
// once, without any page being asked or told.
bool CWizardDialog::SetPage(int index)
{
    if (index == m_current)
        return true;
    if (index < -1 || index >= static_cast<int>(m_pages.size()))
        return false;
    CWizardPage* oldPage = GetCurrentPage();
    if (!CanChangePage(m_current, index))
        return false;
    // The old page is told while m_current still names it, so code that runs here and asks for the
    // current page gets the one being left.
    if (oldPage) {
        oldPage->LeaveDialogPage(this);
        oldPage->OnHide();
        OnPageLeft(m_current);
    }
    m_current = index;
    CWizardPage* newPage = GetCurrentPage();
    if (newPage) {
        // Entering comes before showing, so the page can prepare its contents unseen.
        newPage->EnterDialogPage(this);
        newPage->UpdateControls();
        OnPageEntered(index);
    }
    // Needs the new m_current, from which it searches backwards.
    UpdateBackButton();
    if (oldPage) {
        oldPage->Hide();
        // Hiding alone would leave the old page in the sizer, next to the page added below.
        m_pageSizer->Detach(oldPage);
        m_pageSizer->Layout();
    }
    OnPageChanged(index);
    if (newPage) {
        m_pageSizer->Add(newPage, 1, wxEXPAND | wxALL, kPageBorder);
        // The controls get their values before the page becomes visible.
        newPage->TransferDataToWindow();
        newPage->Show();
        m_pageSizer->Layout();
        // Pages made since (the measures of new items) may need more room.
        if (IsShown())
            GrowToFit();
        // Once shown: the control that had the keyboard went with the page left, and GTK
        // gives a hidden control none.
        newPage->FocusPage();
    }
    // Comes last, because entering the page may have changed which pages are enabled, and with it
    // whether Next reads Finish.
    UpdateButtons();
    return true;
}

bool CWizardDialog::IsAtEnd()
{
    // Disabled pages at the end do not count: with pages 0 to 3 and page 3 disabled, page 2 is the
    // end.
    return GetNextEnabledPage() == -1 && m_pages.size() >= 2;
}

void CWizardDialog::GoNext()
{
    if (IsAtEnd())
        EndWizard(false);
    else
        SetPage(GetNextEnabledPage());
}

void CWizardDialog::EndWizard(bool cancel)
{
    // Cancelling skips the leaving calls, so the current page is not told to take over its input.
    if (cancel) {
        EndModal(wxID_CANCEL);
        return;
    }
    // The last page is never left through SetPage, so it gets the same leaving calls here, before
    // the dialog closes.
    if (CWizardPage* page = GetCurrentPage()) {
        page->LeaveDialogPage(this);
        page->OnHide();
        OnPageLeft(m_current);
    }
    EndModal(wxID_OK);
}

void CWizardDialog::OnPageEntered(int) {}

void CWizardDialog::OnPageLeft(int) {}

void CWizardDialog::OnPageChanged(int) {}

void CWizardDialog::AddExtraControls(wxSizer*) {}

void CWizardDialog::UpdateButtons()
{
    // Without a current page the labels stay as they are.
    if (!GetCurrentPage() || !m_next || !m_back)
        return;
    m_next->SetLabel(IsAtEnd() ? FinishLabel() : NextLabel());
    m_back->SetLabel(LocalText("slx.CWizardDialog.Prev", "<< &Back"));
}

void CWizardDialog::FitNextButton()
{
    // One width for both labels: nothing moves when Next turns into Finish.
    int width = 0;
    // The loop ends with the Next label on the button; UpdateButtons sets the right one when a
    // page is shown.
    for (const wxString& label : {FinishLabel(), NextLabel()}) {
        m_next->SetLabel(label);
        // The cached best size belongs to the previous label and has to be dropped before
        // measuring.
        m_next->InvalidateBestSize();
        width = std::max(width, m_next->GetBestSize().x);
    }
    m_next->SetMinSize(wxSize(width, -1));
}

bool CWizardDialog::IsPageEnabled(int index)
{
    if (index < 0 || index >= static_cast<int>(m_pages.size()))
        return false;
    return m_pages[index]->IsPageEnabled();
}

int CWizardDialog::GetNextEnabledPage()
{
    // From page 1 with page 2 disabled and page 3 enabled the result is 3; -1 when no enabled page
    // follows.
    for (int index = m_current + 1; index < static_cast<int>(m_pages.size()); ++index) {
        if (IsPageEnabled(index))
            return index;
    }
    return -1;
}

int CWizardDialog::GetPreviousEnabledPage()
{
    // The mirror of the search above: it starts just before the current page and gives -1 when no
    // enabled page precedes it.
    for (int index = m_current - 1; index >= 0; --index) {
        if (IsPageEnabled(index))
            return index;
    }
    return -1;
}

bool CWizardDialog::CanChangePage(int from, int to)
{
    // With no page to leave, the first page is entered without being asked.
    if (from < 0)
        return true;
    // The page being left is asked first, and its refusal spares the other page the question.
    if (!m_pages[from]->CanLeavePage(nullptr, from, to))
        return false;
    // Going to no page needs only the consent of the page being left.
    return to < 0 || m_pages[to]->CanEnterPage(nullptr, from, to);
}

void CWizardDialog::UpdateBackButton()
{
    // Disabled on the first enabled page, even when disabled ones lie before it.
    if (m_back)
        m_back->Enable(GetPreviousEnabledPage() != -1);
}

void CWizardDialog::OnNextButton(wxCommandEvent&)
{
    GoNext();
}

void CWizardDialog::OnBackButton(wxCommandEvent&)
{
    const int previous = GetPreviousEnabledPage();
    // The button's state dates from the last page change, so the target is looked up again and may
    // be missing.
    if (previous >= 0)
        SetPage(previous);
}

void CWizardDialog::OnQuitButton(wxCommandEvent&)
{
    EndModal(wxID_CANCEL);
}

void CWizardDialog::OnHelpButton(wxCommandEvent&)
{
    CWizardPage* page = GetCurrentPage();
    // The topic comes from the page on show, so Help and F1 follow the wizard's progress; without
    // a help provider both do nothing.
    if (page && m_helpProvider)
        m_helpProvider->ShowHelpTopic(page->GetHelpTopic());
}

void CWizardDialog::OnClose(wxCloseEvent&)
{
    // Closing the window ends the modal loop with the same result as Quit, so Run returns false.
    EndModal(wxID_CANCEL);
}

} // namespace slx
