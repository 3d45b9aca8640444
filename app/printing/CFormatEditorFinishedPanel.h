// The format editor's last page: a read-only summary of the edited format.
#pragma once

#include "app/printing/CFormatEditorPage.h"

class wxRichTextCtrl;
class wxStaticText;

namespace slx {

class CFormatEditorFinishedPanel : public CFormatEditorPage
{
public:
    CFormatEditorFinishedPanel() = default;

    /// Once, after construction.
    void CreateControls(CFormatEditorWizard* wizard);

    void EnterDialogPage(CWizardDialog* dialog) override;
    void SetInitialFocus() override;
    wxString GetHelpTopic() override;

    void AddHeading(const wxString& text);
    void AddLine(const wxString& label, const wxString& value);
    wxRichTextCtrl* GetSummary() const { return m_summary; }

private:
    wxRichTextCtrl* m_summary = nullptr;
    /// The widest label of a line in pixels: the values stand right of it.
    int m_widestLabel = 0;
    /// The heading above the summary, wrapped into the page's width.
    wxStaticText* m_heading = nullptr;
    wxString m_headingText;
};

} // namespace slx
