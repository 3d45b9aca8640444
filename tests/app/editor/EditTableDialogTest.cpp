// The table editor: its window, run and result, and the table and formatting commands on the
// edited copy.
#include "app/document/CGraphicTable.h"
#include "app/document/CGraphicTableContent.h"
#include "app/editor/dialogs/CColorComboBox.h"
#include "app/editor/dialogs/CEditTableDialog.h"
#include "app/editor/dialogs/CRichTextCtrl.h"
#include "app/editor/dialogs/CTableCtrl.h"
#include "tests/app/editor/DialogTestSupport.h"
#include "tests/app/support/WxTestSupport.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/checklst.h>
#include <wx/image.h>
#include <wx/menu.h>
#include <wx/richtext/richtextformatdlg.h>
#include <wx/textdlg.h>
#include <wx/timer.h>
#include <wx/toolbar.h>
#include <wx/uiaction.h>

#include <functional>
#include <string>
#include <vector>

namespace slx {
namespace {

// Opens up the members that the tests read and drives the editor by sending it events directly.
// ProcessWindowEvent runs the handlers before it returns, so a script can look at the effect of a
// command on its next line.
class TestTableDialog : public CEditTableDialog
{
public:
    using CEditTableDialog::CEditTableDialog;
    using CEditTableDialog::colourCombo;
    using CEditTableDialog::columnList;
    using CEditTableDialog::tableCtrl;

    /// Sends a menu or tool command as the menu bar does.
    void Command(int id)
    {
        // The event does not pass through a menu item, so a command can be sent whatever the state
        // of its entry is; the tests use this to move the first row up, for instance.
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(this);
        ProcessWindowEvent(event);
    }
    /// Toggles entry `index` of the column list as a click does.
    void Toggle(int index)
    {
        // Check() sends no event of its own, so the event follows by hand. The tick is flipped
        // first, as after a real click, and the handler therefore finds the new state in the list.
        columnList->Check(index, !columnList->IsChecked(index));
        wxCommandEvent event(wxEVT_CHECKLISTBOX, ID_COLUMN_LIST);
        event.SetInt(index);
        event.SetEventObject(columnList);
        columnList->ProcessWindowEvent(event);
    }
    bool IsEnabled(int id)
    {
        // Runs the update handlers now. Without this the menu bar could still show the state from
        // before the script's last change of cell.
        UpdateWindowUI(wxUPDATE_UI_NONE);
        return GetMenuBar()->IsEnabled(id);
    }
};

/// A table of `columns` x `rows` with columns 20 mm wide and the cell texts "c<column>r<row>".
tovu::P<CGraphicTable> MakeTable(int columns, int rows)
{
    // InitCells takes the columns first, while GetCell takes the row first; the text "c1r0"
    // belongs to GetCell(0, 1). Tests that swap the two read the wrong cell without an error as
    // long as the table is square.
    auto table = CGraphicTable::Create();
    table->InitCells(columns, rows);
    for (int column = 0; column < columns; ++column)
        table->GetColumn(column)->SetWidth(20);
    for (int row = 0; row < rows; ++row) {
        table->GetRow(row)->SetHeight(8);
        for (int column = 0; column < columns; ++column)
            table->GetCell(row, column)
                ->SetBuffer(dialogtest::MakeBuffer({wxString::Format("c%dr%d", column, row)}));
    }
    // The size matches the sum of the columns and rows set above: 2 x 2 cells give 40 x 16.
    table->SetSize(20.0 * columns, 8.0 * rows);
    return table;
}

void MakeBold(CGraphicTable& table, int row, int column)
{
    // The cell must have a buffer, as the cells of MakeTable do, because the pointer is used
    // unchecked. The style covers the buffer's whole range, so looking at one character later is
    // enough.
    wxRichTextAttr bold;
    bold.SetFontWeight(wxFONTWEIGHT_BOLD);
    wxRichTextBuffer* buffer = table.GetCell(row, column)->GetBuffer();
    buffer->SetStyle(buffer->GetOwnRange(), bold);
}

wxString Text(const CGraphicTable& table, int row, int column)
{
    wxRichTextBuffer* buffer = table.GetCell(row, column)->GetBuffer();
    return buffer ? buffer->GetText() : wxString("<none>");
}

/// The cell texts row by row, "|" between cells and "/" between rows.
wxString Texts(const CGraphicTable& table)
{
    // Hidden columns are included, since the loop goes by the column count and not by visibility.
    // A fresh 2 x 2 table gives "c0r0|c1r0/c0r1|c1r1".
    wxString all;
    for (int row = 0; row < table.GetRowCount(); ++row) {
        if (row > 0)
            all += "/";
        for (int column = 0; column < table.GetColumnCount(); ++column)
            all += (column > 0 ? "|" : "") + Text(table, row, column);
    }
    return all;
}

// The script runs while Execute is running, so it works on the live window and has to bring about
// the end of the run itself, by EndModal, a button event or a key. The editor is kept afterwards,
// and `dialog` is then the one of the latest run, which lets a test look at its menus and labels
// once Run has returned.
class EditTableDialogTest : public dialogtest::OwnedDialogTest<TestTableDialog>
{
protected:
    /// Runs Execute on a new dialog with `script` queued inside the run; the result.
    bool Run(CGraphicTable& table, std::function<void(TestTableDialog&)> script, int editMode = 0)
    {
        // Each run gets an editor of its own, so no selection or change is carried over from an
        // earlier run; what does carry over is the content of `table` after an accepted one.
        TestTableDialog& editor = Keep(new TestTableDialog(owner));
        return dialogtest::RunInside(
            editor, [&editor, script = std::move(script)] { script(editor); },
            [&] { return editor.Execute(editMode, table); });
    }

    /// Gives the table the keyboard's focus at cell (`column`, `row`), as typing needs it.
    static void FocusCell(TestTableDialog& editor, int column, int row)
    {
        // Focus arrives through the event loop and not at the call, so keys simulated straight
        // away could go to another window. The wait makes sure that the table is the one to get
        // them.
        editor.tableCtrl->SetFocus();
        editor.tableCtrl->SetCurrentCell(column, row);
        EXPECT_TRUE(testsupport::WaitFor("the table to have the focus", [&] {
            return wxWindow::FindFocus() == editor.tableCtrl;
        }));
    }

