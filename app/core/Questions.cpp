#include "app/core/Questions.h"

#include "app/core/CStatusFrame.h"
#include "app/core/ErrorReporting.h"
#include "app/core/LocalText.h"

namespace slx {

int ShowMessageBox(const wxString& text, const wxString& title, long style, wxWindow* parent,
                   const std::function<void(wxMessageDialog&)>& label)
{
    try {
        // The answer is needed now: a status window does not stand over the box meanwhile.
        const CStatusWindowsHidden hidden;
        wxMessageDialog box(parent, FitMessageText(text), title, style);
        if (label)
            label(box);
        return box.ShowModal();
    } catch (...) {
        // Nothing more can be shown.
        return wxID_CANCEL;
    }
}

SaveChoice AskSaveChanges(const wxString& text, const wxString& title, wxWindow* parent)
{
    // The answers say what they do, with keys of their own: German "Nein" shared its N with
    // "Beenden", so that Alt+N twice quit and threw the changes away.
    const auto label = [](wxMessageDialog& box) {
        box.SetYesNoCancelLabels(LocalText("slx.Questions.Save", "&Save"),
                                 LocalText("slx.Questions.DontSave", "Do&n't Save"), wxID_CANCEL);
    };
    switch (ShowMessageBox(text, title, wxYES_NO | wxCANCEL | wxNO_DEFAULT | wxICON_QUESTION,
                           parent, label)) {
    case wxID_YES:
        return SaveChoice::Save;
    case wxID_NO:
        return SaveChoice::Discard;
    default:
        return SaveChoice::Cancel;
    }
}

bool AskYesNo(const YesNoQuestion& question, wxWindow* parent)
{
    const bool ok = question.okCancel;
    long style = ok ? wxOK | wxCANCEL : wxYES_NO;
    if (!question.yesIsDefault)
        style |= ok ? wxCANCEL_DEFAULT : wxNO_DEFAULT;
    style |= question.warning ? wxICON_WARNING : wxICON_QUESTION;
    std::function<void(wxMessageDialog&)> label;
    if (question.yesLabel || question.noLabel) {
        const wxMessageDialog::ButtonLabel yes =
            question.yesLabel.value_or(ok ? wxID_OK : wxID_YES);
        const wxMessageDialog::ButtonLabel no =
            question.noLabel.value_or(ok ? wxID_CANCEL : wxID_NO);
        label = [ok, yes, no](wxMessageDialog& box) {
            if (ok)
                box.SetOKCancelLabels(yes, no);
            else
                box.SetYesNoLabels(yes, no);
        };
    }
    return ShowMessageBox(question.text, question.title, style, parent, label)
        == (ok ? wxID_OK : wxID_YES);
}

} // namespace slx
