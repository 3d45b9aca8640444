// The first page of the main window: which targets of the project are designed, and the
// paper format of each.
#pragma once

#include "app/wizard/flow/CWizardPage.h"

#include "app/core/CCommandEventHubs.h"
#include "app/document/CDocumentFormat.h"
#include "app/document/CProject.h"

#include "framework/core/P.h"

#include <wx/clntdata.h>

#include <array>
#include <vector>

class wxButton;
class wxCheckBox;
class wxComboBox;
class wxStaticText;

namespace slx {

class CDocument;
class CItem;

/// The chosen formats live in the page from EnterPage to LeavePage; only LeavePage changes
/// the project's documents. A target may have no chosen format when the formats database
/// holds none for it.
class CTargetPanel : public CWizardPage
{
public:
    /// Edit the formats of target t is kCommandEditFormats + t.
    static constexpr int kCommandEditFormats = 10502;
    static constexpr int kLastEditFormats = 10602;

    /// The format of one entry of a format combo box; null for none.
    class CDocumentFormatClientData : public wxClientData
    {
    public:
        explicit CDocumentFormatClientData(const tovu::P<CDocumentFormat>& format)
            : m_format(format)
        {}
        tovu::P<CDocumentFormat> GetFormat() const { return m_format; }

    private:
        tovu::P<CDocumentFormat> m_format;
    };

    /// The windows and the choice of one target.
    struct CTarget
    {
        wxCheckBox* checkBox = nullptr;
        wxButton* formatButton = nullptr;
        wxStaticText* text = nullptr;
        wxComboBox* comboBox = nullptr;
        wxWindow* panel = nullptr;
        tovu::P<CButtonEventHub> buttonHub;
        tovu::P<CCheckboxEventHub> checkBoxHub;
        tovu::P<CDocumentFormat> format;
    };

    /// Loads the resource panel "TargetPanel"; throws wxutil::CWXError when it or one of its
    /// windows is missing.
    explicit CTargetPanel(wxWindow* parent);
    ~CTargetPanel() override;

    /// Going forward needs a designed target, each designed target a format with an id, and
    /// each such id known to the formats database; a refusal is told to the user.
    bool CanLeavePage(CProject* project, int from, int to) override;
    /// Stores the designed targets and their formats into the documents; a change of either
    /// marks the targets changed, so that the page flow is rebuilt.
    void LeavePage(CProject* project) override;
    void EnterPage(CProject* project) override;
    void UpdateControls() override;
    /// The "Paper formats" menu with one entry per target.
    void CreateMenus(wxMenuBar* menuBar) override;
    wxString GetHelpTopic() override;

    /// Opens the formats dialog of the target, with its chosen format selected when
    /// `preselect`; afterwards documents whose format was edited take it again.
    void EditFormats(int target, bool preselect);
    /// Lists the formats of the database that fit the target in the formats dialog's order,
    /// `format` selected; only "<Please select>" when none fits.
    void FillFormatCombo(int target, wxComboBox* comboBox, const tovu::P<CDocumentFormat>& format);

    const CTarget& GetTarget(int target) const { return m_targets.at(target); }

    /// Whether the formats dialog may replace the contents of `format` by those of `edited`:
    /// when that sets designs aside for the targets whose chosen format it is, the user is
    /// asked first. True to go on.
    bool ConfirmFormatEdit(const CDocumentFormat& format, const CDocumentFormat& edited);

protected:
    /// Runs the formats dialog of the target; true when it was closed with OK. `edited`
    /// receives the formats whose contents changed, closed with OK or not.
    virtual bool RunFormatsDialog(int target, const CDocumentFormat* current,
                                  std::vector<tovu::P<CDocumentFormat>>& edited);

private:
    void OnCheckBox(wxCommandEvent& event);
    void OnFormatButton(wxCommandEvent& event);
    void OnFormatSelected(wxCommandEvent& event);
    void OnEditFormatsMenu(wxCommandEvent& event);

    /// Whether the target's chosen format may become `format`: when that sets designs aside
    /// that the chosen format keeps, the user is asked first. True to go on.
    bool ConfirmFormatChange(int target, const CDocumentFormat& format);
    /// Names the designs that `format` has no place for and asks whether to set them aside;
    /// true at once when there are none, false when the user cancelled.
    bool ConfirmSetAside(const std::vector<tovu::P<CItem>>& designs, const CDocumentFormat& format);
    /// The document of the target in the owner's project; null without an owner.
    tovu::P<CDocument> TargetDocument(int target) const;
    /// Fits each item's elements tagged "auto-rescale" to the item of its type in `format`,
    /// overlap included, before the items take that format.
    static void FitDesigns(CDocument& document, const CDocumentFormat& format);
    /// The format of the combo box's selected entry; null without a selection.
    static tovu::P<CDocumentFormat> SelectedFormat(const wxComboBox& comboBox);

    std::array<CTarget, CProject::kTargetCount> m_targets;

    wxDECLARE_EVENT_TABLE();
};

} // namespace slx
