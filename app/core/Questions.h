// The program's questions to the user, beside its information and error boxes
// (ErrorReporting.h), and the one message box they all show in: modal over `parent` (placed by
// the platform without one), its text fitted (FitMessageText). A box that cannot be shown
// answers as closing it would; the status windows shown are hidden while a box asks.
#pragma once

#include <wx/msgdlg.h>
#include <wx/string.h>

#include <functional>
#include <optional>

class wxWindow;

namespace slx {

/// What the user chose when asked whether to save changes.
enum class SaveChoice {
    /// Yes.
    Save,
    /// No.
    Discard,
    /// Cancel, or the box was closed.
    Cancel,
};

/// Whether to save changes before they would be lost: Save, Don't Save and Cancel (as Yes,
/// No and Cancel), Don't Save the default, with the question icon, titled `title` and
/// reading `text`.
SaveChoice AskSaveChanges(const wxString& text, const wxString& title, wxWindow* parent);

/// A question answered yes or no.
struct YesNoQuestion
{
    wxString text{};
    wxString title{};
    /// The answer Enter gives: No unless set.
    bool yesIsDefault = false;
    /// OK and Cancel in place of Yes and No: go ahead or go back.
    bool okCancel = false;
    /// The warning icon in place of the question mark: going ahead has a cost.
    bool warning = false;
    /// Labels in place of the buttons' standard ones: a text, or a stock id for another
    /// standard label (wxID_CANCEL). With one given, the other shows its standard label.
    std::optional<wxMessageDialog::ButtonLabel> yesLabel{};
    std::optional<wxMessageDialog::ButtonLabel> noLabel{};
};

/// True when the user answered yes (Yes, or OK); No, Cancel or closing the box answer no.
bool AskYesNo(const YesNoQuestion& question, wxWindow* parent);

/// The one box every question and message of the program shows in (ErrorReporting.h tells
/// through it too): modal over `parent`, titled `title`, reading `text` fitted, with the buttons
/// and icon of `style`, which `label` (when given) may label. The id of the button chosen;
/// wxID_CANCEL when the box cannot be shown. Raises nothing.
int ShowMessageBox(const wxString& text, const wxString& title, long style, wxWindow* parent,
                   const std::function<void(wxMessageDialog&)>& label = {});

} // namespace slx
