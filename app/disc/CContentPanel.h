// The page "Enter Data": the title, subtitle, type and items of the project's disc content,
// typed in or imported from a disc.
#pragma once

#include "app/wizard/flow/CWizardPage.h"

class wxButton;
class wxGrid;
class wxGridEvent;
class wxRadioButton;
class wxSizeEvent;
class wxTextCtrl;
class wxUpdateUIEvent;

namespace slx {

class CContent;
class CContentGridTable;

/// Edits copies: the grid works on a table of copies of the content items, and leaving the
/// page writes title, subtitle, type and items back into the project's content.
class CContentPanel : public CWizardPage
{
public:
    /// The menu command of "Import Content"; the other menu entries use the buttons' ids.
    static constexpr int kCommandImportContent = 11849;

    /// When the page's controls are made.
    enum class Build {
        Now,
        /// The page is an empty panel until it is first entered or given a content.
        WhenEntered,
    };

    /// Loads the resource panel "ContentPanel" (now or later); throws wxutil::CWXError when
    /// the resource has no such panel, or, when built now, one of its controls is missing.
    explicit CContentPanel(wxWindow* parent, Build when = Build::Now);
    ~CContentPanel() override;

    /// False while a page made for later is still an empty panel.
    bool IsBuilt() const { return m_grid != nullptr; }
    /// Fills the controls from the project's content without marking anything modified.
    void EnterPage(CProject* project) override;
    /// Writes the controls and rows into the project's content, a cell's open editor left open
    /// with its words (a save keeps the page); updates the designs' table columns when the type
    /// changed and applies the content to the designs after edits.
    void LeavePage(CProject* project) override;
    /// Closes a cell's open editor, its words kept in the rows.
    void OnHide() override;
    void SetInitialFocus() override;
    /// Appends the menus "Items" and "Import".
    void CreateMenus(wxMenuBar* menuBar) override;
    /// Passes the flag to the owner; leaving the page applies the content when it is set.
    void SetModified(bool modified) override;
    wxString GetHelpTopic() override;

    /// Shows copies of the content's texts, type and items.
    void SetContent(const CContent& content);
    /// The ContentType of the selected radio button.
    int GetSelectedType() const;
    wxGrid* GetGrid() const { return m_grid; }
    /// Null until a content was shown.
    CContentGridTable* GetTable() const { return m_table; }

private:
    /// Finds the loaded controls and binds their events.
    void SetUpControls();
    /// Makes the controls of a page made for later; false (reported) when the resource lacks
    /// one of them.
    bool EnsureBuilt();
    /// Shows the columns of `type` for the same rows.
    void ApplyContentType(int type);
    void UpdateColumnWidths();
    /// Yes when the grid is empty, else the user's answer to the discard question.
    bool ConfirmDiscard();
    /// Reads a disc the user chooses, looks up the titles of an untitled audio disc and
    /// shows its content.
    void ImportDisc();

    void OnTypeSelected(wxCommandEvent& event);
    void OnTextChanged(wxCommandEvent& event);
    void OnCellChanged(wxGridEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnNewItem(wxCommandEvent& event);
    void OnRemoveItem(wxCommandEvent& event);
    void OnMoveUp(wxCommandEvent& event);
    void OnMoveDown(wxCommandEvent& event);
    void OnClear(wxCommandEvent& event);
    void OnImportDisc(wxCommandEvent& event);
    void OnUpdateRemove(wxUpdateUIEvent& event);
    void OnUpdateMoveUp(wxUpdateUIEvent& event);
    void OnUpdateMoveDown(wxUpdateUIEvent& event);

    wxTextCtrl* m_title = nullptr;
    wxTextCtrl* m_subtitle = nullptr;
    wxRadioButton* m_audio = nullptr;
    wxRadioButton* m_data = nullptr;
    wxRadioButton* m_video = nullptr;
    wxRadioButton* m_backup = nullptr;
    wxButton* m_new = nullptr;
    wxButton* m_moveUp = nullptr;
    wxButton* m_moveDown = nullptr;
    wxButton* m_remove = nullptr;
    wxButton* m_import = nullptr;
    wxButton* m_importLastProject = nullptr;
    wxWindow* m_importLastProjectLabel = nullptr;
    bool m_applyPending = false;
    bool m_typeChanged = false;
    wxGrid* m_grid = nullptr;
    /// Owned; the grid only borrows it.
    CContentGridTable* m_table = nullptr;
    bool m_filling = false;
    /// A page made for later loads its controls once; when the resource lacked one it stays
    /// empty.
    bool m_buildTried = false;
};

} // namespace slx
