/*
 * Keeps the editor's commands in one static table and builds menus, tool bar, context menu and
 * accelerators from it. A row holds ids, texts, pictures, places and the functions that test and
 * run it; GroupsAt sorts the rows of a place, and AppendPlace or AddTools turns them into items. A
 * chosen id returns through Run, which finds the row, checks that the calling scope answers it,
 * cancels a drag and calls the row's function on a Target. Update asks the same rows whether an
 * item is enabled and what it is called now.
 */
#include "app/editor/CEditorCommandTable.h"
#include "app/editor/EditorCommandIds.h"
#include "app/editor/IEditorCommandPage.h"
#include "app/editor/commands/CClipboardCommands.h"
#include "app/editor/commands/CEditorCommands.h"
#include "app/editor/commands/CEditorModel.h"
#include "app/editor/commands/IEditorCanvas.h"
#include "app/editor/commands/IEditorUser.h"

#include "app/core/CSkinManager.h"
#include "app/core/LocalText.h"
#include "app/core/TextPlaceholders.h"
#include "app/document/CContent.h"
#include "app/document/CGraphicImage.h"
#include "app/document/GraphicType.h"
#include "app/core/ControlUtilities.h"

#include "framework/core/Cast.h"

#include <wx/accel.h>
#include <wx/menu.h>
#include <wx/toolbar.h>

#include <algorithm>
#include <array>

