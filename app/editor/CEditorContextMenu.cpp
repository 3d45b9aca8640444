// The editor's context menu: every command that fits the selection and the point clicked, and
// the dispatch of its commands.
#include "app/editor/CEditor.h"
#include "app/editor/CEditorCommandTable.h"

#include "app/core/Enumerations.h"
#include "app/core/ErrorReporting.h"
#include "app/editor/drag/IDragKeyState.h"
#include "app/core/ControlUtilities.h"

#include <wx/menu.h>

namespace slx {

namespace {

/// Arrange records that fit the id range; regions beyond it get no Arrange entries.
constexpr int kMaxArrangeTargets = CEditor::kIdArrangeLast - CEditor::kIdArrangeFirst + 1;

bool Contains(const ttm::CRect& b, const ttm::CPoint& p)
{
    return b.x <= p.x && p.x < b.x + b.width && b.y <= p.y && p.y < b.y + b.height;
}

} // namespace

void CEditor::FillContextMenu(wxMenu& menu, int x, int y, bool withInsert)
{
    ttm::CPoint point;
    if (TryWindowToWorld(ttm::CPoint(x, y), point))
        contextPoint = point;
    arrangeTargets.clear();
    if (locked)
        return;
    CEditorCommandTable::FillContextMenu(
        menu,
        CEditorCommandTable::StateOf(*model, IsThemeEditor(), withInsert,
                                     (keyState ? *keyState : KeyboardState()).IsKeyDown(WXK_SHIFT)),
        this);
}

void CEditor::BindCommands()
{
    for (const auto& [first, last] : CEditorCommandTable::Ids(CEditorCommandTable::Scope::Editor))
        Bind(wxEVT_MENU, &CEditor::OnCommand, this, first, last);
}

void CEditor::OnCommand(wxCommandEvent& event)
{
    RunReported("CEditor::OnCommand", [&] { RunCommand(event.GetId()); });
}

void CEditor::RunCommand(int id)
{
    CEditorCommandTable::Target target{*model,         *this,          this,
                                       contextPoint.x, contextPoint.y, nullptr};
    CEditorCommandTable::Run(id, CEditorCommandTable::Scope::Editor, target);
}

void CEditor::OnArrangeCommand(int index)
{
    if (index < 0 || index >= static_cast<int>(arrangeTargets.size()))
        return;
    const ArrangeTarget target = arrangeTargets[static_cast<size_t>(index)];
    GetCommands().Arrange(target.type, target.x, target.y, target.width, target.height);
}

void CEditor::OnControlMenuCommand()
{
    if (rememberedControl)
        model->NotifyControlCommand(rememberedControl->GetCommandId(), rememberedControl.get());
}

wxMenu* CEditor::MakeArrangeMenu()
{
    auto* arrange = new wxMenu;
    const tovu::P<CGraphicControls> regionControls = model->GetRegionControls();
    const int regions = regionControls->GetCount();
    for (int type = ArrangeType::Center; type <= ArrangeType::FittoHorizontal; ++type) {
        auto* targets = new wxMenu;
        // Regions under the point first, then the others.
        for (int pass = 0; pass < 2; ++pass) {
            bool separated = pass == 0 || targets->GetMenuItemCount() == 0;
            for (int i = 0; i < regions; ++i) {
                const tovu::P<CGraphicControl> region = regionControls->GetControl(i);
                const ttm::CRect b = region->GetBounds();
                if (Contains(b, contextPoint) != (pass == 0))
                    continue;
                // Formats are user-editable: many regions must not run into other ids.
                if (static_cast<int>(arrangeTargets.size()) >= kMaxArrangeTargets)
                    break;
                if (!separated) {
                    targets->AppendSeparator();
                    separated = true;
                }
                arrangeTargets.push_back({type, b.x, b.y, b.width, b.height});
                AppendMenuItem(*targets,
                               kIdArrangeFirst + static_cast<int>(arrangeTargets.size()) - 1,
                               region->GetLabel());
            }
        }
        AppendSubMenu(*arrange, targets, ArrangeTypeToStr(type), nullptr);
    }
    return arrange;
}

void CEditor::FillRightClickMenu(wxMenu& menu, int x, int y, CGraphicBase* object)
{
    const tovu::P<CGraphicElement> element(dynamic_cast<CGraphicElement*>(object));
    const tovu::P<CGraphicControl> control(dynamic_cast<CGraphicControl*>(object));
    // A click on an element outside the selection makes it the selection, unannounced.
    if (element && !(element->GetEditFlags() & CGraphicBase::kSelected) && !locked) {
        model->ClearSelection(false);
        model->Select(element, true);
        Refresh(false);
    }
    FillContextMenu(menu, x, y, true);
    if (control && model->GetSelectionCount() == 0
        && (control->GetEditFlags() & CGraphicBase::kContextMenuCommand)
        && control->GetCommandId() >= 0 && !control->GetLabel().empty()) {
        AppendMenuItem(menu, kIdControlCommand, control->GetLabel());
        rememberedControl = control;
    }
}

void CEditor::ShowContextMenu(const wxPoint& at, CGraphicBase* object)
{
    wxMenu menu;
    FillRightClickMenu(menu, at.x, at.y, object);
    if (menu.GetMenuItemCount() > 0)
        PopupMenu(&menu, at);
}

} // namespace slx
