// The command table in the editor window: every row shows in exactly the menus, tools and keys
// its row names, with its key text where the row asks for it, and its ids reach exactly the
// dispatchers that the row says answer them. Its rules are tested without a window
// (CommandRulesTest.cpp).
#include "app/document/CGraphicControls.h"
#include "app/document/CGraphicDocument.h"
#include "app/document/CGraphicHotspot.h"
#include "app/document/CGraphicImage.h"
#include "app/document/GraphicElements.h"
#include "app/editor/CEditor.h"
#include "app/editor/CEditorCommandTable.h"
#include "app/editor/drag/IDragKeyState.h"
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

// Stands in for the keyboard, so the drag key state the editor reads does not depend on what is
// really held while the tests run.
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
    // Holds each label as the menu item was given it, with its ampersand and any key text after a
    // tab; for the tool bar it holds the tool's short help instead.
    std::map<int, wxString> labels;
    // Submenus are known by label, stored without mnemonics or key text, so lookups must strip
    // their label in the same way.
    std::set<wxString> submenus;
};

// Adds to what `shown` already holds, so several menus can be merged into one place; an id met
// again takes the later label. It records a submenu by name but does not descend into it: the
// caller collects its entries under their own place.
void Collect(const wxMenu& menu, Shown& shown)
{
    for (const wxMenuItem* item : menu.GetMenuItems()) {
        // Separators are no commands and would otherwise land in the map under an id that no row
        // has.
        if (item->IsSeparator())
            continue;
        if (item->GetSubMenu())
            shown.submenus.insert(item->GetItemLabelText());
        else
            shown.labels[item->GetId()] = item->GetItemLabel();
    }
}

// Finds a direct submenu by its label without mnemonics, null when there is none. The result
// belongs to `menu` and must not be used after it is gone.
const wxMenu* Submenu(const wxMenu& menu, const wxString& label)
{
    for (const wxMenuItem* item : menu.GetMenuItems())
        if (item->GetSubMenu() && item->GetItemLabelText() == label)
            return item->GetSubMenu();
    return nullptr;
}

// A row's own context text wins; a row without one shows its ordinary text in the context menu
// too.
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
        // The frame owns the editor, and any tool bar a test adds, so destroying it in TearDown is
        // all the cleanup these windows need.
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
        // Comes last because it hands the new document to the editor, which must exist by then.
        Reset();
    }
    void TearDown() override { frame->Destroy(); }

    /// A design of a background and a picture, nothing selected.
    void Reset()
    {
        // Everything is made anew, so references a test took to the earlier document or picture no
        // longer name what the editor shows.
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
        // The old selection goes first, so that a null `selected` really gives the menu of an
        // empty selection.
        editor->ClearSelection(false);
        if (selected)
            editor->Select(selected, false);
        auto menu = std::make_unique<wxMenu>();
        // 10, 10 is a point in the window, not in the document; the insertion test maps it back
        // through the view matrix.
        editor->FillContextMenu(*menu, 10, 10, withInsert);
        return menu;
    }

    /// What each place shows; the context menu's in the states that together show it all.
    std::map<Place, Shown> ShownPlaces()
    {
        std::map<Place, Shown> shown;
        for (Place place : {Place::EditMenu, Place::ViewMenu, Place::InsertMenu, Place::ElementMenu,
                            Place::NewTextMenu, Place::NewTableMenu}) {
            // The caller owns the menu that MakeMenu returns. Only labels are copied out of it, so
            // it can go at the end of each round.
            const std::unique_ptr<wxMenu> menu(Table::MakeMenu(place));
            Collect(*menu, shown[place]);
            if (place == Place::InsertMenu) {
                // The automatic texts hang below Insert but are a place of their own in the table,
                // so they are collected separately.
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
        // Neither state shows every context entry: the first has no selection but offers the
        // insertions, the second has the picture selected without them. Collecting both into the
        // same places gives their union, and the picture stays selected afterwards.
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

// Checks both directions: a row missing from a place it names fails, and so does a row that turns
// up in a place it does not name.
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
            // Stays null when the row does not name this place, which means that it must not be
            // found there.
            const Table::Placement* placement = nullptr;
            for (const Table::Placement& p : command.places)
                if (p.place == place)
                    placement = &p;
            const Shown& at = shown.at(place);
            const bool context = place == Place::ContextMenu || place == Place::ContextInsertMenu;
            // A row that opens or fills a submenu is looked for by label among the submenus, not
            // by id among the entries. Outside the context menus it uses its ordinary text, or the
            // context text if it has no other.
            if (command.opens != Place::None || command.fill) {
                const wxString label = context || !command.text.key
                    ? ContextLabel(command)
                    : wxString::FromUTF8(command.text.english);
                EXPECT_EQ(at.submenus.count(wxStripMenuCodes(label)), placement ? 1u : 0u);
                continue;
            }
            // A row may stand for a run of consecutive ids: with id 100 and entries 3, the ids
            // 100, 101 and 102 are checked. Zero entries means the single id.
            const int count = command.entries ? command.entries : 1;
            for (int id = command.id; id < command.id + count; ++id) {
                const auto found = at.labels.find(id);
                // An assertion rather than an expectation: it ends the test on a mismatch, so
                // `found` is sure to be valid where its label is read below.
                ASSERT_EQ(found != at.labels.end(), placement != nullptr) << id;
                // Here being present is enough: the tool bar gave short help rather than a label,
                // and rows with entryText do not take their entries' labels from the row's text.
                if (!placement || command.entryText || place == Place::ToolBar)
                    continue;
                // The key text follows a tab where the row asks for it, else nothing does.
                wxString label =
                    context ? ContextLabel(command) : wxString::FromUTF8(command.text.english);
                // The text is asked of the model as ShownPlaces left it, with the picture
                // selected, the state in which the last context menu was filled.
                if (context && command.stateText)
                    label = command.stateText(*editor->GetModel());
                if (placement->flags & Table::kShowKey)
                    label += wxString("\t") + command.accelerator;
                // The comparison is exact, so key text that shows without the flag fails just as
                // missing key text does.
                EXPECT_EQ(found->second, label);
            }
        }
    }
}