namespace slx {

namespace {

using Place = CEditorCommandTable::Place;
using Scope = CEditorCommandTable::Scope;
using Command = CEditorCommandTable::Command;
using MenuState = CEditorCommandTable::MenuState;
using Target = CEditorCommandTable::Target;
using Id = EditorCommandId;

// Governs only what a menu item displays. AddAccelerators registers the key either way: Edit in
// the Element menu answers Ctrl+E but does not show it.
constexpr unsigned kShowKey = CEditorCommandTable::kShowKey;
// Makes AppendPlace set the item's enabled state once, while the menu is built. It has an effect
// only when a MenuState is given and the row has an enabled rule.
constexpr unsigned kFollowEnable = CEditorCommandTable::kFollowEnable;
// One showing entry with a separator flag is enough for its whole group, and the line stands
// outside the group wherever that entry sits in it.
constexpr unsigned kSeparatorBefore = CEditorCommandTable::kSeparatorBefore;
constexpr unsigned kSeparatorAfter = CEditorCommandTable::kSeparatorAfter;

using PageId = CEditorCommandTable::PageCommand;

/// The content ids of the automatic texts, in the order of their menu ids.
const std::array<const char*, 5> kAutomaticTexts = {"$title", "$type-string", "$subtitle", "$items",
                                                    "$current-date"};

/// Regions beyond this get no Assign-to entry.
constexpr int kMaxAssignRegions = Id::kIdAssignLast - Id::kIdAssignFirst + 1;

const char* const kTextPicture = "16x16_TextButton.png";
const char* const kTablePicture = "16x16_Table.png";
const char* const kBackgroundPicture = "16x16_background.png";
const char* const kPastePicture = "16x16_Paste from Clipboard.png";

/// Empty for a row without this text.
wxString Localized(const CEditorCommandTable::TextKey& text)
{
    return text.key ? LocalText(text.key, text.english) : wxString();
}

const wxBitmap* MenuPicture(const char* name)
{
    // Rows without a picture, such as Select all, pass null on to the menu item.
    return name ? CSkinManager::GetInstance()->GetBitmap(name) : nullptr;
}

// Enable rules.

bool HasSelection(const CEditorModel& model)
{
    return model.GetSelectionCount() > 0;
}

bool OneSelected(const CEditorModel& model)
{
    return model.GetSelectionCount() == 1;
}

int ElementCount(const CEditorModel& model)
{
    const tovu::P<CGraphicContainer> document = model.GetDocument();
    // No document counts as zero elements, which turns off the rules built on this count.
    return document ? document->GetCount() : 0;
}

/// Some element is selected and some is not.
bool CanRestack(const CEditorModel& model)
{
    // Two of five elements selected passes; five of five does not, as there is nothing left to
    // pass in front of or behind. Without a document the count is 0 and the rule fails.
    return HasSelection(model) && model.GetSelectionCount() < ElementCount(model);
}

bool HasElements(const CEditorModel& model)
{
    return ElementCount(model) > 0;
}

bool CanPaste(const CEditorModel&)
{
    // The clipboard decides, not the model; the unused parameter is there to fit the signature of
    // an enabled rule.
    return CClipboardCommands::CanPaste();
}

bool HasBackground(const CEditorModel& model)
{
    const tovu::P<CGraphicContainer> document = model.GetDocument();
    return document && document->HasBackground();
}

// Context menu conditions.

bool WithInsert(const MenuState& s)
{
    return s.withInsert;
}

bool OffersBackground(const MenuState& s)
{
    // Two cases: a menu opened with nothing selected that also offers inserting, or one whose
    // first selected element is tagged as background. An ordinary selected element hides the
    // entry.
    return (!s.first && s.withInsert) || (s.first && s.first->HasTag("background"));
}

bool OffersClearBackground(const MenuState& s)
{
    // Narrower than OffersBackground on purpose of grouping: the separator of this group hangs on
    // Load Background, which therefore shows whenever Clear Background does.
    return OffersBackground(s) && HasBackground(s.model);
}

bool IsPicture(const CGraphicElement* element)
{
    // Accepts null, so callers need not test for a selection first. An image element that is still
    // empty does not count as a picture.
    return element && element->GetType() == GraphicType::Image && !element->IsEmpty();
}

bool OffersUseAsBackground(const MenuState& s)
{
    // IsPicture has to stand first: it rules out a null element before HasTag is called on it. A
    // picture that already is the background is not offered again.
    return IsPicture(s.first) && !s.first->HasTag("background");
}

bool OneSelectedInMenu(const MenuState& s)
{
    // The enabled rules see only the model, while the conditions here see a MenuState. Testing
    // first as well lets OnePicture and OneSelectedInThemeEditor build on a present element.
    return s.first && OneSelected(s.model);
}

bool OnePicture(const MenuState& s)
{
    return OneSelectedInMenu(s) && IsPicture(s.first);
}

bool OneSelectedInThemeEditor(const MenuState& s)
{
    return OneSelectedInMenu(s) && s.themeEditor;
}

bool AnySelected(const MenuState& s)
{
    return s.first != nullptr;
}

bool OffersRestack(const MenuState& s)
{
    // Counts the document's elements, not the selected ones: a lone element has nothing to change
    // places with, so both restack entries disappear and their separator with them.
    return s.first && ElementCount(s.model) >= 2;
}

bool InThemeEditor(const MenuState& s)
{
    return s.themeEditor;
}

// Texts that follow the editor.

wxString UndoText(const CEditorModel& model)
{
    // The menu starts with the row's plain text; Update puts this one in later. In English, an
    // operation named "Duplicate" gives "Undo: Duplicate", and with nothing to undo the text is
    // just "Undo".
    const tovu::P<COperation> operation = model.GetUndoOperation();
    if (!operation)
        return LocalText("slx.CEditorPanel.UndoMenu", "Undo");
    return FormatPlaceholder(LocalText("slx.CEditorPanel.UndoName", "Undo: %UNDONAME%"), "UNDONAME",
                             operation->GetName());
}

wxString RedoText(const CEditorModel& model)
{
    const tovu::P<COperation> operation = model.GetRedoOperation();
    if (!operation)
        return LocalText("slx.CEditorPanel.RedoMenu", "Redo");
    return FormatPlaceholder(LocalText("slx.CEditorPanel.RedoName", "Redo: %REDONAME%"), "REDONAME",
                             operation->GetName());
}

wxString TransparentHitText(const CEditorModel& model)
{
    // The count is tested before element 0 is read. The text names what the click will do, so an
    // element already tagged gets the Deactivate wording.
    const bool marked =
        model.GetSelectionCount() > 0 && model.GetSelectedElement(0)->HasTag("transparent-hit");
    return marked
        ? LocalText("slx.CEditor.DeActiveTransparentHitTest", "Deactivate Transparent Hittest")
        : LocalText("slx.CEditor.ActiveTransparentHitTest", "Activate Transparent Hittest");
}

wxString AutomaticText(int index)
{
    // No range check here: the index must lie below the size of kAutomaticTexts. AppendPlace keeps
    // to that by counting up to the row's entries, which is set from the same array.
    return ContentIdToStr(kAutomaticTexts[static_cast<size_t>(index)]);
}

/// One entry of a place: a command and where it stands there.
struct Entry
{
    // Points into the static table, which is never changed after it is built, so entries can be
    // copied and sorted freely.
    const Command* command;
    CEditorCommandTable::Placement placement;
};

/// The entries of one group of a place that show, and its separators.
struct Group
{
    std::vector<Entry> entries;
    bool separatorBefore = false;
    bool separatorAfter = false;
};

/// The place's groups in order; without a state every entry shows.
std::vector<Group> GroupsAt(Place place, const MenuState* state)
{
    // A row may stand in several places, and each matching placement becomes an entry of its own
    // with its own group, order and flags.
    std::vector<Entry> entries;
    for (const Command& command : CEditorCommandTable::Commands())
        for (const CEditorCommandTable::Placement& placement : command.places)
            if (placement.place == place)
                entries.push_back({&command, placement});
    // Group decides first, then order, so rows may stand anywhere in the table: the Edit menu
    // comes out as Undo, Redo, then Cut, Copy, Paste, Duplicate, then Delete, then Select all.
    // Equal pairs keep their table order.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return std::pair(a.placement.group, a.placement.order)
            < std::pair(b.placement.group, b.placement.order);
    });
    std::vector<Group> groups;
    for (size_t i = 0; i < entries.size(); ++i) {
        const Entry& entry = entries[i];
        // Compares with the previous sorted entry, whether that one shows or not. The group is
        // opened before the shown test, so a group whose entries are all hidden stays in the
        // result, empty.
        if (i == 0 || entry.placement.group != entries[i - 1].placement.group)
            groups.emplace_back();
        const Command& command = *entry.command;
        // Skipping here also skips the flags below, so a hidden entry adds no separator. Without
        // Arrange, for example, its group leaves no line behind in the context menu.
        if (state && command.shown && !command.shown(*state))
            continue;
        Group& group = groups.back();
        group.entries.push_back(entry);
        group.separatorBefore |= (entry.placement.flags & kSeparatorBefore) != 0;
        group.separatorAfter |= (entry.placement.flags & kSeparatorAfter) != 0;
    }
    return groups;
}

