/*
 * Shows disc matches in a list and returns the one the user picks. The constructor loads the
 * dialog from its resource and binds the events; ChooseDisc then copies the enumeration into
 * m_matches, fills the list and runs the modal loop. The handlers do not pass the choice on
 * themselves: they leave it as the list's selection and end the loop with wxID_OK, after which
 * ChooseDisc reads the selection. Each row carries its index in m_matches, which leads back to the
 * match.
 */
#include "app/disc/CFreeDBSelectDiscDialog.h"

#include "app/core/LocalText.h"
#include "app/core/ResourceControls.h"

#include "app/wizard/flow/CWizard.h"

#include "app/core/CWXError.h"
#include "app/core/ToolkitText.h"

#include "framework/core/Cast.h"

#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/msgdlg.h>
#include <wx/stattext.h>
#include <wx/xrc/xmlres.h>

namespace slx {

namespace {

// Ties the control lookup to this dialog's resource name, so callers give just the control's name
// and type.
template <class T>
T* selectDiscControl(wxWindow& dialog, const char* name)
{
    return FindResourceControl<T>(dialog, "dialog", "FreeDBSelectDiscDialog", name);
}

} // namespace

CFreeDBSelectDiscDialog::CFreeDBSelectDiscDialog(CWizard* wizard, wxWindow* parent)
    : m_wizard(wizard)
{
    // The base was default-constructed, and LoadDialog creates the window and its controls in this
    // object. The lookups below therefore have to come after it.
    if (!wxXmlResource::Get()->LoadDialog(this, parent, "FreeDBSelectDiscDialog"))
        throw wxutil::CWXError("The resource dialog \"FreeDBSelectDiscDialog\" cannot be loaded.");
    m_list = selectDiscControl<wxListCtrl>(*this, "DiscsListctrl");
    m_text = selectDiscControl<wxStaticText>(*this, "TextLabel");
    m_list->InsertColumn(0, LocalText("slx.CFreeDBSelectDiscDialog.Title", "Title"),
                         wxLIST_FORMAT_LEFT, 250);
    m_list->InsertColumn(1, LocalText("slx.CFreeDBSelectDiscDialog.Category", "Category"),
                         wxLIST_FORMAT_LEFT, 150);
    selectDiscControl<wxButton>(*this, "OkButton")
        ->Bind(wxEVT_BUTTON, &CFreeDBSelectDiscDialog::OnOk, this);
    selectDiscControl<wxButton>(*this, "HelpButton")
        ->Bind(wxEVT_BUTTON, &CFreeDBSelectDiscDialog::OnHelp, this);
    // The list takes Return for itself: Return and a double-click on a row choose it.
    m_list->Bind(wxEVT_LIST_ITEM_ACTIVATED, &CFreeDBSelectDiscDialog::OnActivated, this);
}

tovu::P<freedb::CFreeDBDiscDesc> CFreeDBSelectDiscDialog::ChooseDisc(
    const tovu::P<tovu::IEnum>& matches, bool exact)
{
    // A null enumeration gives an empty list, and elements of another type are passed over.
    // Holding the matches in m_matches keeps them available after the enumeration has moved on.
    while (matches && matches->hasMoreElements()) {
        tovu::P<tovu::IBase> element;
        matches->nextElement(element);
        if (freedb::CFreeDBDiscDesc* match = tovu::cast<freedb::CFreeDBDiscDesc>(element.get()))
            m_matches.push_back(tovu::P<freedb::CFreeDBDiscDesc>(match));
    }
    FillList();
    // The third argument is the mask of states to change, so it must name both bits too. With the
    // first row selected and focused, OK and the arrow keys work at once.
    if (m_list->GetItemCount() > 0)
        m_list->SetItemState(0, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                             wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    m_text->SetLabel(
        exact
            ? LocalText("slx.CFreeDB.FreeDBMultipleMatches",
                        "More than one match for your CD was found in the internet database.\n"
                        "Please select your CD from the following list and click on 'OK'. If none "
                        "of the CDs matches yours click on 'Cancel'.")
            : LocalText("slx.CFreeDB.FreeDBFuzzyMatches",
                        "No exact matches for your CD could be found in the internet database. "
                        "However, there were some close matches that might fit your CD.\n\n"
                        "Please select your CD from the following list and click on 'OK'. If none "
                        "of the CDs matches yours click on 'Cancel'."));
    // Wrapping changes the height of the text, so it must come before Fit; the dialog is centred
    // last, once its size is settled. The list's minimum width keeps the long sentences from
    // stretching the dialog.
    m_text->Wrap(m_list->GetMinSize().x);
    GetSizer()->Fit(this);
    Layout();
    Centre(wxBOTH);
    if (ShowModal() != wxID_OK)
        return {};
    // Starting from -1 searches from the first row; the result is -1 when nothing is selected.
    const long row = m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    if (row < 0)
        return {};
    // The match is found through the row's data, not its position. An index outside m_matches
    // yields null, the same as a cancelled dialog.
    const wxUIntPtr index = m_list->GetItemData(row);
    return index < m_matches.size() ? m_matches[index] : tovu::P<freedb::CFreeDBDiscDesc>();
}

void CFreeDBSelectDiscDialog::FillList()
{
    m_list->DeleteAllItems();
    for (size_t i = 0; i < m_matches.size(); ++i) {
        const long row =
            m_list->InsertItem(static_cast<long>(i), wxutil::ToWx(m_matches[i]->getTitle()));
        m_list->SetItem(row, 1, wxutil::ToWx(m_matches[i]->getCategory()));
        // ChooseDisc reads this index back, so it must be set for each row.
        m_list->SetItemData(row, static_cast<long>(i));
    }
}

// With nothing selected the dialog stays open: the user gets a message and the list gets the focus
// back.
void CFreeDBSelectDiscDialog::OnOk(wxCommandEvent&)
{
    if (m_list->GetSelectedItemCount() > 0) {
        EndModal(wxID_OK);
        return;
    }
    wxMessageBox(LocalText("slx.CFreeDBSelectDiscDialog.PleaseChooseADisc",
                           "Please choose one disc from the list"),
                 LocalText("slx.CStandAloneWizard.Information", "Information"), wxOK | wxCENTRE,
                 this);
    m_list->SetFocus();
}

void CFreeDBSelectDiscDialog::OnActivated(wxListEvent& event)
{
    // The index can be -1 when the event belongs to no row.
    const long row = event.GetIndex();
    if (row < 0 || row >= m_list->GetItemCount())
        return;
    // ChooseDisc looks at the selection after the loop has ended, so the activated row must be
    // selected before EndModal.
    m_list->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    EndModal(wxID_OK);
}

void CFreeDBSelectDiscDialog::OnHelp(wxCommandEvent&)
{
    // Without a wizard the help button does nothing.
    if (m_wizard)
        m_wizard->ShowHelpTopic("slx_freedb_select_disc");
}

} // namespace slx