// Pins the whole set of keys as flags, key code and command id; a key added to or taken from the
// table must be changed here as well.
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
    // The set hides repeats, so the count is compared too: 22 entries with one of them doubled
    // would still make the expected set of 21.
    EXPECT_EQ(entries.size(), expected.size());
    EXPECT_EQ(keys, expected);
}

// Sends each id to the editor as a menu event and compares whether it was handled with what the
// row declares.
TEST_F(EditorCommandTableTest, EachIdReachesTheEditorExactlyWhenItsRowSaysSo)
{
    // Commands that ask for a file or a text are answered with Cancel.
    const testsupport::DialogRecorder cancel(wxID_CANCEL);
    for (const Table::Command& command : Table::Commands()) {
        if (!command.id)
            continue;
        // For a range only its two ends are tried; a row without lastId has its single id tried
        // twice.
        const int last = command.lastId ? command.lastId : command.id;
        for (int id : {command.id, last}) {
            SCOPED_TRACE(id);
            // Compares addresses: Find must return the row in the table itself, not an equal copy.
            EXPECT_EQ(Table::Find(id), &command);
            // A command may delete or change the picture, so each id starts from a fresh design.
            // The selection has to follow, because Reset makes a new picture.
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
    // An id that no row covers gives null.
    EXPECT_EQ(Table::Find(4711), nullptr);
}

TEST_F(EditorCommandTableTest, InsertionsFromTheContextMenuLandAtItsPoint)
{
    // The same row runs at the context point for the editor and without one for the page.
    const std::unique_ptr<wxMenu> menu = Context(nullptr, true);
    // Targets take document coordinates, so the window point goes through the inverse of the view
    // matrix first.
    const ttm::CPoint point =
        editor->GetViewMatrix().inverted().transformPoint(ttm::CPoint(10, 10));
    Table::Target atPoint{*editor->GetModel(), *editor, editor, point.x, point.y, nullptr};
    ASSERT_TRUE(Table::Run(CEditor::kIdAddTable, Table::Scope::Editor, atPoint));
    // New elements are appended, so the table just inserted is the last one.
    const tovu::P<CGraphicElement> placed = document->GetElement(document->GetCount() - 1);
    EXPECT_NEAR(placed->GetTopLeft().x, point.x, 1e-6);
    EXPECT_NEAR(placed->GetTopLeft().y, point.y, 1e-6);
    // The coordinates -1, -1 stand for no point, as when a command does not come from a context
    // menu.
    Table::Target nowhere{*editor->GetModel(), *editor, editor, -1, -1, nullptr};
    // Run returns false for a row that does not answer in the given scope; the undo command is not
    // the editor's own.
    EXPECT_FALSE(Table::Run(11857, Table::Scope::Editor, nowhere));
    // Removes the first table. `nowhere` still refers to the model fetched before this, so the
    // model has to outlive a change of document.
    Reset();
    ASSERT_TRUE(Table::Run(CEditor::kIdAddTable, Table::Scope::Page, nowhere));
    const tovu::P<CGraphicElement> free = document->GetElement(document->GetCount() - 1);
    // Without a point the table is placed by its centre at a default spot, not with its corner at
    // -1, -1.
    EXPECT_NEAR(free->GetCenter().x, 60, 1e-6);
    EXPECT_NEAR(free->GetCenter().y, 35, 1e-6);
}

} // namespace
} // namespace slx
