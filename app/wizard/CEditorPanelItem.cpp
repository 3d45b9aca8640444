/*
 * Puts a theme list beside an item's editor and applies a chosen theme to the design. A theme
 * reaches ChangeTheme from an activated row or from the change command, which reads the selected
 * row; the editor's command then does the work, and the page refreshes its own list, menus and
 * theme mark. The list exists only once SetupThemeArea has found its holder. Elements added later
 * are filled from the owner's project, if there is one.
 */
#include "app/wizard/CEditorPanelItem.h"
#include "app/wizard/CThemeFrame.h"

#include "app/wizard/flow/CWizard.h"

#include "app/core/ErrorReporting.h"
#include "app/core/LocalText.h"
#include "app/document/CContent.h"
#include "app/document/CGraphicElement.h"
#include "app/document/CProject.h"
#include "app/document/GraphicType.h"
#include "app/editor/CEditor.h"
#include "app/editor/controls/CThemeList.h"
#include "app/core/ControlUtilities.h"

#include "framework/core/CException.h"

#include <wx/menu.h>
#include <wx/sizer.h>

#include <memory>
#include <typeinfo>

namespace slx {

wxBEGIN_EVENT_TABLE(CEditorPanelItem, CEditorPanel)
    EVT_MENU(CEditorPanelItem::kIdChangeTheme, CEditorPanelItem::OnPageCommand)
    EVT_MENU(CEditorPanelItem::kIdThemeEditor, CEditorPanelItem::OnPageCommand)
    EVT_MENU(CEditorPanelItem::kIdOpenThemeEditor, CEditorPanelItem::OnPageCommand)
    EVT_MENU(CEditorPanelItem::kIdTogglePaintMode, CEditorPanelItem::OnPageCommand)
wxEND_EVENT_TABLE()

CEditorPanelItem::CEditorPanelItem(int targetIndex, wxWindow* parent)
    : CEditorPanel(targetIndex, parent)
{}

CEditorPanelItem::CEditorPanelItem(int targetIndex, wxWindow* parent, const tovu::P<CItem>& item)
    : CEditorPanel(targetIndex, parent, item)
{}

// Takes only a CItem and hides the base's SetItem, which is not virtual, so a call through
// CEditorPanel skips this one. The theme mark is set in OnItemShown, so it does not depend on this
// method.
void CEditorPanelItem::SetItem(const tovu::P<CItem>& item)
{
    CEditorPanel::SetItem(item);
}

void CEditorPanelItem::OnItemShown()
{
    // An item of another type, or one without a theme, leaves the list as it was instead of
    // throwing as GetDesignItem does.
    const auto* item = dynamic_cast<const CItem*>(m_item.get());
    if (const tovu::P<CTheme> theme = item ? item->GetTheme() : nullptr; theme && m_themeList) {
        m_themeList->SelectTheme(*theme);
        m_themeList->SetCurrentTheme(*theme);
    }
}

void CEditorPanelItem::ChangeTheme(const tovu::P<CTheme>& theme)
{
    const tovu::P<CItem> item(&GetDesignItem());
    tovu::P<CContent> content = GetProjectContent();
    if (!content)
        content = CContent::Create();
    if (!m_editor->GetCommands().ChangeTheme(theme, item, content))
        return;
    m_editor->ClearSelection(true);
    // False rewrites the rows themselves: the theme replaced the design, so updating only their
    // selected state could leave the former elements listed.
    UpdateElementList(false);
    UpdateControls();
    if (m_themeList)
        m_themeList->SetCurrentTheme(*theme);
}

void CEditorPanelItem::SetupThemeArea()
{
    wxWindow* holder = FindWindow("PanelThemesList");
    // Without the holder m_themeList stays null, which OnItemShown, ChangeTheme and
    // GetSelectedTheme check for.
    if (!holder)
        return;
    m_themeList = new CThemeList(holder);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_themeList, 1, wxEXPAND);
    holder->SetSizer(sizer);
    holder->Layout();
    m_themeList->Bind(wxEVT_LIST_ITEM_ACTIVATED, &CEditorPanelItem::OnThemeActivated, this);
    m_themeList->Bind(wxEVT_LIST_ITEM_RIGHT_CLICK, &CEditorPanelItem::OnThemeRightClick, this);
}

