// The command table: every row shows in exactly the menus, tools and keys its row names, with
// its key text where the row asks for it, and its ids reach exactly the dispatchers that the
// row says answer them. Its rules read the design alone, so they are tested without a window:
// what each entry's enabling, text and showing follow, and the few rows that act on a canvas.
#include "app/document/CGraphicControls.h"
#include "app/document/CGraphicDocument.h"
#include "app/document/CGraphicHotspot.h"
#include "app/document/CGraphicImage.h"
#include "app/document/CGraphicRectangle.h"
#include "app/document/GraphicElements.h"
#include "app/editor/CEditor.h"
#include "app/editor/CEditorCommandTable.h"
#include "app/editor/clipboard/CClipboard.h"
#include "app/editor/commands/CClipboardCommands.h"
#include "app/editor/commands/IEditorCanvas.h"
#include "app/editor/drag/IDragKeyState.h"
#include "app/editor/operations/COperationMove.h"
#include "tests/app/editor/CommandTestSupport.h"
#include "tests/app/support/WxTestSupport.h"

#include <gtest/gtest.h>
#include <wx/accel.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/menu.h>
#include <wx/toolbar.h>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace slx {
namespace {

using namespace testing_support;
using Table = CEditorCommandTable;
using Place = Table::Place;

class ShiftHeld : public IDragKeyState
{
public:
    bool IsKeyDown(wxKeyCode key) const override { return key == WXK_SHIFT; }
};

/// A theme editor, so that every context entry can show and insertions open no editor.
class ThemeEditor : public CEditor
{
public:
    explicit ThemeEditor(wxWindow* parent) : CEditor(parent) {}
    bool IsThemeEditor() const override { return true; }
};

/// What a place shows: entry labels (without key text) by id, and submenus by label.
struct Shown
{
    std::map<int, wxString> labels;
    std::set<wxString> submenus;
};

void Collect(const wxMenu& menu, Shown& shown)
{
    for (const wxMenuItem* item : menu.GetMenuItems()) {
        if (item->IsSeparator())
            continue;
        if (item->GetSubMenu())
            shown.submenus.insert(item->GetItemLabelText());
        else
            shown.labels[item->GetId()] = item->GetItemLabel();
    }
}

const wxMenu* Submenu(const wxMenu& menu, const wxString& label)
{
    for (const wxMenuItem* item : menu.GetMenuItems())
        if (item->GetSubMenu() && item->GetItemLabelText() == label)
            return item->GetSubMenu();
    return nullptr;
}

wxString ContextLabel(const Table::Command& command)
{
    const Table::TextKey& text = command.contextText.key ? command.contextText : command.text;
    return wxString::FromUTF8(text.english);
}

class EditorCommandTableTest : public testing::Test
{
protected:
    void SetUp() override
    {
        RegisterGraphicElements();
        // Copied pictures reach the clipboard as PNG.
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxInitAllImageHandlers();
        frame = new wxFrame(nullptr, wxID_ANY, "table", wxDefaultPosition, wxSize(600, 500));
        editor = new ThemeEditor(frame);
        editor->SetSize(0, 0, 500, 400);
        editor->locked = false;
        editor->SetKeyState(shift);
        const tovu::P<CGraphicControls> regions = CGraphicControls::Create();
        const tovu::P<CGraphicHotspot> front = CGraphicHotspot::Create(0, 0, 100, 100);
        front->SetLabel("Front");
        regions->AddElement(front);
        editor->SetRegionControls(regions);
        Reset();
    }
    void TearDown() override { frame->Destroy(); }

    /// A design of a background and a picture, nothing selected.
    void Reset()
    {
        document = CGraphicDocument::Create();
        document->SetContentBox(ttm::CRect(0, 0, 273, 183));
        background = CGraphicImage::Create(ttm::CRect(0, 0, 20, 20), wxBitmap(wxImage(4, 4)));
        background->SetTag("background", true);
        document->AddElement(background);
        picture = CGraphicImage::Create(ttm::CRect(40, 40, 20, 20), wxBitmap(wxImage(4, 4)));
        document->AddElement(picture);
        editor->SetDocument(document.get());
    }