bool AnswersIn(Place place, Scope scope)
{
    // Tells which scope handles commands from a place. The automatic texts are reached both from
    // the page's Insert menu and from the context menu, so both scopes answer them. Canvas stands
    // for commands of the editor that sit in no menu built here; the remaining places belong to
    // the page.
    switch (place) {
    case Place::AutomaticTextMenu:
        return true;
    case Place::ContextMenu:
    case Place::ContextInsertMenu:
    case Place::Canvas:
        return scope == Scope::Editor;
    case Place::None:
        return false;
    default:
        return scope == Scope::Page;
    }
}

} // namespace

CEditorCommandTable::Target::Target(CEditorModel& model, IEditorUser& user, IEditorCanvas* canvas,
                                    double x, double y, IEditorCommandPage* page)
    : model(model), user(user), canvas(canvas), x(x), y(y), page(page)
{}

CEditorCommands CEditorCommandTable::Target::Commands() const
{
    // Built anew for each command from the target's model and user, so nothing is carried over
    // from one command to the next.
    return CEditorCommands(model, user);
}

CClipboardCommands CEditorCommandTable::Target::Clipboard() const
{
    return CClipboardCommands(model, user);
}

const std::vector<CEditorCommandTable::MenuBarMenu>& CEditorCommandTable::MenuBar()
{
    // The order here is the order of the titles. The ampersand marks the letter used with Alt, and
    // the four English letters E, V, T and M must stay distinct.
    static const std::vector<MenuBarMenu> menus = {
        {Place::EditMenu, {"slx.CEditorPanel.EditMenu", "&Edit"}},
        {Place::ViewMenu, {"slx.CEditorPanel.ViewMenu", "&View"}},
        {Place::InsertMenu, {"slx.CEditorPanel.InsertMenu", "Inser&t"}},
        {Place::ElementMenu, {"slx.CEditorPanel.ElementMenu", "Ele&ment"}},
    };
    return menus;
}