    /// Runs `commands` on the copy of `table` and accepts; the table then holds the result.
    void RunCommands(CGraphicTable& table, std::function<void(TestTableDialog&)> commands,
                     int editMode = 0)
    {
        // Capturing `commands` by reference is sound because Run returns only after the script has
        // been run. `commands` must not end the run, as that is done here right after it.
        EXPECT_TRUE(Run(
            table,
            [&](TestTableDialog& editor) {
                commands(editor);
                // Ends the run directly, without the OK button's handler; tests that are about the
                // button send its event instead.
                editor.EndModal(wxID_OK);
            },
            editMode));
    }
};

wxString MenuLabels(wxMenu& menu)
{
    // The labels are taken with their mnemonics and with the key after the tab, so the comparison
    // also covers the shortcuts. An entry ends in ";" and a separator reads "-;".
    wxString labels;
    for (wxMenuItem* item : menu.GetMenuItems())
        labels += (item->IsSeparator() ? wxString("-") : item->GetItemLabel()) + ";";
    return labels;
}

TEST_F(EditTableDialogTest, AWindowOfThreeMenusSizedToTheTableThatEndsWithoutChangesUnlessAccepted)
{
    const tovu::P<CGraphicTable> table = MakeTable(1, 3); // 20 mm wide
    wxSize size;
    bool comboEnabled = false;
    bool tableHasTheKeyboard = false;
    // Cancel asks before it throws the new row away.
    testsupport::DialogRecorder questions(wxID_YES);
    EXPECT_FALSE(Run(*table, [&](TestTableDialog& editor) {
        size = editor.GetSize();
        comboEnabled = editor.colourCombo->IsEnabled();
        tableHasTheKeyboard = wxWindow::FindFocus() == editor.tableCtrl;
        // Changes the copy, so that Cancel has something to ask about. The table itself must still
        // have its 3 rows after the run.
        editor.Command(CEditTableDialog::ID_ADD_ROW);
        dialogtest::SaveScreenshot(editor, "table-editor");
        // Goes through the button's handler, which is where the question is asked; EndModal would
        // skip it.
        wxCommandEvent click(wxEVT_BUTTON, CEditTableDialog::ID_CANCEL);
        editor.FindWindow(CEditTableDialog::ID_CANCEL)->ProcessWindowEvent(click);
    }));
    // The narrowest window; GTK widens it by a few pixels to the toolbar's width.
    EXPECT_LE(600, size.x);
    EXPECT_GT(640, size.x);
    EXPECT_EQ(500, size.y);
    EXPECT_TRUE(comboEnabled);
    EXPECT_TRUE(tableHasTheKeyboard) << "typing would not reach the current cell";
    EXPECT_EQ(3, table->GetRowCount());
    // An assertion that stops the test, because the lines below index the first question.
    ASSERT_EQ(1u, questions.GetShown().size());
    EXPECT_EQ("Table Editor", questions.GetShown()[0].title);
    EXPECT_EQ("Discard your changes to this table?", questions.GetShown()[0].message);
    EXPECT_EQ("Table Editor", dialog->GetTitle());
    wxMenuBar* bar = dialog->GetMenuBar();
    ASSERT_EQ(3u, bar->GetMenuCount());
    EXPECT_EQ("Select A&ll\tCtrl+A;", MenuLabels(*bar->GetMenu(0)));
    EXPECT_EQ(wxString::FromUTF8("&Bold\tCtrl+B;&Italic\tCtrl+I;&Underline\tCtrl+U;-;L&eft "
                                 "Align;&Right Align;&Center;-;&Font…;"),
              MenuLabels(*bar->GetMenu(1)));
    // Only clearing cells has a key: Ctrl+C and Delete never delete rows or columns.
    EXPECT_EQ("Insert C&olumns;&Insert Row;&Add Row\tInsert;-;Delete Co&lumn(s);"
              "&Delete Row(s);&Clear Cell(s)\tDelete;-;Move Row up;Move Row down;",
              MenuLabels(*bar->GetMenu(2)));
    EXPECT_EQ("Visible Columns:", dialog->FindWindow("staticText")->GetLabel());
    wxToolBar* tools = dialog->GetToolBar();
    EXPECT_EQ(wxITEM_CHECK, tools->FindById(CEditTableDialog::ID_BOLD)->GetKind());
    EXPECT_EQ("Clear cells", tools->GetToolShortHelp(CEditTableDialog::ID_CLEAR_CELLS));

    // The close box ends as Cancel does, without a question where nothing changed; a very
    // wide table opens the widest window.
    const tovu::P<CGraphicTable> wide = MakeTable(40, 2);
    // Forty columns of 20 mm are far wider than the window may get, so its width stops at 1024.
    EXPECT_FALSE(Run(*wide, [&](TestTableDialog& editor) {
        size = editor.GetSize();
        editor.Close();
    }));
    EXPECT_EQ(wxSize(1024, 500), size);
    // Still the one question of the first run: closing an unchanged table has added none.
    EXPECT_EQ(1u, questions.GetShown().size());

    // In the theme editor the content-id entries close the Table menu.
    EXPECT_FALSE(Run(
        *table, [&](TestTableDialog& editor) { editor.EndModal(wxID_CANCEL); }, 1));
    // Edit mode 1 adds its entries at the end, so comparing the tail is enough. The list's label
    // changes with the mode as well, since a tick then stands for a hidden column.
    EXPECT_TRUE(MenuLabels(*dialog->GetMenuBar()->GetMenu(2))
                    .EndsWith("Move Row down;-;Edit Cell(s) content Id(s);"
                              "Edit Column(s) content Id(s);Edit Row(s) content Id(s);"));
    EXPECT_EQ("Hidden Columns:", dialog->FindWindow("staticText")->GetLabel());
}

/// The ids of the tools (-1 for separators) that GTK hides or places, wholly or in part,
/// outside the part of the bar that the window shows.
std::vector<int> ToolsOutOfSight(wxToolBar& tools)
{
    // The toolkit wraps GTK's tool bar in an event box.
    GtkWidget* bar = tools.GetHandle();
    if (GTK_IS_BIN(bar) && !GTK_IS_TOOLBAR(bar))
        bar = gtk_bin_get_child(GTK_BIN(bar));
    // The failure is recorded before returning, because the empty list alone would look like a bar
    // whose tools are all in sight.
    if (!GTK_IS_TOOLBAR(bar)) {
        ADD_FAILURE() << "the tool bar is a " << G_OBJECT_TYPE_NAME(bar);
        return {};
    }
    const int items = gtk_toolbar_get_n_items(GTK_TOOLBAR(bar));
    // The loop below pairs GTK's item at an index with the toolkit's tool at the same index, which
    // holds only if both count the same number of items.
    EXPECT_EQ(static_cast<int>(tools.GetToolsCount()), items);
    const wxWindow* frame = tools.GetParent();
    // The bar may be given more width than the window has room for, so the smaller of the two
    // counts: a bar 700 wide at x = 0 in a client area 600 wide shows 600.
    const int shown = std::min(gtk_widget_get_allocated_width(bar),
                               frame->GetClientSize().x - tools.GetPosition().x);
    std::vector<int> outside;
    for (int index = 0; index < items; ++index) {
        GtkWidget* item = GTK_WIDGET(gtk_toolbar_get_nth_item(GTK_TOOLBAR(bar), index));
        int x = 0;
        int y = 0;
        // The item's own origin is translated into the bar's coordinates, the same ones that
        // `shown` is measured in.
        gtk_widget_translate_coordinates(item, bar, 0, 0, &x, &y);
        const int width = gtk_widget_get_allocated_width(item);
        // Items that do not fit are not child-visible or not mapped. The position check finds
        // those cut off at either end, where an item ending exactly at `shown` still counts as
        // inside. A width of 1 or less means that the item was given no real place.
        if (!gtk_widget_get_child_visible(item) || !gtk_widget_get_mapped(item) || x < 0
            || x + width > shown || width <= 1)
            outside.push_back(tools.GetToolByPos(index)->GetId());
    }
    return outside;
}

/// The ids of the button tools whose picture has no visible pixel.
std::vector<int> ToolsWithoutPicture(wxToolBar& tools)
{
    std::vector<int> blank;
    for (size_t index = 0; index < tools.GetToolsCount(); ++index) {
        const wxToolBarToolBase* tool = tools.GetToolByPos(static_cast<int>(index));
        // Separators and embedded controls carry no picture to look at.
        if (!tool->IsButton())
            continue;
        const wxImage picture = tool->GetNormalBitmap().ConvertToImage();
        bool visible = false;
        // Both loops stop at the first visible pixel. A picture without an alpha channel counts as
        // visible at its first pixel, while one of no size never enters the loops and is reported
        // as blank.
        for (int y = 0; y < picture.GetHeight() && !visible; ++y)
            for (int x = 0; x < picture.GetWidth() && !visible; ++x)
                visible = !picture.HasAlpha() || picture.GetAlpha(x, y) > 0;
        if (!visible)
            blank.push_back(tool->GetId());
    }
    return blank;
}

TEST_F(EditTableDialogTest, EveryToolShowsItsPictureInsideTheWindow)
{
    for (const int columns : {1, 5}) {
        SCOPED_TRACE(testing::Message() << columns << " columns");
        const tovu::P<CGraphicTable> table = MakeTable(columns, 2);
        // The id -2 belongs to no result, as separators are -1, so the comparison with an empty
        // list fails if the script never got to fill these in.
        std::vector<int> outside{-2};
        std::vector<int> blank{-2};
        wxSize size;
        EXPECT_FALSE(Run(*table, [&](TestTableDialog& editor) {
            outside = ToolsOutOfSight(*editor.GetToolBar());
            blank = ToolsWithoutPicture(*editor.GetToolBar());
            size = editor.GetSize();
            // One picture of the narrow window is enough; the second pass would save under the
            // same name.
            if (columns == 1)
                dialogtest::SaveScreenshot(editor, "table-editor-tools");
            editor.EndModal(wxID_CANCEL);
        }));
        EXPECT_EQ(std::vector<int>{}, outside);
        EXPECT_EQ(std::vector<int>{}, blank);
        EXPECT_LE(600, size.x);
        EXPECT_EQ(500, size.y);
    }
}

TEST_F(EditTableDialogTest, OkHandsBackTheEditedTable)
{
    const tovu::P<CGraphicTable> table = MakeTable(2, 2);
    // No command touches this id, so finding it afterwards shows that what was not edited survives
    // the way into the copy and back.
    table->GetColumn(1)->SetContentId("$price");
    EXPECT_TRUE(Run(*table, [](TestTableDialog& editor) {
        editor.Command(CEditTableDialog::ID_ADD_ROW);
        // Hides the column through the table control instead of the list, so the accepted table
        // must take over the control's state too. Its texts still appear in the result below,
        // because Texts includes hidden columns.
        editor.tableCtrl->SetColumnVisible(0, false);
        wxCommandEvent click(wxEVT_BUTTON, CEditTableDialog::ID_OK);
        editor.FindWindow(CEditTableDialog::ID_OK)->ProcessWindowEvent(click);
    }));
    EXPECT_EQ("c0r0|c1r0/c0r1|c1r1/<none>|<none>", Texts(*table));
    EXPECT_FALSE(table->GetColumn(0)->IsVisible());
    EXPECT_EQ("$price", table->GetColumn(1)->GetContentId());
}

/// A key that ends the run and whether it accepts.
struct KeyEnding
{
    // Also the end of the test's name, through the function given to INSTANTIATE_TEST_SUITE_P.
    const char* name;
    int code;
    int modifiers;
    bool accepted;
};

/// Each ending runs in a process (and on a display) of its own: a second frame in one process
/// does not get the keyboard of the display.
class EditTableDialogKeyTest : public EditTableDialogTest,
                               public testing::WithParamInterface<KeyEnding>
{};

// Accepting hands back 3 rows without a question. Escape leaves the 2 rows and asks once, and the
// recorder's Yes then lets the run end.
TEST_P(EditTableDialogKeyTest, TheKeysEndTheRunAndOnlyAcceptingHandsBackTheTable)
{
    const tovu::P<CGraphicTable> table = MakeTable(2, 2);
    // Escape asks before it throws the new row away.
    const testsupport::DialogRecorder questions(wxID_YES);
    const bool accepted = Run(*table, [](TestTableDialog& editor) {
        editor.Command(CEditTableDialog::ID_ADD_ROW);
        // The key is sent through the display like a real one, so it takes the same way through
        // focus and shortcuts as a user's, and the run ends when it is handled.
        wxUIActionSimulator().Char(GetParam().code, GetParam().modifiers);
    });
    EXPECT_EQ(GetParam().accepted, accepted);
    EXPECT_EQ(GetParam().accepted ? 3 : 2, table->GetRowCount());
    EXPECT_EQ(GetParam().accepted ? 0u : 1u, questions.GetShown().size());
}

INSTANTIATE_TEST_SUITE_P(Endings, EditTableDialogKeyTest,
                         testing::Values(KeyEnding{"Escape", WXK_ESCAPE, wxMOD_NONE, false},
                                         KeyEnding{"CtrlEnter", WXK_RETURN, wxMOD_CONTROL, true},
                                         KeyEnding{"AltS", 'S', wxMOD_ALT, true}),
                         [](const testing::TestParamInfo<KeyEnding>& info) {
                             return std::string(info.param.name);
                         });

// No, the answer Return gives, keeps the editor open with its changes; OK then hands them back.
TEST_F(EditTableDialogTest, NoToTheQuestionOfCancelKeepsEditing)
{
    const tovu::P<CGraphicTable> table = MakeTable(2, 2);
    const testsupport::DialogRecorder questions(wxID_NO);
    // Stays false if the run ended with the answer, which is how a wrongly closed editor shows up.
    bool ranOn = false;
    // A while after the answer: the run is over by then unless the editor stayed.
    wxTimer later;
    later.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        // Without a modal run there is no editor left to accept, so the handler leaves `ranOn` as
        // it is.
        if (!dialog->IsModal())
            return;
        ranOn = true;
        wxCommandEvent ok(wxEVT_BUTTON, CEditTableDialog::ID_OK);
        dialog->FindWindow(CEditTableDialog::ID_OK)->ProcessWindowEvent(ok);
    });
    EXPECT_TRUE(Run(*table, [&](TestTableDialog& editor) {
        editor.Command(CEditTableDialog::ID_ADD_ROW);
        wxCommandEvent cancel(wxEVT_BUTTON, CEditTableDialog::ID_CANCEL);
        // The question is shown and answered inside this call, so the timer started next measures
        // from after the answer. It then fires inside the same run if the editor stayed open.
        editor.FindWindow(CEditTableDialog::ID_CANCEL)->ProcessWindowEvent(cancel);
        later.StartOnce(500);
    }));
    EXPECT_TRUE(ranOn);
    // OK has not asked anything, so the count is still that of Cancel.
    EXPECT_EQ(1u, questions.GetShown().size());
    EXPECT_EQ(3, table->GetRowCount());
}

