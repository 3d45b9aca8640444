// The editor's context menu: every command that fits the selection and the point clicked.
#include "app/editor/CEditor.h"

#include "app/core/CSkinManager.h"
#include "app/core/Enumerations.h"
#include "app/core/LocalText.h"
#include "app/document/CContent.h"
#include "app/document/CGraphicImage.h"
#include "app/document/GraphicType.h"
#include "app/editor/drag/IDragKeyState.h"
#include "app/paint/ControlUtilities.h"

#include <wx/menu.h>

namespace slx {

namespace {

/// Arrange records that fit the id range; regions beyond it get no Arrange entries.
constexpr int kMaxArrangeTargets = CEditor::kIdArrangeLast - CEditor::kIdArrangeFirst + 1;
/// Regions beyond this get no Assign-to entry.
constexpr int kMaxAssignRegions = CEditor::kIdAssignLast - CEditor::kIdAssignFirst + 1;

wxMenuItem* Append(wxMenu& menu, int id, const wxString& text, const char* icon,
                   const wxString& accelerator = wxString())
{
    const wxBitmap* bitmap = icon ? CSkinManager::GetInstance()->GetBitmap(icon) : nullptr;
    return AppendMenuItem(menu, id, text, bitmap, accelerator);
}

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
    const tovu::P<CGraphicElement> first = selection.empty() ? nullptr : selection.front();
    arrangeTargets.clear();
    if (locked)
        return;
    CSkinManager* skin = CSkinManager::GetInstance();
    const char* textIcon = "16x16_TextButton.png";
    const char* tableIcon = "16x16_Table.png";
    const char* backgroundIcon = "16x16_background.png";

    if (withInsert) {
        auto* insert = new wxMenu;
        Append(*insert, kIdAddText, LocalText("slx.CEditor.AddTextMenu", "Text"), textIcon);
        Append(*insert, kIdAddCircularText,
               LocalText("slx.CEditor.AddTextCircleMenu", "Circular Text"), textIcon);
        auto* automatic = new wxMenu;
        for (size_t n = 0; n < kAutomaticTexts.size(); ++n)
            Append(*automatic, kIdAutoTextFirst + static_cast<int>(n),
                   ContentIdToStr(kAutomaticTexts[n]), textIcon);
        AppendSubMenu(*insert, automatic,
                      LocalText("slx.CEditor.AddTextFieldMenu", "Automatic Text"), nullptr);
        Append(*insert, kIdAddTableOfContents,
               LocalText("slx.CEditor.AddTableMenu", "Table of Contents"), tableIcon);
        Append(*insert, kIdAddTable, GraphicTypeToStr(GraphicType::Table), tableIcon);
        Append(*insert, kIdAddImage, LocalText("slx.CEditor.AddImageMenu", "Image"),
               "16x16_imagebutton.png");
        AppendSubMenu(menu, insert, LocalText("slx.CEditor.InsertMenu", "&Insert"),
                      skin->GetBitmap(textIcon));
        menu.AppendSeparator();
    }

    if ((!first && withInsert) || (first && first->HasTag("background"))) {
        Append(menu, kIdLoadBackground,
               LocalText("slx.CEditor.EditBackgroundMenu", "&Load Background"), backgroundIcon);
        if (document && document->HasBackground())
            Append(menu, kIdClearBackground,
                   LocalText("slx.CEditor.ClearBackgroundMenu", "&Clear Background"), nullptr);
        menu.AppendSeparator();
    }

