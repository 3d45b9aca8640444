// The print page: previews the sheets of the current project, lets the user move items to
// free positions of a sheet, switch crop marks and choose copies, and prints one sheet.
#pragma once

#include "app/printing/CPrintoutDocument.h"

#include "app/wizard/flow/CWizardPage.h"

#include "app/document/CGraphicContainer.h"

#include "framework/core/P.h"

#include <vector>

class wxCheckBox;
class wxCustomButton;
class wxSpinCtrl;

namespace slx {

class CGraphicControl;
class CNotifyEvent;
class CPrintPreview;

class CPrintPanel : public CWizardPage
{
public:
    static constexpr int kCommandSwap = 10021;
    static constexpr int kCommandSheetButton = 10022;
    /// Print sheet i is kCommandPrintSheet + i, for i up to kLastPrintSheet - kCommandPrintSheet.
    static constexpr int kCommandPrintSheet = 10023;
    static constexpr int kLastPrintSheet = 10100;
    static constexpr int kCutMarksId = 12004;
    static constexpr int kCopiesId = 12005;
    static constexpr int kMaxCopies = 99;

    /// Loads the resource panel "PrintPanel" and puts the preview into its child
    /// "PrintPreviewPanel". Throws wxutil::CWXError when either is missing.
    explicit CPrintPanel(wxWindow* parent);

    /// Builds the printout of the project; false, after telling the user, when it has no
    /// sheet.
    bool CanEnterPage(CProject* project, int from, int to) override;
    void EnterPage(CProject* project) override;
    void LeavePage(CProject* project) override;
    /// The crop-marks box and the copies spin control; then the preview is rebuilt.
    void CreateToolBarItems(wxToolBar* toolBar) override;
    /// A "Print" menu with one entry per sheet.
    void CreateMenus(wxMenuBar* menuBar) override;
    wxString GetHelpTopic() override;

    /// Rebuilds the preview from the printout document.
    void UpdatePreview();
    /// Lists first what of the sheet will not print as designed and warns for a sheet printed
    /// directly on a disc, either of which lets the user go back; nothing for an index
    /// outside the printout.
    void PrintSheet(int index);

    CPrintPreview* GetPreview() const { return m_preview; }
    tovu::P<CPrintoutDocument> GetPrintoutDocument() const { return m_printout; }
    const std::vector<wxCustomButton*>& GetSheetButtons() const { return m_sheetButtons; }
    /// The button text of a sheet: a list of its items' types, or the jewel case's name
    /// when the sheet holds exactly the front and the back.
    static wxString GetSheetLabel(const CPrintoutSheet& sheet);

private:
    void AddSheetButton(const tovu::P<CGraphicContainer>& sheetDocument);
    void LayoutSheetButtons();
    bool CutMarksChecked() const;
    int CopiesChosen() const;
    /// Exchanges the items of the swap button's two slots.
    void Swap(CGraphicControl* control);

    void OnSheetButton(wxCommandEvent& event);
    void OnPrintMenu(wxCommandEvent& event);
    void OnCutMarksClicked(wxCommandEvent& event);
    void OnControlCommand(CNotifyEvent& event);
    void OnPreviewResized(CNotifyEvent& event);

    CPrintPreview* m_preview = nullptr;
    wxCheckBox* m_cutMarksBox = nullptr;
    wxSpinCtrl* m_copiesSpin = nullptr;
    tovu::P<CPrintoutDocument> m_printout;
    bool m_cutMarks = false;
    bool m_updating = false;
    std::vector<wxCustomButton*> m_sheetButtons;
    std::vector<tovu::P<CGraphicContainer>> m_sheetDocuments;

    wxDECLARE_EVENT_TABLE();
};

} // namespace slx