// What Cancel would throw away, and so asks about: every change to the copy, whether the editor
// or its table control made it; choosing cells, and what a refusal or a cancelled cell edit
// leaves alone, change nothing.
TEST_F(EditTableDialogTest, EveryChangeToTheTableCountsAndChoosingCellsDoesNot)
{
    struct ChangeCase
    {
        const char* name;
        std::function<void(TestTableDialog&)> script;
        bool changed;
        // Lets a case leave the mode out; the content-id case alone needs mode 1.
        int editMode = 0;
    };
    // Builds a script for one command on the first cell. Choosing that cell beforehand does not
    // count as a change, or the cases that expect none would fail.
    const auto command = [](int id) {
        return [id](TestTableDialog& editor) {
            editor.tableCtrl->SetCurrentCell(0, 0);
            editor.Command(id);
        };
    };
    // Types the same "x" whatever the answer, so the accepted and the cancelled case differ in
    // nothing but how the cell's editor ends. `answers` has to live until EditCell returns, as it
    // handles the editor opened meanwhile.
    const auto editCell = [](int answer) {
        return [answer](TestTableDialog& editor) {
            dialogtest::EditorAnswers answers([answer](CEditTextDialog& cell) {
                dialogtest::FindText(cell)->WriteText("x");
                cell.EndModal(answer);
            });
            editor.tableCtrl->EditCell(*editor.tableCtrl->GetCell(0, 0), nullptr);
        };
    };
    const ChangeCase cases[] = {
        {"add row", command(CEditTableDialog::ID_ADD_ROW), true},
        {"insert row", command(CEditTableDialog::ID_INSERT_ROW), true},
        {"insert column", command(CEditTableDialog::ID_INSERT_COLUMN), true},
        {"delete row", command(CEditTableDialog::ID_DELETE_ROWS), true},
        {"delete column", command(CEditTableDialog::ID_DELETE_COLUMNS), true},
        {"clear cell", command(CEditTableDialog::ID_CLEAR_CELLS), true},
        {"move row", command(CEditTableDialog::ID_MOVE_ROW_DOWN), true},
        {"bold", command(CEditTableDialog::ID_BOLD), true},
        {"align", command(CEditTableDialog::ID_ALIGN_RIGHT), true},
        {"hide column", [](TestTableDialog& editor) { editor.Toggle(0); }, true},
        {"content id", command(CEditTableDialog::ID_CELL_CONTENT_IDS), true, 1},
        {"cell edited", editCell(wxID_OK), true},
        {"select all", command(CEditTableDialog::ID_SELECT_ALL), false},
        {"move up at the top", command(CEditTableDialog::ID_MOVE_ROW_UP), false},
        {"current cell", [](TestTableDialog& editor) { editor.tableCtrl->MoveNext(); }, false},
        {"cell edit cancelled", editCell(wxID_CANCEL), false},
    };
    for (const ChangeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const tovu::P<CGraphicTable> table = MakeTable(2, 2);
        // The content-id prompt takes what it shows.
        const testsupport::DialogRecorder prompts(wxID_OK);
        // Starts at the opposite of what is expected, so a script that was never run fails its
        // case.
        bool changed = !c.changed;
        Run(
            *table,
            [&](TestTableDialog& editor) {
                c.script(editor);
                // Read before the run ends, while the control still holds the edited copy. Ending
                // by EndModal afterwards asks no question, so `prompts` is needed for the
                // content-id prompt alone.
                changed = editor.tableCtrl->IsChanged();
                editor.EndModal(wxID_CANCEL);
            },
            c.editMode);
        EXPECT_EQ(c.changed, changed);
    }
}