// Placements: place, group, order within the group, flags. A separator flag on an entry opens
// or closes its group.
const std::vector<Command>& CEditorCommandTable::Commands()
{
    // Built on the first call and constant from then on, so the pointers that Find and GroupsAt
    // hand out stay valid. Id ranges must not overlap, because Find takes the first match, and no
    // two rows may share an accelerator. A row with only id and run fields filled needs at least
    // one place, or an accelerator, to be answered.
    static const std::vector<Command> commands = {
        {.id = Id::kIdEdit,
         .text = {"slx.CEditorPanel.Edit", "Edit"},
         .contextText = {"slx.CEditor.EditMenu", "&Edit"},
         .accelerator = "Ctrl+E",
         .places = {{Place::ElementMenu, 1, 1, kSeparatorAfter}, {Place::ContextMenu, 3, 2}},
         .enabled = OneSelected,
         .shown = OneSelectedInMenu,
         .run = [](Target& t, int) { t.Commands().EditSelectedElement(); }},
        {.id = Id::kIdDelete,
         .text = {"slx.CEditorPanel.Delete", "Delete"},
         .contextText = {"slx.CEditor.DeleteMenu", "&Delete"},
         .picture = "16x16_Remove (Delete).png",
         .accelerator = "Delete",
         .places = {{Place::EditMenu, 3, 1, kShowKey | kSeparatorAfter},
                    {Place::ToolBar, 3, 1, kSeparatorAfter},
                    {Place::ContextMenu, 8, 6, kShowKey}},
         .enabled = HasSelection,
         .run = [](Target& t, int) { t.Commands().DeleteSelection(); }},
        {.id = Id::kIdCopy,
         .text = {"slx.CEditorPanel.Copy", "Copy"},
         .contextText = {"slx.CEditor.CopyMenu", "Copy"},
         .picture = "16x16_Copy.png",
         .accelerator = "Ctrl+C",
         .places = {{Place::EditMenu, 2, 2, kShowKey},
                    {Place::ToolBar, 2, 2},
                    {Place::ContextMenu, 8, 2, kShowKey | kFollowEnable}},
         .enabled = HasSelection,
         .run = [](Target& t, int) { t.Clipboard().Copy(); }},
        {.id = Id::kIdPaste,
         .text = {"slx.CEditorPanel.Paste", "Paste"},
         .contextText = {"slx.CEditor.PasteMenu", "Paste"},
         .picture = kPastePicture,
         .accelerator = "Ctrl+V",
         .places = {{Place::EditMenu, 2, 3, kShowKey},
                    {Place::ToolBar, 2, 3},
                    {Place::ContextMenu, 8, 3, kShowKey | kFollowEnable}},
         .enabled = CanPaste,
         .run = [](Target& t, int) { t.Clipboard().Paste(); }},
        {.id = Id::kIdCut,
         .text = {"slx.CEditorPanel.Cut", "Cut"},
         .contextText = {"slx.CEditor.CutMenu", "Cut"},
         .picture = "16x16_Cut.png",
         .accelerator = "Ctrl+X",
         .places = {{Place::EditMenu, 2, 1, kShowKey | kSeparatorAfter},
                    {Place::ToolBar, 2, 1, kSeparatorAfter},
                    {Place::ContextMenu, 8, 1, kShowKey | kFollowEnable}},
         .enabled = HasSelection,
         .run = [](Target& t, int) { t.Clipboard().Cut(); }},
        {.id = Id::kIdDuplicate,
         .text = {"slx.CEditorPanel.Duplicate", "Duplicate"},
         .contextText = {"slx.CEditor.DuplicateMenu", "Duplicate"},
         .toolPicture = "16x16_duplicate.png",
         .accelerator = "Ctrl+D",
         .places = {{Place::EditMenu, 2, 4, kShowKey},
                    {Place::ToolBar, 2, 4},
                    {Place::ContextMenu, 8, 5, kShowKey | kFollowEnable}},
         .enabled = HasSelection,
         .run = [](Target& t, int) { t.Clipboard().Duplicate(); }},
        {.id = Id::kIdToFront,
         .text = {"slx.CEditorPanel.ToFront", "Send to front"},
         .contextText = {"slx.CEditor.ToFrontMenu", "&Send to front"},
         .picture = "16_16_frontbutton.png",
         .accelerator = "Ctrl+F",
         .places = {{Place::ElementMenu, 3, 1, kShowKey | kSeparatorAfter},
                    {Place::ToolBar, 5, 1, kSeparatorAfter},
                    {Place::ContextMenu, 5, 1, kSeparatorAfter}},
         .enabled = CanRestack,
         .shown = OffersRestack,
         .run = [](Target& t, int) { t.Commands().ChangeZOrder(true); }},
        {.id = Id::kIdToBack,
         .text = {"slx.CEditorPanel.ToBack", "Send to back"},
         .contextText = {"slx.CEditor.ToBackMenu", "&Send to back"},
         .picture = "16x16_backbutton.png",
         .accelerator = "Ctrl+B",
         .places = {{Place::ElementMenu, 3, 2, kShowKey},
                    {Place::ToolBar, 5, 2},
                    {Place::ContextMenu, 5, 2}},
         .enabled = CanRestack,
         .shown = OffersRestack,
         .run = [](Target& t, int) { t.Commands().ChangeZOrder(false); }},
        {.id = Id::kIdAddText,
         .text = {"slx.CEditorPanel.AddText", "Text"},
         .contextText = {"slx.CEditor.AddTextMenu", "Text"},
         .picture = kTextPicture,
         .accelerator = "Ctrl+T",
         .places = {{Place::InsertMenu, 1, 1, kShowKey},
                    {Place::NewTextMenu, 1, 1, kShowKey | kSeparatorAfter},
                    {Place::ContextInsertMenu, 1, 1}},
         .run = [](Target& t, int) { t.Commands().AddText(wxString(), t.x, t.y); }},
        {.id = Id::kIdAddImage,
         .text = {"slx.CEditorPanel.AddImage", "Image"},
         .contextText = {"slx.CEditor.AddImageMenu", "Image"},
         .picture = "16x16_imagebutton.png",
         .accelerator = "Ctrl+I",
         .places = {{Place::InsertMenu, 1, 6, kShowKey}, {Place::ContextInsertMenu, 1, 6}},
         .run = [](Target& t, int) { t.Commands().AddImage(t.x, t.y); }},
        {.id = Id::kIdControlCommand,
         .places = {{Place::Canvas}},
         .run =
             [](Target& t, int) {
                 // A target without a canvas makes this a no-op, though Run still reports the id
                 // as handled.
                 if (t.canvas)
                     t.canvas->OnControlMenuCommand();
             }},
        {.id = Id::kIdArrangeFirst,
         .lastId = Id::kIdArrangeLast,
         .contextText = {"slx.CEditor.ArrangeMenu", "&Arrange"},
         .places = {{Place::ContextMenu, 7, 1, kSeparatorAfter}},
         .shown =
             [](const MenuState& s) {
                 const tovu::P<CGraphicControls> regions = s.model.GetRegionControls();
                 // Needs a selected element, at least one region, and either the shift flag or the
                 // theme editor. The null test on regions must come before the count.
                 return s.first && regions && regions->GetCount() > 0 && (s.shift || s.themeEditor);
             },
         .fill =
             [](const MenuState&, IEditorCanvas* canvas) {
                 // AppendPlace passes the result on as a submenu, so there has to be a menu even
                 // without a canvas; it is then an empty one.
                 return canvas ? canvas->MakeArrangeMenu() : new wxMenu;
             },
         .run =
             [](Target& t, int index) {
                 // The index is the offset from kIdArrangeFirst, so the items the canvas makes
                 // must take their ids from this range for the choice to come back here.
                 if (t.canvas)
                     t.canvas->OnArrangeCommand(index);
             }},
        {.id = Id::kIdRotateLeft,
         .text = {"slx.CEditorPanel.RotateLeft", "Rotate Left"},
         .contextText = {"slx.CEditor.RotateLeftMenu", "Rotate Left"},
         .picture = "16x16_RotateLeft.png",
         .accelerator = "Ctrl+L",
         .places = {{Place::ElementMenu, 4, 1, kShowKey | kSeparatorAfter},
                    {Place::ToolBar, 6, 1},
                    {Place::ContextMenu, 6, 1, kSeparatorAfter}},
         .enabled = HasSelection,
         .shown = AnySelected,
         .run = [](Target& t, int) { t.Commands().RotateSelection(-90.0); }},
        {.id = Id::kIdRotateRight,
         .text = {"slx.CEditorPanel.RotateRight", "Rotate Right"},
         .contextText = {"slx.CEditor.RotateRightMenu", "Rotate Right"},
         .picture = "16x16_RotateRight.png",
         .accelerator = "Ctrl+R",
         .places = {{Place::ElementMenu, 4, 2, kShowKey},
                    {Place::ToolBar, 6, 2},
                    {Place::ContextMenu, 6, 2}},
         .enabled = HasSelection,
         .shown = AnySelected,
         .run = [](Target& t, int) { t.Commands().RotateSelection(90.0); }},
        {.id = PageId::kIdZoomIn,
         .text = {"slx.CEditorPanel.ZoomPlus", "Zoom In"},
         .picture = "16x16_Zoom_Plus.png",
         .accelerator = "Ctrl+U",
         .places = {{Place::ViewMenu, 1, 2, kShowKey}, {Place::ToolBar, 4, 2}},
         .run =
             [](Target& t, int) {
                 if (t.canvas)
                     t.canvas->ZoomStep(true);
             }},
        {.id = PageId::kIdZoomOut,
         .text = {"slx.CEditorPanel.ZoomMinus", "Zoom Out"},
         .picture = "16x16_Zoom_Minus.png",
         .accelerator = "Ctrl+J",
         .places = {{Place::ViewMenu, 1, 3, kShowKey}, {Place::ToolBar, 4, 3}},
         .run =
             [](Target& t, int) {
                 if (t.canvas)
                     t.canvas->ZoomStep(false);
             }},
        {.id = PageId::kIdZoomFactorFirst,
         .lastId = PageId::kIdZoomFactorLast,
         .places = {{Place::Page}},
         .run =
             [](Target& t, int index) {
                 // Offsets start at 0 and zoom factors at 1: the first id of the range sets factor
                 // 1, the third sets factor 3.
                 if (t.page)
                     t.page->SetZoomFactor(index + 1);
             }},
        {.id = PageId::kIdZoomAll,
         .text = {"slx.CEditorPanel.ZoomSelection", "Zoom all Objects"},
         .toolPicture = "16x16_Zoom_All.png",
         .accelerator = "F8",
         .places = {{Place::ViewMenu, 1, 1, kShowKey}, {Place::ToolBar, 4, 1, kSeparatorAfter}},
         .run =
             [](Target& t, int) {
                 if (t.page)
                     t.page->ZoomAll();
             }},
        {.id = Id::kIdFlipVertical,
         .text = {"slx.CEditorPanel.MirrorX", "Flip vertical"},
         .contextText = {"slx.CEditor.MirrorXMenu", "Flip vertical"},
         .picture = "16x16_mirror_x.png",
         .accelerator = "Ctrl+Q",
         .places = {{Place::ElementMenu, 4, 3, kShowKey},
                    {Place::ToolBar, 6, 3},
                    {Place::ContextMenu, 6, 3}},
         .enabled = HasSelection,
         .shown = AnySelected,
         .run = [](Target& t, int) { t.Commands().MirrorSelection(0); }},
        {.id = Id::kIdFlipHorizontal,
         .text = {"slx.CEditorPanel.MirrorY", "Flip horizontal"},
         .contextText = {"slx.CEditor.MirrorYMenu", "Flip horizontal"},
         .picture = "16x16_mirror_y.png",
         .accelerator = "Ctrl+W",
         .places = {{Place::ElementMenu, 4, 4, kShowKey},
                    {Place::ToolBar, 6, 4},
                    {Place::ContextMenu, 6, 4}},
         .enabled = HasSelection,
         .shown = AnySelected,
         .run = [](Target& t, int) { t.Commands().MirrorSelection(1); }},
        {.id = Id::kIdFitPlaceholder,
         .contextText = {"slx.CEditor.FitToBitmapMenu", "Fit placeholder to image"},
         .places = {{Place::ContextMenu, 3, 3}},
         .shown = OnePicture,
         .run = [](Target& t, int) { t.Commands().FitPlaceholderToImage(); }},
        {.id = PageId::kIdSelectAll,
         .text = {"slx.CEditorPanel.SelectAll", "Select all"},
         .accelerator = "Ctrl+A",
         .places = {{Place::EditMenu, 4, 1, kShowKey}},
         .enabled = HasElements,
         .run = [](Target& t, int) { t.model.SelectAll(); }},
        {.id = Id::kIdAddTableOfContents,
         .text = {"slx.CEditorPanel.AddTable", "Table of Contents"},
         .contextText = {"slx.CEditor.AddTableMenu", "Table of Contents"},
         .picture = kTablePicture,
         .places = {{Place::InsertMenu, 1, 5},
                    {Place::NewTableMenu, 2, 1},
                    {Place::ContextInsertMenu, 1, 4}},
         .run = [](Target& t, int) { t.Commands().AddTable("$items", true, t.x, t.y); }},
        {.id = PageId::kIdZoomSelection,
         .text = {"slx.CEditorPanel.ZoomElement", "Zoom selection"},
         .toolPicture = "16x16_Zoom_Selection.png",
         .accelerator = "F5",
         .places = {{Place::ViewMenu, 1, 4, kShowKey}, {Place::ToolBar, 4, 4}},
         .enabled = HasSelection,
         .run =
             [](Target& t, int) {
                 // The enabled rule only greys the item; Run does not ask it, so this can be
                 // called with nothing selected.
                 if (t.page)
                     t.page->ZoomToSelection();
             }},
        {.id = Id::kIdContentId,
         .contextText = {"slx.CEditor.EditContentIdMenu", "Edit Content-Id"},
         .places = {{Place::ContextMenu, 3, 4}},
         .shown = OneSelectedInThemeEditor,
         .run = [](Target& t, int) { t.Commands().EditContentId(); }},
        {.id = PageId::kIdUndo,
         .text = {"slx.CEditorPanel.Undo", "Undo"},
         .picture = "16x16_Undo.png",
         .accelerator = "Ctrl+Z",
         .places = {{Place::EditMenu, 1, 1, kShowKey | kSeparatorAfter},
                    {Place::ToolBar, 1, 1, kSeparatorAfter}},
         .enabled = [](const CEditorModel& model) { return model.GetUndoOperation() != nullptr; },
         .stateText = UndoText,
         .run = [](Target& t, int) { t.model.Undo(); }},
        {.id = PageId::kIdRedo,
         .text = {"slx.CEditorPanel.Redo", "Redo"},
         .picture = "16x16_Redo.png",
         .accelerator = "Ctrl+Y",
         .places = {{Place::EditMenu, 1, 2, kShowKey}, {Place::ToolBar, 1, 2}},
         .enabled = [](const CEditorModel& model) { return model.GetRedoOperation() != nullptr; },
         .stateText = RedoText,
         .run = [](Target& t, int) { t.model.Redo(); }},
        {.text = {"slx.CEditorPanel.AddTextFieldMenu", "Automatic Text"},
         .contextText = {"slx.CEditor.AddTextFieldMenu", "Automatic Text"},
         .places = {{Place::InsertMenu, 1, 3}, {Place::ContextInsertMenu, 1, 3}},
         .opens = Place::AutomaticTextMenu},
        {.id = Id::kIdAutoTextFirst,
         .lastId = Id::kIdAutoTextLast,
         .picture = kTextPicture,
         .places = {{Place::AutomaticTextMenu, 1, 1}, {Place::NewTextMenu, 2, 1}},
         .entries = static_cast<int>(kAutomaticTexts.size()),
         .entryText = AutomaticText,
         .run =
             [](Target& t, int index) {
                 // Only the first ids of the range stand for a content id.
                 if (index < static_cast<int>(kAutomaticTexts.size()))
                     t.Commands().AddText(kAutomaticTexts[static_cast<size_t>(index)], t.x, t.y);
             }},
        {.id = Id::kIdClear,
         .text = {"slx.CEditorPanel.Clear", "Clear"},
         .contextText = {"slx.CEditor.ClearMenu", "&Clear"},
         .picture = "16x16_clear_content.png",
         .places = {{Place::ElementMenu, 2, 1, kSeparatorAfter},
                    {Place::ContextMenu, 4, 1, kSeparatorBefore | kSeparatorAfter}},
         .enabled = HasSelection,
         .shown = AnySelected,
         .run = [](Target& t, int) { t.Commands().ClearSelectedElements(); }},
        {.id = Id::kIdLoadBackground,
         .text = {"slx.CEditorPanel.EditBackground", "&Load Background"},
         .contextText = {"slx.CEditor.EditBackgroundMenu", "&Load Background"},
         .picture = kBackgroundPicture,
         .places = {{Place::ElementMenu, 5, 1}, {Place::ContextMenu, 2, 1, kSeparatorAfter}},
         .shown = OffersBackground,
         .run = [](Target& t, int) { t.Commands().ChangeBackground(); }},
        {.id = Id::kIdClearBackground,
         .text = {"slx.CEditorPanel.ClearBackground", "&Clear Background"},
         .contextText = {"slx.CEditor.ClearBackgroundMenu", "&Clear Background"},
         .places = {{Place::ElementMenu, 5, 2}, {Place::ContextMenu, 2, 2}},
         .enabled = HasBackground,
         .shown = OffersClearBackground,
         .run = [](Target& t, int) { t.Commands().ClearBackground(); }},
        {.id = Id::kIdAddCircularText,
         .text = {"slx.CEditorPanel.AddTextCircle", "Circular Text"},
         .contextText = {"slx.CEditor.AddTextCircleMenu", "Circular Text"},
         .picture = kTextPicture,
         .places = {{Place::InsertMenu, 1, 2},
                    {Place::NewTextMenu, 1, 2},
                    {Place::ContextInsertMenu, 1, 2}},
         .run = [](Target& t, int) { t.Commands().AddCircularText(wxString(), t.x, t.y); }},
        {.id = Id::kIdUseAsBackground,
         .contextText = {"slx.CEditor.UseAsBackgroundMenu", "Use as background"},
         .picture = kBackgroundPicture,
         .places = {{Place::ContextMenu, 3, 1}},
         .shown = OffersUseAsBackground,
         .run =
             [](Target& t, int) {
                 // A key fires whatever the selection; only an image can be used.
                 if (t.model.GetSelectionCount() == 0)
                     return;
                 // Keeps a reference to the element for the rest of the function, while the raw
                 // pointer from the cast is in use.
                 const tovu::P<CGraphicElement> first = t.model.GetSelectedElement(0);
                 // The cast gives null for an element of another type, and the command then ends
                 // without a change.
                 if (CGraphicImage* image = tovu::cast<CGraphicImage>(first.get()))
                     t.Commands().UseAsBackground(tovu::P<CGraphicImage>(image));
             }},
        {.id = Id::kIdPasteAndResize,
         .contextText = {"slx.CEditor.PasteAndResizeMenu", "Paste and Resize"},
         .picture = kPastePicture,
         .places = {{Place::ContextMenu, 8, 4, kFollowEnable}},
         .enabled =
             [](const CEditorModel&) { return CClipboardCommands::CanPasteGraphicDocument(); },
         .shown = InThemeEditor,
         .run = [](Target& t, int) { t.Clipboard().PasteAndResize(); }},
        {.id = Id::kIdAssignFirst,
         .lastId = Id::kIdAssignLast,
         .contextText = {"slx.CEditor.AssignToMenu", "&Assign to"},
         .places = {{Place::ContextMenu, 3, 5}},
         .shown = OneSelectedInThemeEditor,
         .fill =
             [](const MenuState& s, IEditorCanvas*) {
                 auto* assign = new wxMenu;
                 const tovu::P<CGraphicControls> regions = s.model.GetRegionControls();
                 // Without regions the submenu is still made, just without items.
                 const int count = regions ? regions->GetCount() : 0;
                 // The second limit keeps ids inside the row's range: an id past kIdAssignLast
                 // would no longer be found as this command. Item i carries kIdAssignFirst + i, so
                 // Run gives back i as the region's index.
                 for (int i = 0; i < count && i < kMaxAssignRegions; ++i)
                     AppendMenuItem(*assign, Id::kIdAssignFirst + i,
                                    regions->GetControl(i)->GetLabel());
                 return assign;
             },
         .run = [](Target& t, int index) { t.Commands().AssignSelectionToRegion(index); }},
        {.id = Id::kIdTransparentHit,
         .contextText = {"slx.CEditor.ActiveTransparentHitTest", "Activate Transparent Hittest"},
         .places = {{Place::ContextMenu, 3, 6}},
         .shown = OneSelectedInThemeEditor,
         .stateText = TransparentHitText,
         .run = [](Target& t, int) { t.Commands().ToggleTransparentHitTest(); }},
        {.id = Id::kIdAddTable,
         .text = {"slx.GraphicElementType.Table", "Table"},
         .picture = kTablePicture,
         .places = {{Place::InsertMenu, 1, 4},
                    {Place::NewTableMenu, 1, 1, kSeparatorAfter},
                    {Place::ContextInsertMenu, 1, 5}},
         .run = [](Target& t, int) { t.Commands().AddTable(wxString(), true, t.x, t.y); }},
        {.contextText = {"slx.CEditor.InsertMenu", "&Insert"},
         .picture = kTextPicture,
         .places = {{Place::ContextMenu, 1, 1, kSeparatorAfter}},
         .shown = WithInsert,
         .opens = Place::ContextInsertMenu},
    };
    return commands;
}

