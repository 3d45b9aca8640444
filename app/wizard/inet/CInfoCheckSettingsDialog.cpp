/*
 * Lets the user edit the address, the switch and the interval of the information check, and shows
 * what the last answer said. The constructor fills the controls from CInetSettings once; OnOk
 * checks the address, writes the three values back and closes the dialog only when that succeeded.
 * Reads fall back to the machine key but writes go to the user key, so pressing OK turns machine
 * values on display into the user's own.
 */
#include "app/wizard/inet/CInfoCheckSettingsDialog.h"

#include "app/core/ErrorReporting.h"
#include "app/core/LocalText.h"
#include "app/core/ToolkitText.h"
#include "app/core/TextPlaceholders.h"
#include "app/wizard/inet/CInetSettings.h"
#include "app/wizard/inet/CInfoCheck.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/datetime.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

namespace tinet {

namespace {

using slx::LocalText;

constexpr int kBorder = 8;

bool isCheckAddress(const wxString& address)
{
    // The checks speak plain HTTP only.
    return address.empty() || address.Lower().StartsWith("http://");
}

// The time of the last answer decides: without one, a stored version or news is not shown.
// Otherwise the date comes first, in local time, followed by version and news on lines of their
// own where they are not empty.
wxString lastAnswerText(const CInetSettings& settings)
{
    const int64_t last = settings.GetInt64(CInetSettings::kLastCheck, 0);
    if (last <= 0)
        return LocalText("tinet.InfoCheck.NoAnswer", "No check has been answered yet.");
    wxString text = slx::FormatPlaceholder(
        LocalText("tinet.InfoCheck.LastAnswer", "Last answer: %DATE%"), "DATE",
        wxDateTime(static_cast<time_t>(last)).Format("%Y-%m-%d %H:%M"));
    const wxString version =
        wxutil::ToWx(settings.GetString(CInetSettings::kLatestVersion, tovu::String()));
    if (!version.empty()) {
        text += "\n"
            + slx::FormatPlaceholder(
                    LocalText("tinet.InfoCheck.NewestVersion", "Newest version: %VERSION%"),
                    "VERSION", version);
    }
    const wxString news = wxutil::ToWx(settings.GetString(CInetSettings::kNews, tovu::String()));
    if (!news.empty())
        text += "\n" + news;
    return text;
}

} // namespace

CInfoCheckSettingsDialog::CInfoCheckSettingsDialog(wxWindow* parent,
                                                   const CProductIdentity& identity)
    : wxDialog(parent, wxID_ANY,
               LocalText("tinet.InfoCheck.SettingsTitle", "Information Check Settings")),
      m_identity(identity)
{
    const tovu::P<CInetSettings> settings =
        CInetSettings::Create(identity.machineKey, identity.userKey);

    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(
        new wxStaticText(this, wxID_ANY,
                         LocalText("tinet.InfoCheck.Address", "Address of the information check:")),
        0, wxLEFT | wxRIGHT | wxTOP, 2 * kBorder);
    m_address = new wxTextCtrl(
        this, wxID_ANY,
        wxutil::ToWx(settings->GetString(CInetSettings::kCheckAddress, tovu::String())),
        wxDefaultPosition, wxSize(380, -1));
    column->Add(m_address, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 2 * kBorder);

    m_autoCheck = new wxCheckBox(
        this, wxID_ANY, LocalText("tinet.InfoCheck.AutoCheck", "Check for news automatically"));
    // The default of 1 has to match the one in StartAllAuto, or the box would show something other
    // than what happens while nothing is stored.
    m_autoCheck->SetValue(settings->GetInt64(CInetSettings::kAutoCheck, 1) != 0);
    column->Add(m_autoCheck, 0, wxLEFT | wxRIGHT | wxTOP, 2 * kBorder);

    auto* intervalRow = new wxBoxSizer(wxHORIZONTAL);
    intervalRow->Add(
        new wxStaticText(this, wxID_ANY,
                         LocalText("tinet.InfoCheck.Interval", "Days between checks:")),
        0, wxALIGN_CENTER_VERTICAL | wxRIGHT, kBorder);
    const int64_t days =
        settings->GetInt64(CInetSettings::kCheckIntervalDays, CInfoCheck::kDefaultIntervalDays);
    // Clamped as a 64-bit number before the cast, so a huge stored value becomes kMaxIntervalDays
    // and is not cut to some other int. A stored 0 is shown as 1.
    m_interval = new wxSpinCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                wxSP_ARROW_KEYS, 1, kMaxIntervalDays,
                                static_cast<int>(std::clamp<int64_t>(days, 1, kMaxIntervalDays)));
    intervalRow->Add(m_interval, 0, wxALIGN_CENTER_VERTICAL);
    column->Add(intervalRow, 0, wxLEFT | wxRIGHT | wxTOP, 2 * kBorder);
    // Set by hand once, because SetValue sends no checkbox event; the handler below follows the
    // user's clicks.
    m_interval->Enable(m_autoCheck->GetValue());
    m_autoCheck->Bind(wxEVT_CHECKBOX,
                      [this](wxCommandEvent&) { m_interval->Enable(m_autoCheck->GetValue()); });

    auto* answerBox = new wxStaticBoxSizer(
        wxVERTICAL, this, LocalText("tinet.InfoCheck.LastAnswerBox", "Last check"));
    m_lastAnswer = new wxStaticText(answerBox->GetStaticBox(), wxID_ANY, lastAnswerText(*settings));
    answerBox->Add(m_lastAnswer, 0, wxEXPAND | wxALL, kBorder);
    column->Add(answerBox, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 2 * kBorder);

    column->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 2 * kBorder);
    // Comes after all controls are added, as the dialog takes its size from them, the text of the
    // last answer included.
    SetSizerAndFit(column);
    // OnOk does not skip the event, so the toolkit's own OK handling does not close the dialog
    // over a refused address. Cancel is left to the toolkit.
    Bind(wxEVT_BUTTON, &CInfoCheckSettingsDialog::OnOk, this, wxID_OK);
}

wxString CInfoCheckSettingsDialog::GetLastAnswerText() const
{
    return m_lastAnswer->GetLabel();
}

void CInfoCheckSettingsDialog::OnOk(wxCommandEvent&)
{
    // Stripped before the test, so an address of blanks counts as empty and is stored as "no
    // check".
    const wxString address = m_address->GetValue().Strip(wxString::both);
    if (!isCheckAddress(address)) {
        slx::ShowInformation(
            LocalText("tinet.InfoCheck.BadAddress",
                      "The address of the information check must start with http://."),
            this);
        m_address->SetFocus();
        return;
    }
    // Set after the last write, so an error in any of the three leaves it false and the dialog
    // open with the user's input. Values written before the error stay written.
    bool saved = false;
    slx::RunReported("save the information check settings", [&] {
        const tovu::P<CInetSettings> settings =
            CInetSettings::Create(m_identity.machineKey, m_identity.userKey);
        settings->SetString(CInetSettings::kCheckAddress, wxutil::ToString(address));
        settings->SetInt64(CInetSettings::kAutoCheck, m_autoCheck->GetValue() ? 1 : 0);
        // Stored even while the field is disabled, so the number of days is still there when the
        // checks are switched on again.
        settings->SetInt64(CInetSettings::kCheckIntervalDays, m_interval->GetValue());
        saved = true;
    });
    if (saved)
        EndModal(wxID_OK);
}

} // namespace tinet