/// What a click opens over the table editor: how, and whether it is still open.
struct TableOpenedByClick
{
    const char* name;
    // Does the click and tells whether something opened; without that answer, the Escape that
    // follows would prove nothing.
    std::function<bool(TestTableDialog&, const dialogtest::OpenMenus&)> open;
    std::function<bool(TestTableDialog&, const dialogtest::OpenMenus&)> isOpen;
};

class EditTableDialogOpenedTest : public EditTableDialogTest,
                                  public testing::WithParamInterface<TableOpenedByClick>
{};

// The toolkit hands a key to the window before a menu that the mouse opened, and before a
// combo box's open list: an Escape that closes either must not cancel the editor and lose the
// cell just typed, and a letter typed next goes to the table, opening the cell's editor.
TEST_P(EditTableDialogOpenedTest, EscapeClosesWhatAClickOpenedAndTheKeyboardGoesBackToTheTable)
{
    const tovu::P<CGraphicTable> table = MakeTable(2, 2);
    // The Yes makes a stray Cancel take effect: if Escape reached the editor, the run would end
    // without accepting and the typed text would be lost.
    const testsupport::DialogRecorder questions(wxID_YES);
    // The letter 't' that opens the cell's editor must already be in it, so adding "yped"
    // completes "typed".
    dialogtest::EditorAnswers cells([](CEditTextDialog& cell) {
        dialogtest::FindText(cell)->WriteText("yped");
        cell.EndModal(wxID_OK);
    });
    // The start values are those of a failure, so a script that stops early cannot pass.
    bool opened = false;
    bool openAfterEscape = true;
    int cancels = -1;
    const bool accepted = Run(*table, [&](TestTableDialog& editor) {
        // Both watchers are made before the click, because they have to see the menu open and
        // count the Cancel events from then on.
        const dialogtest::OpenMenus menus(editor);
        const dialogtest::ButtonClicks cancelClicks(editor, CEditTableDialog::ID_CANCEL);
        FocusCell(editor, 0, 0);
        // A letter typed on the table opens the cell's editor with it.
        const auto typeCell = [&](int count) {
            wxUIActionSimulator().Char('t');
            EXPECT_TRUE(testsupport::InputHandled());
            // `count` is the total since the start of the run, not the number for this call.
            // Waiting until no editor is shown keeps the next key from landing in one that is just
            // closing.
            EXPECT_TRUE(testsupport::WaitFor("the cell's editor to open and close", [&] {
                return cells.opened == count && !dialogtest::ShownEditor();
            }));
        };
        typeCell(1);
        opened = GetParam().open(editor, menus);
        wxUIActionSimulator().Char(WXK_ESCAPE);
        EXPECT_TRUE(testsupport::InputHandled());
        openAfterEscape = GetParam().isOpen(editor, menus);
        cancels = cancelClicks.Count();
        // Leaves time for the closing to finish and the focus to come back. FocusCell is
        // deliberately not called again: the next letter must find the table without help.
        dialogtest::Settle(200);
        typeCell(2);
        wxCommandEvent ok(wxEVT_BUTTON, CEditTableDialog::ID_OK);
        editor.FindWindow(CEditTableDialog::ID_OK)->ProcessWindowEvent(ok);
    });
    EXPECT_EQ(2, cells.opened);
    EXPECT_TRUE(opened);
    EXPECT_FALSE(openAfterEscape);
    EXPECT_EQ(0, cancels);
    EXPECT_TRUE(questions.GetShown().empty());
    EXPECT_TRUE(accepted);
    // Both rounds were added at the end of the cell's text: "c0r0", then "typed" twice.
    EXPECT_EQ("c0r0typedtyped", Text(*table, 0, 0));
}

