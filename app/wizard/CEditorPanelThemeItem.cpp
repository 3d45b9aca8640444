/*
 * Trims the editor page down for one theme item: its own editor class, no themes page, and an
 * objects area that a View menu command toggles. CreateEditor has to run before SetupThemeArea,
 * which uses m_editor at once.
 */
#include "app/wizard/CEditorPanelThemeItem.h"

#include "app/core/LocalText.h"
#include "app/editor/CEditorTheme.h"
#include "app/core/ControlUtilities.h"

#include <wx/menu.h>
#include <wx/simplebook.h>

namespace slx {

wxBEGIN_EVENT_TABLE(CEditorPanelThemeItem, CEditorPanel)
    EVT_MENU(CEditorPanelThemeItem::kIdShowObjects, CEditorPanelThemeItem::OnShowObjects)
wxEND_EVENT_TABLE()

CEditorPanelThemeItem::CEditorPanelThemeItem(int targetIndex, wxWindow* parent)
    : CEditorPanel(targetIndex, parent)
{}

void CEditorPanelThemeItem::CreateMenus(wxMenuBar* menuBar)
{
    // Must come first: m_viewMenu is null until the base has created the menus.
    CEditorPanel::CreateMenus(menuBar);
    m_viewMenu->AppendSeparator();
    AppendMenuItem(*m_viewMenu, kIdShowObjects,
                   LocalText("slx.CEditorPanelThemeItem.ShowObjects", "Show Objects"), nullptr,
                   "F11");
}

void CEditorPanelThemeItem::SetupThemeArea()
{
    m_editor->SetPaintMode(2);
    m_editor->Refresh(false);
    // The objects alone: one page needs no switch.
    m_notebook->DeletePage(0);
    // A name that is not found is skipped. With m_panel5 hidden here, the first Show Objects
    // command shows it.
    for (const char* name : {"ThemesButton", "ObjectsButton", "m_panel5"})
        if (wxWindow* window = FindWindow(name))
            window->Hide();
}

CEditor* CEditorPanelThemeItem::CreateEditor(wxWindow* parent)
{
    m_editor = new CEditorTheme(parent);
    return m_editor;
}

wxWindow* CEditorPanelThemeItem::GetObjectsArea() const
{
    return FindWindow("m_panel5");
}

void CEditorPanelThemeItem::OnShowObjects(wxCommandEvent&)
{
    if (wxWindow* objects = GetObjectsArea()) {
        objects->Show(!objects->IsShown());
        // Showing or hiding a window does not move its neighbours; Layout shares out the space
        // again.
        Layout();
    }
}

} // namespace slx
