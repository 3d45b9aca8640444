// The settings of the automatic information checks: the address asked, whether the checks run
// by themselves and how many days lie between two, with what the last answer said.
#pragma once

#include "app/wizard/inet/CProductIdentity.h"

#include <wx/dialog.h>

class wxCheckBox;
class wxSpinCtrl;
class wxTextCtrl;

namespace tinet {

/// Reads the settings of the identity's keys when made; OK writes them to the user key.
class CInfoCheckSettingsDialog : public wxDialog
{
public:
    static constexpr int kMaxIntervalDays = 365;

    /// Raises the settings store's errors.
    CInfoCheckSettingsDialog(wxWindow* parent, const CProductIdentity& identity);

    wxTextCtrl* GetAddressCtrl() const { return m_address; }
    wxCheckBox* GetAutoCheckCtrl() const { return m_autoCheck; }
    wxSpinCtrl* GetIntervalCtrl() const { return m_interval; }
    /// The text about the last answer.
    wxString GetLastAnswerText() const;

private:
    void OnOk(wxCommandEvent& event);

    CProductIdentity m_identity;
    wxTextCtrl* m_address = nullptr;
    wxCheckBox* m_autoCheck = nullptr;
    wxSpinCtrl* m_interval = nullptr;
    wxWindow* m_lastAnswer = nullptr;
};

} // namespace tinet