INSTANTIATE_TEST_SUITE_P(
    Opened, EditTableDialogOpenedTest,
    testing::Values(TableOpenedByClick{
                        "TableMenu",
                        [](TestTableDialog& editor, const dialogtest::OpenMenus& menus) {
                            // Index 2 is the menu of the row and column commands, the last of the
                            // three.
                            return dialogtest::ClickMenuTitle(editor, 2, menus);
                        },
                        [](TestTableDialog&, const dialogtest::OpenMenus& menus) {
                            return menus.Count() > 0;
                        }},
                    TableOpenedByClick{"ColourList",
                                       [](TestTableDialog& editor, const dialogtest::OpenMenus&) {
                                           // The list is not a menu, so the menu watcher is left
                                           // aside and the combo box itself is asked whether it is
                                           // open.
                                           return dialogtest::ClickComboButton(*editor.colourCombo);
                                       },
                                       [](TestTableDialog& editor, const dialogtest::OpenMenus&) {
                                           return editor.colourCombo->IsPopupShown();
                                       }}),
    [](const testing::TestParamInfo<TableOpenedByClick>& info) {
        return std::string(info.param.name);
    });

/// Keys typed on the table, all sent before the program reads the first, and the cell they
/// must leave.
struct FastTyping
{
    const char* name;
    /// Sent before the text; 0 for none.
    int firstKey;
    const char* text;
    // The whole text expected, beginning with what MakeTable put there.
    const char* cell;
};

/// Each case runs in a process of its own, so that its table editor gets the display's keyboard.
class EditTableDialogTypingTest : public EditTableDialogTest,
                                  public testing::WithParamInterface<FastTyping>
{};

// A user types on while the cell's editor is still being made and shown: the keys that come
// meanwhile are addressed to the table's window, and every one of them must reach the cell.
TEST_P(EditTableDialogTypingTest, EveryKeyTypedFasterThanTheCellEditorOpensLandsInTheCellInOrder)
{
    const FastTyping& c = GetParam();
    const tovu::P<CGraphicTable> table = MakeTable(2, 2);
    bool sent = false;
    std::string typed;
    dialogtest::EditorAnswers cells([&](CEditTextDialog& cell) {
        // Proves that the case tests what it is meant to: had the editor opened earlier, some keys
        // would have gone straight to it and the handover from the table would not be covered.
        EXPECT_TRUE(sent) << "the cell's editor opened before every key was sent";
        // Once every key sent is handled, one missing from the cell is lost, not late.
        EXPECT_TRUE(testsupport::InputHandled());
        // Taken from the open editor as well as from the table after the run, so a failure shows
        // whether a key was lost on the way in or when the cell was stored.
        typed = dialogtest::FindText(cell)->GetValue().ToStdString();
        cell.EndModal(wxID_OK);
    });
    EXPECT_TRUE(Run(*table, [&](TestTableDialog& editor) {
        FocusCell(editor, 1, 0);
        wxUIActionSimulator input;
        if (c.firstKey != 0)
            input.Char(c.firstKey);
        input.Text(c.text);
        // Set before the wait below lets the program handle events, so the check in the cell's
        // editor sees it.
        sent = true;
        EXPECT_TRUE(testsupport::WaitFor("the cell's editor to open and close", [&] {
            return cells.opened == 1 && !dialogtest::ShownEditor();
        }));
        editor.EndModal(wxID_OK);
    }));
    // One opening in all: letters that arrive after the first must not open an editor of their
    // own.
    EXPECT_EQ(1, cells.opened);
    EXPECT_EQ(c.cell, typed);
    // FocusCell was given column 1 and row 0, which is row 0, column 1 here.
    EXPECT_EQ(c.cell, Text(*table, 0, 1).ToStdString());
}

// Return opens the editor but leaves nothing in the text, so the result has no line break before
// "Hits 2009". The space and digits show that more than letters gets through.
INSTANTIATE_TEST_SUITE_P(
    Keys, EditTableDialogTypingTest,
    testing::Values(FastTyping{"ALetterOpensTheEditorWithIt", 0, "Songs", "c1r0Songs"},
                    FastTyping{"ReturnOpensItWithoutAKey", WXK_RETURN, "Hits 2009",
                               "c1r0Hits 2009"}),
    [](const testing::TestParamInfo<FastTyping>& info) { return std::string(info.param.name); });