const Command* CEditorCommandTable::Find(int id)
{
    for (const Command& command : Commands()) {
        // Rows that only open a submenu have no id of their own. They must not match, or id 0
        // would find one of them.
        if (command.id == 0)
            continue;
        // A lastId of 0 means a single id. For a range both ends belong to it, so kIdAutoTextFirst
        // + 2 finds the automatic text row.
        const int last = command.lastId ? command.lastId : command.id;
        if (command.id <= id && id <= last)
            return &command;
    }
    return nullptr;
}

bool CEditorCommandTable::Answers(const Command& command, Scope scope)
{
    // Rows that only open a submenu have nothing to run, so neither scope answers them.
    if (!command.run)
        return false;
    // Accelerators belong to the page, so the page answers a row with a key wherever else that row
    // is placed.
    if (scope == Scope::Page && command.accelerator)
        return true;
    // One fitting place is enough. Text stands in the Insert menu and in the context insert menu,
    // so both scopes answer it, each with its own target.
    return std::any_of(command.places.begin(), command.places.end(),
                       [scope](const Placement& p) { return AnswersIn(p.place, scope); });
}

std::vector<std::pair<int, int>> CEditorCommandTable::Ids(Scope scope)
{
    // Inclusive pairs of first and last id, with both equal for a single command. Rows without a
    // run function are left out by Answers, and with them the rows that have no id.
    std::vector<std::pair<int, int>> ids;
    for (const Command& command : Commands())
        if (Answers(command, scope))
            ids.emplace_back(command.id, command.lastId ? command.lastId : command.id);
    return ids;
}