    /// The context menu with `selected` alone selected (none for null).
    std::unique_ptr<wxMenu> Context(const tovu::P<CGraphicElement>& selected, bool withInsert)
    {
        editor->ClearSelection(false);
        if (selected)
            editor->Select(selected, false);
        auto menu = std::make_unique<wxMenu>();
        editor->FillContextMenu(*menu, 10, 10, withInsert);
        return menu;
    }

    /// What each place shows; the context menu's in the states that together show it all.
    std::map<Place, Shown> ShownPlaces()
    {
        std::map<Place, Shown> shown;
        for (Place place : {Place::EditMenu, Place::ViewMenu, Place::InsertMenu, Place::ElementMenu,
                            Place::NewTextMenu, Place::NewTableMenu}) {
            const std::unique_ptr<wxMenu> menu(Table::MakeMenu(place));
            Collect(*menu, shown[place]);
            if (place == Place::InsertMenu) {
                const wxMenu* automatic = Submenu(*menu, "Automatic Text");
                EXPECT_NE(automatic, nullptr);
                if (automatic)
                    Collect(*automatic, shown[Place::AutomaticTextMenu]);
            }
        }
        auto* tools = new wxToolBar(frame, wxID_ANY);
        Table::AddTools(*tools);
        for (size_t i = 0; i < tools->GetToolsCount(); ++i) {
            const wxToolBarToolBase* tool = tools->GetToolByPos(static_cast<int>(i));
            if (!tool->IsSeparator())
                shown[Place::ToolBar].labels[tool->GetId()] = tool->GetShortHelp();
        }
        for (const auto& [selected, withInsert] :
             {std::tuple{tovu::P<CGraphicElement>(), true},
              std::tuple{tovu::P<CGraphicElement>(picture), false}}) {
            const std::unique_ptr<wxMenu> menu = Context(selected, withInsert);
            Collect(*menu, shown[Place::ContextMenu]);
            if (const wxMenu* insert = Submenu(*menu, "Insert")) {
                Collect(*insert, shown[Place::ContextInsertMenu]);
                const wxMenu* automatic = Submenu(*insert, "Automatic Text");
                EXPECT_NE(automatic, nullptr);
                if (automatic)
                    Collect(*automatic, shown[Place::AutomaticTextMenu]);
            }
        }
        return shown;
    }