/// Ctrl+C and Delete, pressed on the table, do what they do in every other program: Ctrl+C
/// deletes no column, Delete clears the current cell and keeps its row.
TEST_F(EditTableDialogTest, CopyAndDeleteKeysDeleteNoRowOrColumn)
{
    const tovu::P<CGraphicTable> table = MakeTable(2, 2);
    EXPECT_TRUE(Run(*table, [](TestTableDialog& editor) {
        FocusCell(editor, 0, 0);
        wxUIActionSimulator input;
        input.Char('c', wxMOD_CONTROL);
        input.Char(WXK_DELETE);
        // Both keys must be handled before the run ends, or the table would be handed back without
        // their effect and the column check would pass for no reason.
        EXPECT_TRUE(testsupport::InputHandled());
        editor.EndModal(wxID_OK);
    }));
    EXPECT_EQ(2, table->GetColumnCount());
    EXPECT_EQ(2, table->GetRowCount());
    // Delete took the buffer of the first cell and left its neighbours and the size of the table
    // as they were.
    EXPECT_EQ("<none>|c1r0/c0r1|c1r1", Texts(*table));
}

/// A command script on a 3 x 3 table, what the table holds after OK and the message shown.
struct CommandCase
{
    const char* name;
    std::function<void(TestTableDialog&)> script;
    const char* texts;
    // Empty when no message may appear.
    const char* message;
};

TEST_F(EditTableDialogTest, RowAndColumnCommandsWorkOnTheSelectionElseTheCurrentCell)
{
    using D = CEditTableDialog;
    // The helpers return scripts that run later, inside the editor, so what they need is captured
    // by value. Empty lists select nothing and leave the current cell to decide.
    const auto select = [](std::vector<int> rows, std::vector<int> columns) {
        return [rows, columns](TestTableDialog& editor) {
            for (int row : rows)
                editor.tableCtrl->SelectRow(row, true);
            for (int column : columns)
                editor.tableCtrl->SelectColumn(column, true);
        };
    };
    // Takes the column first, like SetCurrentCell.
    const auto at = [](int column, int row) {
        return [column, row](TestTableDialog& editor) {
            editor.tableCtrl->SetCurrentCell(column, row);
        };
    };
    const auto then = [](std::function<void(TestTableDialog&)> first,
                         std::initializer_list<int> ids) {
        // An initializer list does not keep its elements alive past the call, and the script runs
        // later, so the ids are copied into a vector.
        std::vector<int> commands(ids);
        return [first, commands](TestTableDialog& editor) {
            first(editor);
            for (int id : commands)
                editor.Command(id);
        };
    };
    // Selecting every column covers every row too, so deleting rows is refused there. In the
    // double move, row 0 ends up last and the current cell goes with it; the deletion that follows
    // removes "c0r0|c1r0|c2r0" and so shows where the current cell is. Moving row 2 up three times
    // reaches the top after two, and the third changes nothing.
    const CommandCase cases[] = {
        {"insert a column before the current one", then(at(1, 0), {D::ID_INSERT_COLUMN}),
         "c0r0|<none>|c1r0|c2r0/c0r1|<none>|c1r1|c2r1/c0r2|<none>|c1r2|c2r2", ""},
        {"insert a row before the selected rows", then(select({1, 2}, {}), {D::ID_INSERT_ROW}),
         "c0r0|c1r0|c2r0/<none>|<none>|<none>/c0r1|c1r1|c2r1/c0r2|c1r2|c2r2", ""},
        {"add a row at the end", then(at(2, 0), {D::ID_ADD_ROW}),
         "c0r0|c1r0|c2r0/c0r1|c1r1|c2r1/c0r2|c1r2|c2r2/<none>|<none>|<none>", ""},
        {"delete the selected rows", then(select({0, 1}, {}), {D::ID_DELETE_ROWS}),
         "c0r2|c1r2|c2r2", ""},
        {"delete the current column", then(at(1, 2), {D::ID_DELETE_COLUMNS}),
         "c0r0|c2r0/c0r1|c2r1/c0r2|c2r2", ""},
        {"delete every column", then(select({}, {}), {D::ID_SELECT_ALL, D::ID_DELETE_COLUMNS}),
         "c0r0|c1r0|c2r0/c0r1|c1r1|c2r1/c0r2|c1r2|c2r2", "You need to have minimum 1 column."},
        {"delete every row", then(select({}, {0, 1, 2}), {D::ID_DELETE_ROWS}),
         "c0r0|c1r0|c2r0/c0r1|c1r1|c2r1/c0r2|c1r2|c2r2", "You need to have at least one row."},
        {"clear the selected column", then(select({}, {2}), {D::ID_CLEAR_CELLS}),
         "c0r0|c1r0|<none>/c0r1|c1r1|<none>/c0r2|c1r2|<none>", ""},
        {"clear the current cell", then(at(0, 1), {D::ID_CLEAR_CELLS}),
         "c0r0|c1r0|c2r0/<none>|c1r1|c2r1/c0r2|c1r2|c2r2", ""},
        {"move a row down twice, the current cell with it",
         then(at(1, 0), {D::ID_MOVE_ROW_DOWN, D::ID_MOVE_ROW_DOWN, D::ID_DELETE_ROWS}),
         "c0r1|c1r1|c2r1/c0r2|c1r2|c2r2", ""},
        {"move a row up, and not past the first",
         then(at(0, 2), {D::ID_MOVE_ROW_UP, D::ID_MOVE_ROW_UP, D::ID_MOVE_ROW_UP}),
         "c0r2|c1r2|c2r2/c0r0|c1r0|c2r0/c0r1|c1r1|c2r1", ""},
    };
    for (const CommandCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A table per case, since accepted commands change it for good.
        const tovu::P<CGraphicTable> table = MakeTable(3, 3);
        testsupport::DialogRecorder recorder;
        RunCommands(*table, c.script);
        EXPECT_EQ(c.texts, Texts(*table));
        // Compares the first message, or an empty text if none was shown, so an unexpected message
        // fails a case as well.
        const wxString message = recorder.GetShown().empty() ? "" : recorder.GetShown()[0].message;
        EXPECT_EQ(c.message, message);
    }
}

