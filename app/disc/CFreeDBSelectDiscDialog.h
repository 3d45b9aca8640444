// The dialog in which the user picks one of several disc-information matches.
#pragma once

#include "app/disc/CFreeDBDiscDesc.h"

#include "framework/core/IEnum.h"
#include "framework/core/P.h"

#include <wx/dialog.h>

#include <vector>

class wxListCtrl;
class wxListEvent;
class wxStaticText;

namespace slx {

class CWizard;

/// Loads the resource dialog "FreeDBSelectDiscDialog". Its OK button, Return on a row and a
/// double-click on a row choose; ending it any other way chooses nothing.
class CFreeDBSelectDiscDialog : public wxDialog
{
public:
    /// `wizard` (may be null) shows the help. Throws CWXError when the resource or one of its
    /// controls is missing.
    CFreeDBSelectDiscDialog(CWizard* wizard, wxWindow* parent);

    /// Lists `matches` (CFreeDBDiscDesc elements) with the first selected and shows the dialog
    /// modally; the selected match when it ends with OK, else null.
    tovu::P<freedb::CFreeDBDiscDesc> ChooseDisc(const tovu::P<tovu::IEnum>& matches, bool exact);

private:
    void FillList();
    void OnOk(wxCommandEvent& event);
    void OnActivated(wxListEvent& event);
    void OnHelp(wxCommandEvent& event);

    CWizard* m_wizard;
    wxStaticText* m_text = nullptr;
    wxListCtrl* m_list = nullptr;
    std::vector<tovu::P<freedb::CFreeDBDiscDesc>> m_matches;
};

} // namespace slx