    wxFrame* frame = nullptr;
    ThemeEditor* editor = nullptr;
    ShiftHeld shift;
    tovu::P<CGraphicDocument> document;
    tovu::P<CGraphicImage> background;
    tovu::P<CGraphicImage> picture;
};

TEST_F(EditorCommandTableTest, EachRowShowsExactlyWhereItSays)
{
    const std::map<Place, Shown> shown = ShownPlaces();
    const Place places[] = {Place::EditMenu,         Place::ViewMenu,    Place::InsertMenu,
                            Place::ElementMenu,      Place::ToolBar,     Place::NewTextMenu,
                            Place::NewTableMenu,     Place::ContextMenu, Place::ContextInsertMenu,
                            Place::AutomaticTextMenu};
    for (const Table::Command& command : Table::Commands()) {
        SCOPED_TRACE(command.id ? std::to_string(command.id) : ContextLabel(command).utf8_string());
        for (Place place : places) {
            SCOPED_TRACE(static_cast<int>(place));
            const Table::Placement* placement = nullptr;
            for (const Table::Placement& p : command.places)
                if (p.place == place)
                    placement = &p;
            const Shown& at = shown.at(place);
            const bool context = place == Place::ContextMenu || place == Place::ContextInsertMenu;
            if (command.opens != Place::None || command.fill) {
                const wxString label = context || !command.text.key
                    ? ContextLabel(command)
                    : wxString::FromUTF8(command.text.english);
                EXPECT_EQ(at.submenus.count(wxStripMenuCodes(label)), placement ? 1u : 0u);
                continue;
            }
            const int count = command.entries ? command.entries : 1;
            for (int id = command.id; id < command.id + count; ++id) {
                const auto found = at.labels.find(id);
                ASSERT_EQ(found != at.labels.end(), placement != nullptr) << id;
                if (!placement || command.entryText || place == Place::ToolBar)
                    continue;
                // The key text follows a tab where the row asks for it, else nothing does.
                wxString label =
                    context ? ContextLabel(command) : wxString::FromUTF8(command.text.english);
                if (context && command.stateText)
                    label = command.stateText(*editor->GetModel());
                if (placement->flags & Table::kShowKey)
                    label += wxString("\t") + command.accelerator;
                EXPECT_EQ(found->second, label);
            }
        }
    }
}

TEST_F(EditorCommandTableTest, KeysAreTheDesignPagesShortcuts)
{
    std::vector<wxAcceleratorEntry> entries;
    Table::AddAccelerators(entries);
    std::set<std::tuple<int, int, int>> keys;
    for (const wxAcceleratorEntry& entry : entries)
        keys.emplace(entry.GetFlags(), entry.GetKeyCode(), entry.GetCommand());
    const std::set<std::tuple<int, int, int>> expected = {
        {wxACCEL_NORMAL, WXK_F5, 11852},     {wxACCEL_NORMAL, WXK_F8, 11642},
        {wxACCEL_NORMAL, WXK_DELETE, 10007}, {wxACCEL_CTRL, 'Z', 11857},
        {wxACCEL_CTRL, 'Y', 11858},          {wxACCEL_CTRL, 'X', 10010},
        {wxACCEL_CTRL, 'C', 10008},          {wxACCEL_CTRL, 'V', 10009},
        {wxACCEL_CTRL, 'D', 10011},          {wxACCEL_CTRL, 'A', 11850},
        {wxACCEL_CTRL, 'U', 11629},          {wxACCEL_CTRL, 'J', 11630},
        {wxACCEL_CTRL, 'E', 10006},          {wxACCEL_CTRL, 'F', 10016},
        {wxACCEL_CTRL, 'B', 10017},          {wxACCEL_CTRL, 'L', 11627},
        {wxACCEL_CTRL, 'R', 11628},          {wxACCEL_CTRL, 'Q', 11643},
        {wxACCEL_CTRL, 'W', 11644},          {wxACCEL_CTRL, 'T', 10018},
        {wxACCEL_CTRL, 'I', 10019},
    };
    EXPECT_EQ(entries.size(), expected.size());
    EXPECT_EQ(keys, expected);
}

TEST_F(EditorCommandTableTest, EachIdReachesTheEditorExactlyWhenItsRowSaysSo)
{
    // Commands that ask for a file or a text are answered with Cancel.
    const testsupport::DialogRecorder cancel(wxID_CANCEL);
    for (const Table::Command& command : Table::Commands()) {
        if (!command.id)
            continue;
        const int last = command.lastId ? command.lastId : command.id;
        for (int id : {command.id, last}) {
            SCOPED_TRACE(id);
            EXPECT_EQ(Table::Find(id), &command);
            Reset();
            editor->Select(picture, false);
            wxCommandEvent event(wxEVT_MENU, id);
            event.SetEventObject(editor);
            // Only the editor itself: the page around it would take the page's commands.
            event.StopPropagation();
            EXPECT_EQ(editor->ProcessWindowEvent(event),
                      Table::Answers(command, Table::Scope::Editor));
        }
    }
    EXPECT_EQ(Table::Find(4711), nullptr);
}

TEST_F(EditorCommandTableTest, InsertionsFromTheContextMenuLandAtItsPoint)
{
    // The same row runs at the context point for the editor and without one for the page.
    const std::unique_ptr<wxMenu> menu = Context(nullptr, true);
    const ttm::CPoint point =
        editor->GetViewMatrix().inverted().transformPoint(ttm::CPoint(10, 10));
    Table::Target atPoint{*editor, point.x, point.y, nullptr};
    ASSERT_TRUE(Table::Run(CEditor::kIdAddTable, Table::Scope::Editor, atPoint));
    const tovu::P<CGraphicElement> placed = document->GetElement(document->GetCount() - 1);
    EXPECT_NEAR(placed->GetTopLeft().x, point.x, 1e-6);
    EXPECT_NEAR(placed->GetTopLeft().y, point.y, 1e-6);
    Table::Target nowhere{*editor, -1, -1, nullptr};
    EXPECT_FALSE(Table::Run(11857, Table::Scope::Editor, nowhere));
    Reset();
    ASSERT_TRUE(Table::Run(CEditor::kIdAddTable, Table::Scope::Page, nowhere));
    const tovu::P<CGraphicElement> free = document->GetElement(document->GetCount() - 1);
    EXPECT_NEAR(free->GetCenter().x, 60, 1e-6);
    EXPECT_NEAR(free->GetCenter().y, 35, 1e-6);
}

/// Stands in for the editor window: notes what the rows ask of it.
class FakeCanvas : public IEditorCanvas
{
public:
    void CancelDrag() override { heard.push_back("cancel drag"); }
    void ZoomStep(bool in) override { heard.push_back(in ? "zoom in" : "zoom out"); }
    void OnControlMenuCommand() override { heard.push_back("control"); }
    void OnArrangeCommand(int index) override
    {
        heard.push_back("arrange " + std::to_string(index));
    }
    wxMenu* MakeArrangeMenu() override
    {
        heard.push_back("arrange menu");
        auto* menu = new wxMenu;
        menu->Append(CEditor::kIdArrangeFirst, "Centre");
        return menu;
    }
    std::vector<std::string> heard;
};

/// A design under edit and no window.
class CommandRulesTest : public testing::Test, public DesignFixture
{
protected:
    /// The context menu's entries for the model's selection.
    std::string Context(bool withInsert, IEditorCanvas* canvas = nullptr)
    {
        wxMenu menu;
        Table::FillContextMenu(menu, Table::StateOf(*model, user.themeEditor, withInsert, shift),
                               canvas);
        return MenuEntries(menu);
    }
    /// Whether the page's entry of `id` is enabled, and its text.
    std::pair<bool, wxString> Updated(int id)
    {
        wxUpdateUIEvent event(id);
        EXPECT_TRUE(Table::Update(id, model.get(), event));
        return {event.GetEnabled(), event.GetText()};
    }

