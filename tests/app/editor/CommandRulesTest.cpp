// The command table's rules read the design alone, so they are tested without a window: what
// each entry's enabling, text and showing follow, and the few rows that act on a canvas.
#include "app/document/CGraphicDocument.h"
#include "app/document/CGraphicImage.h"
#include "app/editor/CEditorCommandTable.h"
#include "app/editor/EditorCommandIds.h"
#include "app/editor/clipboard/CClipboard.h"
#include "app/editor/commands/CClipboardCommands.h"
#include "app/editor/commands/IEditorCanvas.h"
#include "app/editor/operations/COperationMove.h"
#include "tests/app/editor/CommandTestSupport.h"

#include <gtest/gtest.h>
#include <wx/image.h>
#include <wx/menu.h>

#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace slx {
namespace {

using namespace testing_support;
using Table = CEditorCommandTable;

/// Stands in for the editor window: notes what the rows ask of it.
class FakeCanvas : public IEditorCanvas
{
public:
    // The overrides only append a string to `heard`, so a test can compare which calls arrived and
    // in what order.
    void CancelDrag() override { heard.push_back("cancel drag"); }
    void ZoomStep(bool in) override { heard.push_back(in ? "zoom in" : "zoom out"); }
    void OnControlMenuCommand() override { heard.push_back("control"); }
    void OnArrangeCommand(int index) override
    {
        heard.push_back("arrange " + std::to_string(index));
    }
    // The fake keeps no pointer to the menu it allocates, so whoever receives it must take
    // ownership. Its one entry is what later reads as "Arrange [Centre]".
    wxMenu* MakeArrangeMenu() override
    {
        heard.push_back("arrange menu");
        auto* menu = new wxMenu;
        menu->Append(kIdArrangeFirst, "Centre");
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
        // The state is taken at the moment of the call, so a test must set `shift`,
        // `user.themeEditor` and the selection before asking for the menu.
        Table::FillContextMenu(menu, Table::StateOf(*model, user.themeEditor, withInsert, shift),
                               canvas);
        return MenuEntries(menu);
    }
    /// Whether the page's entry of `id` is enabled, and its text.
    std::pair<bool, wxString> Updated(int id)
    {
        // The event is new on each call, so nothing carries over from an earlier id. Ask only for
        // ids that have a rule, since Update must return true here.
        wxUpdateUIEvent event(id);
        EXPECT_TRUE(Table::Update(id, model.get(), event));
        return {event.GetEnabled(), event.GetText()};
    }

    // Stands for the Shift key being held when the menu opens. Googletest builds a new fixture per
    // test, so it starts false in each one.
    bool shift = false;
};

// Every table row with an enabling rule, apart from the two paste rows, is checked against each
// case's set. An id missing from a set is therefore expected to be off, and a new row with a rule
// must be added wherever it should be on.
TEST_F(CommandRulesTest, EntriesAreEnabledByTheSelectionTheDocumentAndTheHistory)
{
    using Id = EditorCommandId;
    // Select All is listed because it needs only elements, not a selection. Clear Background and
    // Undo are missing because no box is tagged and no operation has been applied.
    const std::set<int> selected = {Id::kIdEdit,         Id::kIdDelete,          Id::kIdCopy,
                                    Id::kIdCut,          Id::kIdDuplicate,       Id::kIdToFront,
                                    Id::kIdToBack,       Id::kIdRotateLeft,      Id::kIdRotateRight,
                                    Id::kIdFlipVertical, Id::kIdFlipHorizontal,  Id::kIdClear,
                                    Table::kIdSelectAll, Table::kIdZoomSelection};
    std::set<int> both = selected;
    // Two selected: nothing to edit alone, nothing to restack against.
    for (int id : {int(Id::kIdEdit), int(Id::kIdToFront), int(Id::kIdToBack)})
        both.erase(id);
    // Declared outside the lambdas because `twoBoxes` refills them by reference for each case, and
    // `moveA` and the selections then read them.
    tovu::P<CGraphicElement> a;
    tovu::P<CGraphicElement> b;
    // Each use starts from a new document with no history: the redo case expects a plain "Undo"
    // although the case before it left a move to undo.
    const auto twoBoxes = [&] {
        document = CGraphicDocument::Create();
        model->SetDocument(document.get());
        a = Add(Box(0, 0, 10, 10));
        b = Add(Box(20, 0, 10, 10));
    };
    // Needs `twoBoxes` to have run, as it moves `a`. A failing ASSERT leaves only this lambda, so
    // the case would still go on to its checks.
    const auto moveA = [&] {
        const tovu::P<COperationMove> move = COperationMove::Create(document, "Move");
        move->dx = 5;
        move->AddElement(a);
        ASSERT_TRUE(model->ApplyOperation(move));
    };
    const struct
    {
        const char* name;
        // Run inside the loop and not while the table is built, when `a` and `b` are still null.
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
             // The tag is set directly and not through an operation, so the move is the only step
             // in the history and the Undo text names it.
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
             // Undoing takes the move from one side to the other: Undo loses its name and Redo
             // becomes "Redo: Move".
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
        // The part after the tab is the shortcut wxWidgets shows beside the label, so the full
        // text is for example "Undo: Move", a tab, then "Ctrl+Z".
        EXPECT_EQ(Updated(Table::kIdUndo).second, wxString(c.undoText) + "\tCtrl+Z");
        EXPECT_EQ(Updated(Table::kIdRedo).second, wxString(c.redoText) + "\tCtrl+Y");
    }

    // Without a design an entry with a rule is off; an id without a rule is left alone.
    const CEditorModel* none = nullptr;
    wxUpdateUIEvent remove(kIdDelete);
    // Switched on first, so that the false read below can only come from Update.
    remove.Enable(true);
    EXPECT_TRUE(Table::Update(kIdDelete, none, remove));
    EXPECT_FALSE(remove.GetEnabled());
    wxUpdateUIEvent zoomIn(Table::kIdZoomIn);
    EXPECT_FALSE(Table::Update(Table::kIdZoomIn, model.get(), zoomIn));
    // GetSetEnabled tells whether Enable was ever called on the event, which separates "left
    // alone" from "switched off".
    EXPECT_FALSE(zoomIn.GetSetEnabled());
}

// Menus are compared as flat text: " | " parts entries, "-" is a separator, and brackets hold a
// submenu and may nest, as Automatic Text does within Insert.
const char* const kInsert = "Insert [Text | Circular Text | Automatic Text [Title | Content-Type "
                            "| Subtitle | Content | Current Date] | Table of Contents | Table | "
                            "Image]";
/// The clipboard part; Paste follows what the clipboard offers.
std::string ClipboardPart(bool selected)
{
    // With nothing selected and nothing to paste the result is "Cut (off) | Copy (off) | Paste
    // (off) | Duplicate (off) | Delete".
    const std::string off = selected ? "" : " (off)";
    return "Cut" + off + " | Copy" + off + " | Paste"
        + (CClipboardCommands::CanPaste() ? "" : " (off)") + " | Duplicate" + off + " | Delete";
}
// Ends with the separator, so what follows, Arrange or the clipboard part, is joined on with " |
// ".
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
    // Shift alone changes nothing while the design has no regions, so the text equals the one
    // without Shift.
    shift = true;
    EXPECT_EQ(selected + clipboardPartSelected, Context(false));
    CaseRegions();
    // Searched in pieces and not compared whole, so the check does not depend on what stands
    // between the Arrange brackets.
    const std::string withArrange = Context(false);
    EXPECT_NE(std::string::npos, withArrange.find(kTransforms + " | Arrange ["));
    EXPECT_NE(std::string::npos, withArrange.find("] | - | " + clipboardPartSelected));