void CEditorPanelItem::OnElementAdded(CNotifyEvent& event)
{
    auto* element = static_cast<CGraphicElement*>(event.GetElement());
    if (!element)
        return;
    CItem& item = GetDesignItem();
    const tovu::P<CContent> content = GetProjectContent();
    // A refused table of contents keeps its rows; the element is added all the same.
    if (content)
        RunReported("CEditorPanelItem apply content",
                    [&] { item.ApplyContentToElement(*element, *content); });
    item.TranslateTexts();
    if (content && element->GetType() == GraphicType::TableContent)
        item.UpdateTableColumns(*content);
}

CItem& CEditorPanelItem::GetDesignItem() const
{
    auto* item = dynamic_cast<CItem*>(m_item.get());
    // Also reached when no item was set yet, since a dynamic_cast of a null pointer gives null.
    if (!item)
        throw tovu::CCastError(typeid(CItem), m_item.get());
    return *item;
}

tovu::P<CContent> CEditorPanelItem::GetProjectContent() const
{
    CWizard* owner = GetOwner();
    const tovu::P<CProject> project = owner ? owner->GetProject() : nullptr;
    return project ? project->GetContent() : nullptr;
}

tovu::P<CTheme> CEditorPanelItem::GetSelectedTheme() const
{
    if (!m_themeList)
        return nullptr;
    const long row = GetSelectedListItem(*m_themeList);
    // The row number serves directly as the theme index, so the list must keep the collection's
    // order. With 3 themes, rows 0 to 2 give a theme, while -1 and 3 give null.
    if (row < 0 || row >= m_themeList->GetThemes().GetThemeCount())
        return nullptr;
    return m_themeList->GetThemes().GetTheme(static_cast<int>(row));
}

void CEditorPanelItem::OpenThemeEditor(const tovu::P<CTheme>& theme)
{
    // The frame lives on by itself and destroys itself when closed.
    auto* frame = new CThemeFrame();
    if (theme)
        frame->OpenTheme(theme->GetFileName());
    frame->Show();
}

void CEditorPanelItem::OnThemeActivated(wxListEvent& event)
{
    // ChangeTheme may throw CCastError; RunReported keeps it from leaving the event handler.
    RunReported("CEditorPanelItem change theme", [&] {
        const long row = event.GetIndex();
        if (row >= 0 && row < m_themeList->GetThemes().GetThemeCount())
            ChangeTheme(m_themeList->GetThemes().GetTheme(static_cast<int>(row)));
    });
}

void CEditorPanelItem::OnThemeRightClick(wxListEvent& event)
{
    wxMenu menu;
    AppendMenuItem(menu, kIdChangeTheme,
                   LocalText("slx.CEditorPanel.ChangeThemeMenu", "Change Theme"));
    // PopupMenu returns only after the menu closes, so the menu can live on the stack. The choice
    // travels up from the list to this page's event table.
    m_themeList->PopupMenu(&menu, event.GetPoint());
}

void CEditorPanelItem::OnPageCommand(wxCommandEvent& event)
{
    RunReported("CEditorPanelItem command", [&] {
        switch (event.GetId()) {
        case kIdChangeTheme:
            // Without a selected row there is no theme to apply.
            if (const tovu::P<CTheme> theme = GetSelectedTheme())
                ChangeTheme(theme);
            break;
        case kIdThemeEditor:
            OpenThemeEditor(nullptr);
            break;
        case kIdOpenThemeEditor:
            if (const tovu::P<CTheme> theme = GetSelectedTheme())
                OpenThemeEditor(theme);
            break;
        case kIdTogglePaintMode:
            // Mode 2 becomes 1; any other mode becomes 2.
            m_editor->SetPaintMode(m_editor->GetPaintMode() == 2 ? 1 : 2);
            m_editor->Refresh(false);
            break;
        default:
            break;
        }
    });
}

} // namespace slx