TEST_F(EditTableDialogTest, TheRowButtonsFollowTheCurrentRow)
{
    const tovu::P<CGraphicTable> table = MakeTable(2, 5);
    std::vector<bool> up, down;
    double currentRow = -1;
    RunCommands(*table, [&](TestTableDialog& editor) {
        // First, middle and last of five rows: up is off at the first, down at the last, and both
        // are on in between.
        for (int row : {0, 2, 4}) {
            editor.tableCtrl->SetCurrentCell(1, row);
            up.push_back(editor.IsEnabled(CEditTableDialog::ID_MOVE_ROW_UP));
            down.push_back(editor.IsEnabled(CEditTableDialog::ID_MOVE_ROW_DOWN));
        }
        // Sent as a button event and not as a menu command, because the button with this id is
        // meant here.
        wxCommandEvent click(wxEVT_BUTTON, CEditTableDialog::ID_ADD_ROW);
        editor.FindWindow(CEditTableDialog::ID_ADD_ROW)->ProcessWindowEvent(click);
        // The new row becomes the current one: with 5 rows before, its index is 5, and the column
        // goes back from 1 to 0.
        currentRow = editor.tableCtrl->GetCurrentRow();
        EXPECT_EQ(0, editor.tableCtrl->GetCurrentColumn());
    });
    // The extra parentheses keep the macro from splitting its arguments at the commas inside the
    // braces.
    EXPECT_EQ((std::vector<bool>{false, true, true}), up);
    EXPECT_EQ((std::vector<bool>{true, true, false}), down);
    EXPECT_EQ(5, currentRow);
    EXPECT_EQ(6, table->GetRowCount());
}

TEST_F(EditTableDialogTest, FormattingGivesEverySelectedCellTheFirstCellsNewValue)
{
    const tovu::P<CGraphicTable> table = MakeTable(2, 2);
    // Makes the selection mixed, with one bold cell among four. The command goes by the first
    // cell, so it turns bold off everywhere instead of flipping each cell for itself.
    MakeBold(*table, 0, 0);
    bool boldTicked = false;
    RunCommands(*table, [&](TestTableDialog& editor) {
        editor.tableCtrl->SelectAll(true);
        // Asked before the command below changes the answer.
        boldTicked = editor.IsBold();
        editor.Command(CEditTableDialog::ID_BOLD);
        editor.Command(CEditTableDialog::ID_ITALIC);
        editor.Command(CEditTableDialog::ID_UNDERLINE);
        editor.Command(CEditTableDialog::ID_ALIGN_RIGHT);
        editor.colourCombo->SetColour(*wxRED);
        // The event is sent by hand, as a choice made in the list would send it, so that the
        // editor applies the colour to the selection.
        wxCommandEvent chosen(wxEVT_COMBOBOX, CEditTableDialog::ID_COLOUR);
        editor.colourCombo->ProcessWindowEvent(chosen);
    });
    EXPECT_TRUE(boldTicked);
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 2; ++column) {
            SCOPED_TRACE(testing::Message() << "cell " << column << "," << row);
            wxRichTextBuffer& buffer = *table->GetCell(row, column)->GetBuffer();
            const wxRichTextAttr style = dialogtest::StyleAt(buffer, 1);
            EXPECT_EQ(wxFONTWEIGHT_NORMAL, style.GetFontWeight());
            EXPECT_EQ(wxFONTSTYLE_ITALIC, style.GetFontStyle());
            EXPECT_TRUE(style.GetFontUnderlined());
            EXPECT_EQ(*wxRED, style.GetTextColour());
            // Alignment belongs to the paragraph and not to the characters, hence the different
            // lookup.
            EXPECT_EQ(wxTEXT_ALIGNMENT_RIGHT, dialogtest::ParagraphStyle(buffer, 0).GetAlignment());
        }

    // Without a buffer in the selection the colour combo is off and formatting changes nothing.
    bool comboEnabled = true;
    RunCommands(*table, [&](TestTableDialog& editor) {
        // The row stays selected after clearing, so what follows works on a selection in which no
        // cell has a buffer.
        editor.tableCtrl->SelectRow(1, true);
        editor.Command(CEditTableDialog::ID_CLEAR_CELLS);
        // The combo box is a child of the window, so the update has to go down to the children.
        editor.UpdateWindowUI(wxUPDATE_UI_RECURSE);
        comboEnabled = editor.colourCombo->IsEnabled();
        editor.Command(CEditTableDialog::ID_BOLD);
    });
    EXPECT_FALSE(comboEnabled);
    // Bold has not given the cleared cell a buffer of its own.
    EXPECT_EQ(nullptr, table->GetCell(1, 0)->GetBuffer());
}

TEST_F(EditTableDialogTest, TheFontDialogStartsFromTheFirstCellAndRestylesTheSelectionOnOk)
{
    const tovu::P<CGraphicTable> table = MakeTable(2, 2);
    MakeBold(*table, 0, 0);
    // Taken from row 1, which is never selected, as the size that must still be there at the end.
    const int sizeBefore = dialogtest::StyleAt(*table->GetCell(1, 0)->GetBuffer(), 1).GetFontSize();
    dialogtest::DialogAnswers answers;
    std::vector<bool> presetBold;
    // Runs for both dialogs and sets the size in both, so the cancelled one holds a change that
    // has to be dropped.
    answers.fill = [&presetBold](wxDialog& shown) {
        wxRichTextAttr& attributes =
            static_cast<wxRichTextFormattingDialog&>(shown).GetAttributes();
        presetBold.push_back(attributes.GetFontWeight() == wxFONTWEIGHT_BOLD);
        attributes.SetFontSize(23);
    };
    wxWindow* focus = nullptr;
    RunCommands(*table, [&](TestTableDialog& editor) {
        // The cancelled round comes first; the weight that the second dialog starts with then
        // shows that the cell is still bold.
        answers.answer = wxID_CANCEL;
        editor.Command(CEditTableDialog::ID_FONT); // the current cell, 0,0
        editor.tableCtrl->SelectRow(0, true);
        answers.answer = wxID_OK;
        editor.Command(CEditTableDialog::ID_FONT);
        focus = wxWindow::FindFocus();
    });
    EXPECT_EQ((std::vector<bool>{true, true}), presetBold);
    EXPECT_EQ((std::vector<wxString>{"Formatting", "Formatting"}), answers.titles);
    // The dialog took the keyboard, and typing must reach the table again once it is closed.
    EXPECT_EQ(static_cast<wxWindow*>(dialog->tableCtrl), focus);
    for (int column = 0; column < 2; ++column) {
        SCOPED_TRACE(testing::Message() << "column " << column);
        const wxRichTextAttr first =
            dialogtest::StyleAt(*table->GetCell(0, column)->GetBuffer(), 1);
        EXPECT_EQ(23, first.GetFontSize());
        // Column 1 was not bold before. It is now, because the dialog starts from the style of
        // cell 0,0 and OK gives that style to the whole selection.
        EXPECT_EQ(wxFONTWEIGHT_BOLD, first.GetFontWeight());
        const wxRichTextAttr second =
            dialogtest::StyleAt(*table->GetCell(1, column)->GetBuffer(), 1);
        EXPECT_EQ(sizeBefore, second.GetFontSize());
        EXPECT_NE(wxFONTWEIGHT_BOLD, second.GetFontWeight());
    }
    // Were the default size 23 already, the size checks above would prove nothing.
    EXPECT_NE(23, sizeBefore);
}