    if (first) {
        const bool image = first->GetType() == GraphicType::Image;
        const bool single = selection.size() == 1;
        if (image && !first->HasTag("background") && !first->IsEmpty())
            Append(menu, kIdUseAsBackground,
                   LocalText("slx.CEditor.UseAsBackgroundMenu", "Use as background"),
                   backgroundIcon);
        if (single)
            Append(menu, kIdEdit, LocalText("slx.CEditor.EditMenu", "&Edit"), nullptr);
        if (single && image && !first->IsEmpty())
            Append(menu, kIdFitPlaceholder,
                   LocalText("slx.CEditor.FitToBitmapMenu", "Fit placeholder to image"), nullptr);
        if (single && IsThemeEditor()) {
            Append(menu, kIdContentId,
                   LocalText("slx.CEditor.EditContentIdMenu", "Edit Content-Id"), nullptr);
            auto* assign = new wxMenu;
            const int regions = regionControls ? regionControls->GetCount() : 0;
            for (int i = 0; i < regions && i < kMaxAssignRegions; ++i)
                Append(*assign, kIdAssignFirst + i, regionControls->GetControl(i)->GetLabel(),
                       nullptr);
            AppendSubMenu(menu, assign, LocalText("slx.CEditor.AssignToMenu", "&Assign to"),
                          nullptr);
            Append(menu, kIdTransparentHit,
                   first->HasTag("transparent-hit")
                       ? LocalText("slx.CEditor.DeActiveTransparentHitTest",
                                   "Deactivate Transparent Hittest")
                       : LocalText("slx.CEditor.ActiveTransparentHitTest",
                                   "Activate Transparent Hittest"),
                   nullptr);
        }
        menu.AppendSeparator();
        Append(menu, kIdClear, LocalText("slx.CEditor.ClearMenu", "&Clear"),
               "16x16_clear_content.png");
        menu.AppendSeparator();
        if (document && document->GetCount() >= 2) {
            Append(menu, kIdToFront, LocalText("slx.CEditor.ToFrontMenu", "&Send to front"),
                   "16_16_frontbutton.png");
            Append(menu, kIdToBack, LocalText("slx.CEditor.ToBackMenu", "&Send to back"),
                   "16x16_backbutton.png");
            menu.AppendSeparator();
        }
        Append(menu, kIdRotateLeft, LocalText("slx.CEditor.RotateLeftMenu", "Rotate Left"),
               "16x16_RotateLeft.png");
        Append(menu, kIdRotateRight, LocalText("slx.CEditor.RotateRightMenu", "Rotate Right"),
               "16x16_RotateRight.png");
        Append(menu, kIdFlipVertical, LocalText("slx.CEditor.MirrorXMenu", "Flip vertical"),
               "16x16_mirror_x.png");
        Append(menu, kIdFlipHorizontal, LocalText("slx.CEditor.MirrorYMenu", "Flip horizontal"),
               "16x16_mirror_y.png");
        menu.AppendSeparator();
        if (regionControls && regionControls->GetCount() > 0
            && (keyState->IsKeyDown(WXK_SHIFT) || IsThemeEditor())) {
            AppendSubMenu(menu, MakeArrangeMenu(), LocalText("slx.CEditor.ArrangeMenu", "&Arrange"),
                          nullptr);
            menu.AppendSeparator();
        }
    }

    const char* pasteIcon = "16x16_Paste from Clipboard.png";
    Append(menu, kIdCut, LocalText("slx.CEditor.CutMenu", "Cut"), "16x16_Cut.png", "Ctrl+X")
        ->Enable(first != nullptr);
    Append(menu, kIdCopy, LocalText("slx.CEditor.CopyMenu", "Copy"), "16x16_Copy.png", "Ctrl+C")
        ->Enable(first != nullptr);
    Append(menu, kIdPaste, LocalText("slx.CEditor.PasteMenu", "Paste"), pasteIcon, "Ctrl+V")
        ->Enable(CanPaste());
    if (IsThemeEditor())
        Append(menu, kIdPasteAndResize,
               LocalText("slx.CEditor.PasteAndResizeMenu", "Paste and Resize"), pasteIcon)
            ->Enable(CanPasteGraphicDocument());
    Append(menu, kIdDuplicate, LocalText("slx.CEditor.DuplicateMenu", "Duplicate"), nullptr,
           "Ctrl+D")
        ->Enable(first != nullptr);
    Append(menu, kIdDelete, LocalText("slx.CEditor.DeleteMenu", "&Delete"),
           "16x16_Remove (Delete).png", "Delete");
}

wxMenu* CEditor::MakeArrangeMenu()
{
    auto* arrange = new wxMenu;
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
                Append(*targets, kIdArrangeFirst + static_cast<int>(arrangeTargets.size()) - 1,
                       region->GetLabel(), nullptr);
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
        ClearSelection(false);
        Select(element, true);
        Refresh(false);
    }
    FillContextMenu(menu, x, y, true);
    if (control && selection.empty()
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
