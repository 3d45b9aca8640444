// The format editor's first page: the format's name, paper, size, orientation, one or two
// sheets and media type.
#pragma once

#include "app/printing/CFormatEditorPage.h"

#include <wx/clntdata.h>
#include <wx/string.h>

class wxCommandEvent;
class wxComboBox;
class wxRadioButton;
class wxStaticText;
class wxTextCtrl;

namespace slx {

class CFormatEditorSheetPanel : public CFormatEditorPage
{
public:
    /// One entry of the paper list; sizes in whole millimetres, all 0 for the custom entry.
    class CPaperClientData : public wxClientData
    {
    public:
        CPaperClientData(int paperId_, const wxString& name_, int width_, int height_)
            : paperId(paperId_), name(name_), width(width_), height(height_)
        {}

        int paperId;
        wxString name;
        int width;
        int height;
    };

    /// `targetIndex` is the wizard's TargetType.
    explicit CFormatEditorSheetPanel(int targetIndex);

    /// Once, after construction; the controls are the children of the resource panel.
    void CreateControls(CFormatEditorWizard* wizard);
    void SetNewFormat(bool isNewFormat) { m_isNewFormat = isNewFormat; }

    bool CanLeavePage(CProject* project, int from, int to) override;
    void EnterDialogPage(CWizardDialog* dialog) override;
    void LeaveDialogPage(CWizardDialog* dialog) override;
    void UpdateControls() override;
    void SetInitialFocus() override;
    wxString GetHelpTopic() override;

private:
    void UpdatePreview();
    void OnPaperSelected(wxCommandEvent& event);
    void OnValueChanged(wxCommandEvent& event);
    void AppendPaper(CPaperClientData* paper);
    void FillPaperList();
    /// Null when no entry is selected.
    CPaperClientData* SelectedPaper() const;
    int SelectedOrientation() const;

    wxComboBox* m_paper = nullptr;
    wxComboBox* m_mediaType = nullptr;
    wxTextCtrl* m_width = nullptr;
    wxTextCtrl* m_height = nullptr;
    wxRadioButton* m_portrait = nullptr;
    wxRadioButton* m_landscape = nullptr;
    wxRadioButton* m_onePage = nullptr;
    wxRadioButton* m_twoPages = nullptr;
    wxTextCtrl* m_name = nullptr;
    wxStaticText* m_widthUnit = nullptr;
    wxStaticText* m_heightUnit = nullptr;
    int m_targetIndex;
    bool m_updating = false;
    bool m_isNewFormat = false;
};

} // namespace slx
