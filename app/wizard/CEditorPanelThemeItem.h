// The design page of one theme item inside the theme editor window: a theme editor without
// the themes page, whose objects area the user shows and hides.
#pragma once

#include "app/wizard/CEditorPanel.h"

namespace slx {

/// Built like the editor page: construct, CreateControls, SetItem.
class CEditorPanelThemeItem : public CEditorPanel
{
public:
    static constexpr int kIdShowObjects = 12123;

    CEditorPanelThemeItem(int targetIndex, wxWindow* parent);

    /// The editor page's menus, then "Show Objects" (F11) at the end of the View menu.
    void CreateMenus(wxMenuBar* menuBar) override;
    /// Theme paint mode; the themes page and its button go, the objects area starts hidden.
    void SetupThemeArea() override;
    /// A CEditorTheme.
    CEditor* CreateEditor(wxWindow* parent) override;

    /// The side area with the element list and the insert buttons.
    wxWindow* GetObjectsArea() const;

private:
    void OnShowObjects(wxCommandEvent& event);

    wxDECLARE_EVENT_TABLE();
};

} // namespace slx
