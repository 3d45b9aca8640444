// The format editor's page of one sheet's items: which kinds lie on it, how many of each and
// whether they are folded.
#pragma once

#include "app/printing/CFormatEditorPage.h"

#include <array>

class wxCheckBox;
class wxCommandEvent;
class wxSpinCtrl;
class wxStaticBitmap;
class wxStaticText;

namespace slx {

class CDocumentFormat;

class CFormatEditorItemsPanel : public CFormatEditorPage
{
public:
    static constexpr int kItemTypeCount = 7;

    /// `targetIndex` is the wizard's TargetType.
    CFormatEditorItemsPanel(int targetIndex, int sheetIndex);

    /// Once, after construction.
    void CreateControls(CFormatEditorWizard* wizard);
    int GetSheetIndex() const { return m_sheetIndex; }

    bool CanLeavePage(CProject* project, int from, int to) override;
    void EnterDialogPage(CWizardDialog* dialog) override;
    void LeaveDialogPage(CWizardDialog* dialog) override;
    void UpdateControls() override;
    wxString GetHelpTopic() override;

    /// Rebuilds the item list of the format's sheet from the page: grouped by ItemType,
    /// items of a kind that stays keep their measures.
    void StoreItems(CDocumentFormat& format);

private:
    /// The controls of one ItemType; `folded` is null for kinds that do not fold.
    struct Row
    {
        wxCheckBox* check = nullptr;
        wxSpinCtrl* count = nullptr;
        wxStaticText* label = nullptr;
        wxStaticBitmap* image = nullptr;
        wxCheckBox* folded = nullptr;
    };

    bool IsOffered(int type, int mediaType) const;
    void UpdatePreview();
    void OnItemChanged(wxCommandEvent& event);

    std::array<Row, kItemTypeCount> m_rows;
    int m_targetIndex;
    int m_sheetIndex;
    bool m_updating = false;
};

} // namespace slx
