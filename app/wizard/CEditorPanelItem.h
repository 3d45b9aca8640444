// The design page of one project item: the editor page with the installed themes beside it.
#pragma once

#include "app/wizard/CEditorPanel.h"
#include "app/wizard/flow/CommandIds.h"

#include "app/document/CItem.h"
#include "app/document/CTheme.h"

namespace slx {

class CContent;

/// Built like the editor page: construct, CreateControls, SetItem; or made for later with its
/// item, to be built the first time it is shown.
class CEditorPanelItem : public CEditorPanel
{
public:
    enum PageCommand : int {
        kIdThemeEditor = kCommandThemeEditor,
        kIdOpenThemeEditor = 11848,
        kIdChangeTheme = 11854,
        kIdTogglePaintMode = 11856,
    };

    CEditorPanelItem(int targetIndex, wxWindow* parent);
    /// A design page made for later: an empty panel until it is first shown (Build).
    CEditorPanelItem(int targetIndex, wxWindow* parent, const tovu::P<CItem>& item);

    /// Also selects and marks the item's theme in the theme list.
    void SetItem(const tovu::P<CItem>& item);
    /// Replaces the design by the theme's as one undoable step; on success the selection is
    /// cleared and the theme marked current. Throws tovu::CCastError when the page's item is
    /// no CItem.
    void ChangeTheme(const tovu::P<CTheme>& theme);

    /// The theme list with its own window id.
    void SetupThemeArea() override;
    /// Fills the new element from the project's content and translates the design's texts.
    void OnElementAdded(CNotifyEvent& event) override;

protected:
    /// Selects and marks the item's theme in the theme list.
    void OnItemShown() override;

private:
    /// Throws tovu::CCastError when the page's item is no CItem.
    CItem& GetDesignItem() const;
    /// The owner's project content; null without an owner.
    tovu::P<CContent> GetProjectContent() const;
    /// The theme of the theme list's selected row; null when no row is selected.
    tovu::P<CTheme> GetSelectedTheme() const;
    /// Opens the theme editor window, on `theme`'s file when one is given.
    void OpenThemeEditor(const tovu::P<CTheme>& theme);

    void OnThemeActivated(wxListEvent& event);
    void OnThemeRightClick(wxListEvent& event);
    void OnPageCommand(wxCommandEvent& event);

    wxDECLARE_EVENT_TABLE();
};

} // namespace slx