bool CEditorCommandTable::Run(int id, Scope scope, Target& target)
{
    // False means that the id is unknown or belongs to the other scope, and that nothing was
    // touched, the drag included. The row's enabled rule is not asked, so run functions must cope
    // with an unsuitable selection.
    const Command* command = Find(id);
    if (!command || !Answers(*command, scope))
        return false;
    // An accelerator can fire during a drag (Ctrl+Z while Ctrl snaps): the command must not
    // change the document under the live drag, which would then record a step over it.
    if (target.canvas)
        target.canvas->CancelDrag();
    // The offset tells the entries of a range apart: kIdAutoTextFirst + 2 arrives as index 2 and
    // inserts "$subtitle". Commands with a single id get 0.
    command->run(target, id - command->id);
    return true;
}

wxString CEditorCommandTable::GetText(int id, const wxString& accelerator)
{
    const Command* command = Find(id);
    // Rows that appear only in the context menu have no text here, such as Edit Content-Id, and
    // give an empty string.
    if (!command || !command->text.key)
        return wxString();
    wxString text = Localized(command->text);
    // wxWidgets takes what follows the tab in a menu label as the key, so a caller that wants a
    // plain name passes an empty accelerator.
    if (!accelerator.empty())
        text += "\t" + accelerator;
    return text;
}