TEST_F(EditTableDialogTest, TheColumnListShowsAndHidesColumnsButKeepsOneVisible)
{
    // A tick stands for visible in mode 0 and for hidden in mode 1, so the same clicks must lead
    // to the same visible columns with opposite ticks.
    for (const int mode : {0, 1}) {
        SCOPED_TRACE(testing::Message() << "edit mode " << mode);
        const tovu::P<CGraphicTable> table = MakeTable(3, 2);
        testsupport::DialogRecorder recorder;
        std::vector<bool> ticks;
        double currentColumn = -1;
        RunCommands(
            *table,
            [&](TestTableDialog& editor) {
                editor.tableCtrl->SetCurrentCell(0, 1);
                editor.Toggle(0); // hides column 0 in either mode
                // Column 0 was current when it was hidden, so the current cell has to move on to
                // column 1.
                currentColumn = editor.tableCtrl->GetCurrentColumn();
                editor.Toggle(1);
                editor.Toggle(2); // would hide the last one
                // Toggle has flipped the tick of column 2 before the editor refused, so its old
                // state here shows that the editor puts the tick back.
                for (unsigned i = 0; i < editor.columnList->GetCount(); ++i)
                    ticks.push_back(editor.columnList->IsChecked(i));
            },
            mode);
        EXPECT_EQ(1, currentColumn);
        EXPECT_FALSE(table->GetColumn(0)->IsVisible());
        EXPECT_FALSE(table->GetColumn(1)->IsVisible());
        EXPECT_TRUE(table->GetColumn(2)->IsVisible());
        // The table also records that the theme hid the column, which must happen in mode 1 alone.
        EXPECT_EQ(mode == 1, table->GetColumn(0)->IsHiddenByTheme());
        const std::vector<bool> expected = mode == 1 ? std::vector<bool>{true, true, false}
                                                     : std::vector<bool>{false, false, true};
        EXPECT_EQ(expected, ticks);
        ASSERT_EQ(1u, recorder.GetShown().size());
        EXPECT_EQ("You need to have minimum 1 column visible.", recorder.GetShown()[0].message);
    }
}

TEST_F(EditTableDialogTest, ContentIdsAreAssignedOnlyWhenThePromptIsAccepted)
{
    const tovu::P<CGraphicTable> table = MakeTable(3, 3);
    table->GetRow(0)->SetContentId("$kept");
    dialogtest::DialogAnswers answers;
    // Other dialogs are left as they are; the cast picks out the text prompt.
    answers.fill = [](wxDialog& dialog) {
        if (auto* prompt = dynamic_cast<wxTextEntryDialog*>(&dialog))
            prompt->SetValue("$new");
    };
    RunCommands(
        *table,
        [&](TestTableDialog& editor) {
            editor.tableCtrl->SelectRow(1, true);
            editor.Command(CEditTableDialog::ID_ROW_CONTENT_IDS);
            // Ends the selection, so that the next two commands go by the current cell, column 2
            // and row 2.
            editor.tableCtrl->SelectRow(1, false);
            editor.tableCtrl->SetCurrentCell(2, 2);
            editor.Command(CEditTableDialog::ID_COLUMN_CONTENT_IDS);
            editor.Command(CEditTableDialog::ID_CELL_CONTENT_IDS);
            // The prompt is filled with "$new" here too, so row 0 keeps "$kept" because of the
            // answer and not for want of a new text.
            answers.answer = wxID_CANCEL;
            editor.tableCtrl->SelectRow(0, true);
            editor.Command(CEditTableDialog::ID_ROW_CONTENT_IDS);
        },
        1);
    EXPECT_EQ("$kept", table->GetRow(0)->GetContentId());
    EXPECT_EQ("$new", table->GetRow(1)->GetContentId());
    EXPECT_EQ("$new", table->GetColumn(2)->GetContentId());
    EXPECT_EQ("", table->GetColumn(1)->GetContentId());
    EXPECT_EQ("$new", table->GetCell(2, 2)->GetContentId());
    EXPECT_EQ("", table->GetCell(1, 2)->GetContentId());
    // Three accepted prompts and the cancelled one.
    ASSERT_EQ(4u, answers.titles.size());
    EXPECT_EQ("Insert Content Id", answers.titles[0]);
}

TEST_F(EditTableDialogTest, EveryCommandRunsOnATableWithoutRowsOrWithoutColumns)
{
    const int ids[] = {100, 101, 102, 103, 104, 105, 106, 112, 113, 114,
                       115, 116, 117, 118, 119, 120, 121, 500, 501};
    // Two columns and no rows here, no columns and two rows below: the sizes at which a current
    // cell or a first selected cell does not exist.
    tovu::P<CGraphicTable> contents = CGraphicTableContent::Create();
    contents->InitCells(2, 0);
    tovu::P<CGraphicTable> noColumns = CGraphicTable::Create();
    noColumns->InitCells(0, 2);
    for (const tovu::P<CGraphicTable>& table : {contents, noColumns}) {
        SCOPED_TRACE(table->GetColumnCount() == 0 ? "without columns" : "without rows");
        const int rows = table->GetRowCount();
        const int columns = table->GetColumnCount();
        // Answers what the commands show, so that no message or prompt holds up the run.
        testsupport::DialogRecorder recorder;
        RunCommands(
            *table,
            [&](TestTableDialog& editor) {
                // The commands go one after another to the same editor, so each also meets what
                // the ones before it have left.
                for (int id : ids)
                    editor.Command(id);
                editor.UpdateWindowUI(wxUPDATE_UI_RECURSE);
            },
            1);
        // Compared once the whole list has run and been accepted, so this checks the net result
        // and not the single commands.
        EXPECT_EQ(rows, table->GetRowCount());
        EXPECT_EQ(columns, table->GetColumnCount());
    }
}

} // namespace
} // namespace slx