    // The selected background image offers the background entries, not "Use as background".
    SelectOnly({document->GetElement(0)});
    // Regions now exist, so leaving Shift on would put Arrange into the text expected below.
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
    // The element stays selected and only gains a bitmap, so the difference between the two menus
    // comes from the picture alone.
    placeholder->SetBitmap(wxBitmap(wxImage(8, 4)));
    const std::string filled = Context(false);
    // A find result of 0 means the menu must begin with this text, not merely contain it.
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
    // This entry is expected to follow whether the clipboard holds a graphic document, a different
    // question from the CanPaste check used for plain Paste.
    const std::string resize = CClipboard::Get()->HasGraphicDocument()
        ? "Paste and Resize | "
        : "Paste and Resize (off) | ";
    EXPECT_NE(std::string::npos, menu.find(resize + "Duplicate"));
    // The tag swaps the label in the same place, from Activate to Deactivate, while the entries
    // before it stay as they were.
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
        // The exact calls expected, in order. The drag is cancelled before the row's own work, and
        // Delete lists nothing more because it acts on the model.
        std::vector<std::string> heard;
    } cases[] = {
        {Table::kIdZoomIn, Table::Scope::Page, {"cancel drag", "zoom in"}},
        {Table::kIdZoomOut, Table::Scope::Page, {"cancel drag", "zoom out"}},
        {kIdControlCommand, Table::Scope::Editor, {"cancel drag", "control"}},
        {kIdArrangeFirst + 3, Table::Scope::Editor, {"cancel drag", "arrange 3"}},
        {kIdDelete, Table::Scope::Editor, {"cancel drag"}},
    };
    // Delete must stay the last case: it removes the only box, which the count after the loop
    // confirms.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        // A new canvas per case keeps the calls of one row out of the next comparison. For the
        // Arrange row, the id's offset from `kIdArrangeFirst` arrives as the index, here 3.
        FakeCanvas canvas;
        Table::Target target(*model, user, &canvas, -1, -1, nullptr);
        EXPECT_TRUE(Table::Run(c.id, c.scope, target));
        EXPECT_EQ(canvas.heard, c.heard);
    }
    EXPECT_EQ(0, document->GetCount());

    // Without a canvas they run and do nothing.
    const tovu::P<COperation> deleted = model->GetUndoOperation();
    for (const auto& c : cases) {
        // Delete changes the design without needing a canvas, so it has no place among rows
        // expected to do nothing.
        if (c.id == kIdDelete)
            continue;
        Table::Target target(*model, user, nullptr, -1, -1, nullptr);
        EXPECT_TRUE(Table::Run(c.id, c.scope, target));
    }
    // The same operation is still on top of the history, so none of the rows added a step.
    EXPECT_EQ(deleted, model->GetUndoOperation());

    // The canvas builds the Arrange submenu, which without one stays empty.
    SelectOnly({Add(Box(0, 0, 10, 10))});
    // Both regions and Shift are needed for Arrange to appear, as this user is not set up as a
    // theme editor.
    CaseRegions();
    shift = true;
    FakeCanvas canvas;
    EXPECT_NE(std::string::npos, Context(false, &canvas).find("Arrange [Centre]"));
    // Building the menu asks the canvas for its submenu exactly once and, unlike running a row,
    // cancels no drag.
    EXPECT_EQ(canvas.heard, std::vector<std::string>{"arrange menu"});
    EXPECT_NE(std::string::npos, Context(false).find("Arrange [] | -"));
}

} // namespace
} // namespace slx
