// The editor's commands, each described once: id, texts, pictures, key, where it appears, when
// it is enabled and what it runs. Menus, tools, keys, the context menu, update-UI and dispatch
// of the editor and of the design page are all built from it.
#pragma once

#include <wx/string.h>

#include <cstdint>
#include <utility>
#include <vector>

class wxAcceleratorEntry;
class wxMenu;
class wxToolBar;
class wxUpdateUIEvent;

namespace slx {

class CClipboardCommands;
class CEditorCommands;
class CEditorModel;
class CGraphicElement;
class IEditorCanvas;
class IEditorCommandPage;
class IEditorUser;

class CEditorCommandTable
{
public:
    /// Ids of the design page's own commands, besides the editor's (EditorCommandIds.h).
    enum PageCommand : int {
        kIdZoomIn = 11629,
        kIdZoomOut = 11630,
        kIdZoomFactorFirst = 11631,
        kIdZoomFactorLast = 11641,
        kIdZoomAll = 11642,
        kIdSelectAll = 11850,
        kIdZoomSelection = 11852,
        kIdUndo = 11857,
        kIdRedo = 11858,
    };

    /// Where a command appears. The page answers the commands of its menus, tools, keys and
    /// buttons; the editor those of its context menu. The automatic texts answer in both.
    enum class Place : std::uint8_t {
        None,
        EditMenu,
        ViewMenu,
        InsertMenu,
        ElementMenu,
        AutomaticTextMenu,
        ToolBar,
        NewTextMenu,
        NewTableMenu,
        ContextMenu,
        ContextInsertMenu,
        /// Answered by the page, shown by no menu of the table.
        Page,
        /// Answered by the editor, shown by no menu of the table.
        Canvas,
    };
    /// Who runs a command: the page (no position) or the editor (at the context point).
    enum class Scope : std::uint8_t { Page, Editor };
    enum PlacementFlag : unsigned {
        /// The entry shows the command's key after a tab.
        kShowKey = 0x1,
        /// A context menu entry is enabled by the command's rule (else always).
        kFollowEnable = 0x2,
        /// The entry's group opens with a separator when the entry shows.
        kSeparatorBefore = 0x4,
        /// The entry's group closes with a separator when the entry shows.
        kSeparatorAfter = 0x8,
    };

    /// A translation key and its English text.
    struct TextKey
    {
        const char* key = nullptr;
        const char* english = nullptr;
    };
    /// Entries of a place stand in groups, in ascending group and then order.
    struct Placement
    {
        Place place = Place::None;
        int group = 0;
        int order = 0;
        unsigned flags = 0;
    };
    /// What the context menu's conditions read.
    struct MenuState
    {
        const CEditorModel& model;
        /// The first selected element; null without a selection.
        const CGraphicElement* first;
        bool themeEditor;
        bool withInsert;
        bool shift;
    };
    /// What a command acts on: a negative x or y places new elements by themselves.
    struct Target
    {
        Target(CEditorModel& model, IEditorUser& user, IEditorCanvas* canvas, double x, double y,
               IEditorCommandPage* page);

        /// What the commands do to the design.
        CEditorCommands Commands() const;
        CClipboardCommands Clipboard() const;

        CEditorModel& model;
        IEditorUser& user;
        /// Null without a window: the rows that act on the canvas do nothing.
        IEditorCanvas* canvas;
        double x;
        double y;
        /// Null in the editor's own dispatch.
        IEditorCommandPage* page;
    };

    /// One command, or one range of ids sharing a handler (`index` is id − `id`).
    struct Command
    {
        int id = 0;
        /// The last id of a range; 0 for a single id.
        int lastId = 0;
        /// The page's text (menus, tools, keys); GetText answers it.
        TextKey text{};
        /// The context menu's text; the page's when empty.
        TextKey contextText{};
        const char* picture = nullptr;
        /// The tool's picture when it differs from the menus'.
        const char* toolPicture = nullptr;
        /// Key text such as "Ctrl+Z"; the page's accelerator table holds it.
        const char* accelerator = nullptr;
        std::vector<Placement> places{};
        /// Null: always enabled.
        bool (*enabled)(const CEditorModel&) = nullptr;
        /// Whether the context menu offers it; null: always.
        bool (*shown)(const MenuState&) = nullptr;
        /// A text that follows the editor: update-UI sets it, the context menu shows it.
        wxString (*stateText)(const CEditorModel&) = nullptr;
        /// A range shown as this many entries, each with its own text.
        int entries = 0;
        wxString (*entryText)(int index) = nullptr;
        /// A submenu entry: the place it opens, or the context menu builds it (with a null
        /// canvas, from the design alone). The caller owns the menu.
        Place opens = Place::None;
        wxMenu* (*fill)(const MenuState& state, IEditorCanvas* canvas) = nullptr;
        void (*run)(Target& target, int index) = nullptr;
    };

    /// The menus the design page adds to the menu bar, in order.
    struct MenuBarMenu
    {
        Place place;
        TextKey title;
    };
    static const std::vector<MenuBarMenu>& MenuBar();

    static const std::vector<Command>& Commands();
    /// The row whose ids hold `id`; null for none.
    static const Command* Find(int id);
    /// Whether `scope` runs the command.
    static bool Answers(const Command& command, Scope scope);
    /// The id ranges (first, last) that `scope` runs.
    static std::vector<std::pair<int, int>> Ids(Scope scope);
    /// Runs the command of `id` as `scope` does; false when `scope` has none.
    static bool Run(int id, Scope scope, Target& target);

    /// The page's text of `id`, then a tab and `accelerator` when that is not empty; empty for
    /// an id without text.
    static wxString GetText(int id, const wxString& accelerator = wxString());
    /// A new menu of the page's entries at `place`; the caller owns it.
    static wxMenu* MakeMenu(Place place);
    static void AddTools(wxToolBar& toolBar);
    static void AddAccelerators(std::vector<wxAcceleratorEntry>& entries);
    /// Enables (and, for a state text, labels) the page's entry of `id`; false when the id
    /// has no rule. `model` may be null: the entry is then disabled.
    static bool Update(int id, const CEditorModel* model, wxUpdateUIEvent& event);
    /// The state of the model's selection.
    static MenuState StateOf(const CEditorModel& model, bool themeEditor, bool withInsert,
                             bool shift);
    /// Appends the context menu's entries for the state; `canvas` builds the Arrange submenu
    /// (null: an empty one).
    static void FillContextMenu(wxMenu& menu, const MenuState& state, IEditorCanvas* canvas);

private:
    static void AppendPlace(wxMenu& menu, Place place, Scope scope, const MenuState* state,
                            IEditorCanvas* canvas);
};

} // namespace slx