void CEditorCommandTable::AppendPlace(wxMenu& menu, Place place, Scope scope,
                                      const MenuState* state, IEditorCanvas* canvas)
{
    // The scope picks the wording: Editor takes contextText where the row has one and falls back
    // to text, as for Table in the context insert menu.
    const bool context = scope == Scope::Editor;
    for (const Group& group : GroupsAt(place, state)) {
        if (group.separatorBefore)
            menu.AppendSeparator();
        for (const Entry& entry : group.entries) {
            const Command& command = *entry.command;
            wxString text =
                Localized(context && command.contextText.key ? command.contextText : command.text);
            // Only the context menu gets its changing text here, since it is built for a known
            // state. Page menus outlive the state and are renamed by Update.
            if (context && command.stateText && state)
                text = command.stateText(state->model);
            if (command.opens != Place::None || command.fill) {
                // Without a state a fill function cannot be called, so the submenu would stay
                // empty; the rows with fill are therefore placed only in the context menu.
                wxMenu* submenu = command.fill && state ? command.fill(*state, canvas) : new wxMenu;
                // Recursion with the same scope and state, so the shown rules apply inside the
                // submenu too. A place must not lead back to itself through opens, or this would
                // not end.
                if (command.opens != Place::None)
                    AppendPlace(*submenu, command.opens, scope, state, canvas);
                AppendSubMenu(menu, submenu, text, MenuPicture(command.picture));
                continue;
            }
            // An empty key means that the item shows none; the accelerator itself is not affected.
            const wxString key = (entry.placement.flags & kShowKey) && command.accelerator
                ? wxString(command.accelerator)
                : wxString();
            // One row stands for several items with consecutive ids. Five automatic texts become
            // kIdAutoTextFirst to kIdAutoTextFirst + 4, all with the row's picture.
            if (command.entryText) {
                for (int i = 0; i < command.entries; ++i)
                    AppendMenuItem(menu, command.id + i, command.entryText(i),
                                   MenuPicture(command.picture), key);
                continue;
            }
            wxMenuItem* item =
                AppendMenuItem(menu, command.id, text, MenuPicture(command.picture), key);
            // Decided once for the menu being built. Page menus come without a state and skip
            // this; Update enables their items.
            if ((entry.placement.flags & kFollowEnable) && command.enabled && state)
                item->Enable(command.enabled(state->model));
        }
        if (group.separatorAfter)
            menu.AppendSeparator();
    }
}