    bool shift = false;
};

TEST_F(CommandRulesTest, EntriesAreEnabledByTheSelectionTheDocumentAndTheHistory)
{
    using Id = CEditor::CommandId;
    const std::set<int> selected = {Id::kIdEdit,         Id::kIdDelete,          Id::kIdCopy,
                                    Id::kIdCut,          Id::kIdDuplicate,       Id::kIdToFront,
                                    Id::kIdToBack,       Id::kIdRotateLeft,      Id::kIdRotateRight,
                                    Id::kIdFlipVertical, Id::kIdFlipHorizontal,  Id::kIdClear,
                                    Table::kIdSelectAll, Table::kIdZoomSelection};
    std::set<int> both = selected;
    // Two selected: nothing to edit alone, nothing to restack against.
    for (int id : {int(Id::kIdEdit), int(Id::kIdToFront), int(Id::kIdToBack)})
        both.erase(id);
    tovu::P<CGraphicElement> a;
    tovu::P<CGraphicElement> b;
    const auto twoBoxes = [&] {
        document = CGraphicDocument::Create();
        model->SetDocument(document.get());
        a = Add(Box(0, 0, 10, 10));
        b = Add(Box(20, 0, 10, 10));
    };
    const auto moveA = [&] {
        const tovu::P<COperationMove> move = COperationMove::Create(document, "Move");
        move->dx = 5;
        move->AddElement(a);
        ASSERT_TRUE(model->ApplyOperation(move));
    };
    const struct
    {
        const char* name;
        std::function<void()> prepare;
        std::set<int> enabled;
        const char* undoText;
        const char* redoText;
    } cases[] = {
        {"no document", [&] { model->SetDocument(nullptr); }, {}, "Undo", "Redo"},
        {"nothing selected", twoBoxes, {Table::kIdSelectAll}, "Undo", "Redo"},
        {"one of two selected", [&] { twoBoxes(), SelectOnly({a}); }, selected, "Undo", "Redo"},
        {"both selected",
         [&] {
             twoBoxes(), SelectOnly({a, b});
         },
         both, "Undo", "Redo"},
        {"a background and a step to undo",
         [&] {
             twoBoxes();
             b->SetTag("background", true);
             moveA();
         },
         {Table::kIdSelectAll, Id::kIdClearBackground, Table::kIdUndo},
         "Undo: Move",
         "Redo"},
        {"a step to redo",
         [&] {
             twoBoxes();
             moveA();
             model->Undo();
         },
         {Table::kIdSelectAll, Table::kIdRedo},
         "Undo",
         "Redo: Move"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.prepare();
        for (const Table::Command& command : Table::Commands()) {
            // Paste follows the clipboard, not the design.
            if (!command.enabled || command.id == Id::kIdPaste
                || command.id == Id::kIdPasteAndResize)
                continue;
            SCOPED_TRACE(command.id);
            EXPECT_EQ(Updated(command.id).first, c.enabled.count(command.id) == 1);
        }
        EXPECT_EQ(Updated(Table::kIdUndo).second, wxString(c.undoText) + "\tCtrl+Z");
        EXPECT_EQ(Updated(Table::kIdRedo).second, wxString(c.redoText) + "\tCtrl+Y");
    }

    // Without a design an entry with a rule is off; an id without a rule is left alone.
    const CEditorModel* none = nullptr;
    wxUpdateUIEvent remove(CEditor::kIdDelete);
    remove.Enable(true);
    EXPECT_TRUE(Table::Update(CEditor::kIdDelete, none, remove));
    EXPECT_FALSE(remove.GetEnabled());
    wxUpdateUIEvent zoomIn(Table::kIdZoomIn);
    EXPECT_FALSE(Table::Update(Table::kIdZoomIn, model.get(), zoomIn));
    EXPECT_FALSE(zoomIn.GetSetEnabled());
}

const char* const kInsert = "Insert [Text | Circular Text | Automatic Text [Title | Content-Type "
                            "| Subtitle | Content | Current Date] | Table of Contents | Table | "
                            "Image]";
/// The clipboard part; Paste follows what the clipboard offers.
std::string ClipboardPart(bool selected)
{
    const std::string off = selected ? "" : " (off)";
    return "Cut" + off + " | Copy" + off + " | Paste"
        + (CClipboardCommands::CanPaste() ? "" : " (off)") + " | Duplicate" + off + " | Delete";
}
const std::string kTransforms = "Rotate Left | Rotate Right | Flip vertical | Flip horizontal | -";

TEST_F(CommandRulesTest, EntriesFollowSelectionAndPlace)
{
    const std::string clipboardPart = ClipboardPart(false);
    const std::string clipboardPartSelected = ClipboardPart(true);
    EXPECT_EQ(std::string(kInsert) + " | - | Load Background | - | " + clipboardPart,
              Context(true));
    EXPECT_EQ(clipboardPart, Context(false));
    Add(Picture(0, 0, 10, 10, 4, 4))->SetTag("background", true);
    EXPECT_EQ(std::string(kInsert) + " | - | Load Background | Clear Background | - | "
                  + clipboardPart,
              Context(true));

    // One text of two elements; Shift adds Arrange when there are regions.
    const tovu::P<CGraphicElement> text = Add(TextElement("t", 20, 20));
    SelectOnly({text});
    const std::string selected =
        "Edit | - | Clear | - | Send to front | Send to back | - | " + kTransforms + " | ";
    EXPECT_EQ(std::string(kInsert) + " | - | " + selected + clipboardPartSelected, Context(true));
    shift = true;
    EXPECT_EQ(selected + clipboardPartSelected, Context(false));
    CaseRegions();
    const std::string withArrange = Context(false);
    EXPECT_NE(std::string::npos, withArrange.find(kTransforms + " | Arrange ["));
    EXPECT_NE(std::string::npos, withArrange.find("] | - | " + clipboardPartSelected));

    // The selected background image offers the background entries, not "Use as background".
    SelectOnly({document->GetElement(0)});
    shift = false;
    EXPECT_EQ("Load Background | Clear Background | - | Edit | Fit placeholder to image | - | "
              "Clear | - | Send to front | Send to back | - | "
                  + kTransforms + " | " + clipboardPartSelected,
              Context(false));
}

TEST_F(CommandRulesTest, ImageEntriesNeedAPicture)
{
    const tovu::P<CGraphicImage> placeholder = CGraphicImage::Create();
    placeholder->SetSize(20, 20);
    Add(placeholder);
    SelectOnly({placeholder});
    const std::string empty = Context(false);
    EXPECT_EQ(std::string::npos, empty.find("Fit placeholder"));
    EXPECT_EQ(std::string::npos, empty.find("Use as background"));
    placeholder->SetBitmap(wxBitmap(wxImage(8, 4)));
    const std::string filled = Context(false);
    EXPECT_EQ(0u, filled.find("Use as background | Edit | Fit placeholder to image | -"));
}

TEST_F(CommandRulesTest, ThemeEditorsOfferMarksAndArrangeWithoutShift)
{
    user.themeEditor = true;
    CaseRegions();
    const tovu::P<CGraphicElement> text = Add(TextElement("t", 20, 20));
    SelectOnly({text});
    const std::string marks = "Edit | Edit Content-Id | Assign to [Back | Spine | Front] | ";
    std::string menu = Context(false);
    EXPECT_EQ(0u, menu.find(marks + "Activate Transparent Hittest | -"));
    EXPECT_NE(std::string::npos, menu.find("Arrange ["));
    const std::string resize = CClipboard::Get()->HasGraphicDocument()
        ? "Paste and Resize | "
        : "Paste and Resize (off) | ";
    EXPECT_NE(std::string::npos, menu.find(resize + "Duplicate"));
    text->SetTag("transparent-hit", true);
    menu = Context(false);
    EXPECT_EQ(0u, menu.find(marks + "Deactivate Transparent Hittest | -"));
}

TEST_F(CommandRulesTest, RowsOfTheCanvasReachItAfterTheDragIsPutBack)
{
    const tovu::P<CGraphicElement> box = Add(Box(0, 0, 10, 10));
    SelectOnly({box});
    const struct
    {
        int id;
        Table::Scope scope;
        std::vector<std::string> heard;
    } cases[] = {
        {Table::kIdZoomIn, Table::Scope::Page, {"cancel drag", "zoom in"}},
        {Table::kIdZoomOut, Table::Scope::Page, {"cancel drag", "zoom out"}},
        {CEditor::kIdControlCommand, Table::Scope::Editor, {"cancel drag", "control"}},
        {CEditor::kIdArrangeFirst + 3, Table::Scope::Editor, {"cancel drag", "arrange 3"}},
        {CEditor::kIdDelete, Table::Scope::Editor, {"cancel drag"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        FakeCanvas canvas;
        Table::Target target(*model, user, &canvas, -1, -1, nullptr);
        EXPECT_TRUE(Table::Run(c.id, c.scope, target));
        EXPECT_EQ(canvas.heard, c.heard);
    }
    EXPECT_EQ(0, document->GetCount());

    // Without a canvas they run and do nothing.
    const tovu::P<COperation> deleted = model->GetUndoOperation();
    for (const auto& c : cases) {
        if (c.id == CEditor::kIdDelete)
            continue;
        Table::Target target(*model, user, nullptr, -1, -1, nullptr);
        EXPECT_TRUE(Table::Run(c.id, c.scope, target));
    }
    EXPECT_EQ(deleted, model->GetUndoOperation());

    // The canvas builds the Arrange submenu, which without one stays empty.
    SelectOnly({Add(Box(0, 0, 10, 10))});
    CaseRegions();
    shift = true;
    FakeCanvas canvas;
    EXPECT_NE(std::string::npos, Context(false, &canvas).find("Arrange [Centre]"));
    EXPECT_EQ(canvas.heard, std::vector<std::string>{"arrange menu"});
    EXPECT_NE(std::string::npos, Context(false).find("Arrange [] | -"));
}

} // namespace
} // namespace slx