wxMenu* CEditorCommandTable::MakeMenu(Place place)
{
    auto* menu = new wxMenu;
    // No state means that the shown rules are not asked: a page menu lists its items permanently
    // and greys those that do not apply. The caller takes over the returned menu.
    AppendPlace(*menu, place, Scope::Page, nullptr, nullptr);
    return menu;
}

void CEditorCommandTable::AddTools(wxToolBar& toolBar)
{
    for (const Group& group : GroupsAt(Place::ToolBar, nullptr)) {
        if (group.separatorBefore)
            toolBar.AddSeparator();
        for (const Entry& entry : group.entries) {
            const Command& command = *entry.command;
            // A tool's own picture comes before the general one. Duplicate has only a tool
            // picture, so its menu items go without. A row placed on the tool bar must have one of
            // the two.
            const char* picture = command.toolPicture ? command.toolPicture : command.picture;
            // The text is fetched without an accelerator, so the tool gets the plain name.
            AddTool(toolBar, command.id, GetText(command.id),
                    CSkinManager::GetInstance()->GetPicture(picture));
        }
        if (group.separatorAfter)
            toolBar.AddSeparator();
    }
}

void CEditorCommandTable::AddAccelerators(std::vector<wxAcceleratorEntry>& entries)
{
    for (const Command& command : Commands()) {
        if (!command.accelerator)
            continue;
        wxAcceleratorEntry entry;
        // The key strings in the table must be in the form wxWidgets parses, like "Ctrl+E" or
        // "F8". A string it rejects asserts in a debug build and is otherwise left out.
        const bool parsed = entry.FromString(command.accelerator);
        wxASSERT_MSG(parsed, command.accelerator);
        // The key sends the row's first id, so a row with a range could reach only its first entry
        // by key.
        if (parsed)
            entries.emplace_back(entry.GetFlags(), entry.GetKeyCode(), command.id);
    }
}

bool CEditorCommandTable::Update(int id, const CEditorModel* model, wxUpdateUIEvent& event)
{
    const Command* command = Find(id);
    // False tells the caller that the table has no rule for this id and that the event is
    // untouched, as for Zoom In, which has neither an enabled rule nor a changing text.
    if (!command || !(command->enabled || command->stateText))
        return false;
    if (!model) {
        if (!command->stateText)
            event.Enable(false);
        return true;
    }
    if (command->enabled)
        event.Enable(command->enabled(*model));
    if (command->stateText) {
        wxString text = command->stateText(*model);
        // SetText replaces the whole label, so the key has to be added again after the tab or it
        // would vanish from the menu item.
        if (command->accelerator)
            text += wxString("\t") + command->accelerator;
        event.SetText(text);
    }
    return true;
}

CEditorCommandTable::MenuState CEditorCommandTable::StateOf(const CEditorModel& model,
                                                            bool themeEditor, bool withInsert,
                                                            bool shift)
{
    // The selection holds its elements while the state is read.
    const CGraphicElement* first =
        model.GetSelection().empty() ? nullptr : model.GetSelection().front().get();
    // Holds the first selected element as a bare pointer, null for an empty selection. Build the
    // state right before the menu and drop it afterwards: once the selection changes, first may no
    // longer be valid.
    return MenuState{model, first, themeEditor, withInsert, shift};
}

void CEditorCommandTable::FillContextMenu(wxMenu& menu, const MenuState& state,
                                          IEditorCanvas* canvas)
{
    // Passing the state makes this the one menu with hidden entries, filled submenus and texts of
    // the moment, so it has to be built afresh for each opening.
    AppendPlace(menu, Place::ContextMenu, Scope::Editor, &state, canvas);
}

} // namespace slx
