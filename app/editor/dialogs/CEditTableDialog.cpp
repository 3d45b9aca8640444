/*
 * Builds and runs a modal editor for one table. Execute sets the mode, makes the controls, hands
 * the table to the CTableCtrl and, once the user accepts, assigns the control's table back to the
 * caller's. Menu entries, tools and side buttons share command ids, so one handler serves them
 * all; it takes its target from the selection, or from the current cell where nothing is selected,
 * changes the table and has the control redrawn. The update-UI handlers go the other way and show
 * the style of the first selected cell in the menus, the tools and the colour list. The updating
 * flag keeps changes the dialog makes to its own controls from being taken for the user's.
 */
#include "app/editor/dialogs/CEditTableDialog.h"

#include "app/core/CSkinManager.h"
#include "app/core/ErrorReporting.h"
#include "app/core/LocalText.h"
#include "app/core/Questions.h"
#include "app/editor/dialogs/CColorComboBox.h"
#include "app/editor/dialogs/DialogPictures.h"
#include "app/editor/dialogs/CTableCtrl.h"
#include "app/paint/CColorClientData.h"
#include "app/core/ControlUtilities.h"

#include <wx/button.h>
#include <wx/checklst.h>
#include <wx/dcclient.h>
#include <wx/image.h>
#include <wx/intl.h>
#include <wx/menu.h>
#include <wx/richtext/richtextformatdlg.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textdlg.h>
#include <wx/toolbar.h>

#include <algorithm>

namespace slx {

namespace {

/// A menu entry or a tool; null texts where there is none.
struct MenuEntry
{
    // Command id, shared by the menu entry, the tool and the button of one command; 0 makes a
    // separator in MakeTableMenu.
    int id;
    // Passed to LocalText together with the key. A tool shows it as its short help, since its
    // label is left empty.
    const char* text;
    const char* key;
    // Read for menus alone; null becomes an empty shortcut. The tool bar's entries leave it null.
    const char* shortcut;
    // Name handed to SkinPicture. MakeTableMenu does not read it for check entries, so those leave
    // it null in the menus, while their tools do name a picture.
    const char* image;
    // True for commands that show a state, such as bold; their tick comes from the update-UI
    // handlers, not from the click.
    bool check;
};

/// A menu of `entries`; id 0 stands for a separator.
wxMenu* MakeTableMenu(std::initializer_list<MenuEntry> entries)
{
    auto* menu = new wxMenu;
    for (const MenuEntry& entry : entries) {
        // Tested before anything else is read: a separator's texts are null.
        if (entry.id == 0) {
            menu->AppendSeparator();
            continue;
        }
        const wxString text = LocalText(entry.key, entry.text);
        const wxString shortcut = entry.shortcut ? entry.shortcut : "";
        if (entry.check)
            AppendCheckMenuItem(*menu, entry.id, text, shortcut);
        else
            AppendMenuItem(*menu, entry.id, text, SkinPicture(entry.image), shortcut);
    }
    return menu;
}

// For the text colour: it is set on the characters and leaves the paragraphs' own attributes
// alone.
constexpr int kSetStyleColour = wxRICHTEXT_SETSTYLE_WITH_UNDO | wxRICHTEXT_SETSTYLE_CHARACTERS_ONLY;
// For bold, italic and underline. OPTIMIZE leaves out attributes the text already has, so its
// formatting is not cluttered with repeated ones.
constexpr int kSetStyleCharacters =
    wxRICHTEXT_SETSTYLE_OPTIMIZE | wxRICHTEXT_SETSTYLE_CHARACTERS_ONLY;
constexpr int kSetStyleFont = wxRICHTEXT_SETSTYLE_WITH_UNDO | wxRICHTEXT_SETSTYLE_OPTIMIZE
    | wxRICHTEXT_SETSTYLE_CHARACTERS_ONLY;

} // namespace

// clang-format off
wxBEGIN_EVENT_TABLE(CEditTableDialog, CModalFrame)
    EVT_COMBOBOX(ID_COLOUR, CEditTableDialog::OnColourSelected)
    EVT_COMBOBOX_CLOSEUP(ID_COLOUR, CEditTableDialog::OnColourListClosed)
    EVT_MENU(ID_BOLD, CEditTableDialog::OnBold)
    EVT_MENU(ID_ITALIC, CEditTableDialog::OnItalic)
    EVT_MENU(ID_UNDERLINE, CEditTableDialog::OnUnderline)
    EVT_MENU(ID_FONT, CEditTableDialog::OnFont)
    EVT_MENU(ID_ALIGN_LEFT, CEditTableDialog::OnAlignLeft)
    EVT_MENU(ID_ALIGN_CENTRE, CEditTableDialog::OnAlignCenter)
    EVT_MENU(ID_ALIGN_RIGHT, CEditTableDialog::OnAlignRight)
    EVT_MENU(ID_SELECT_ALL, CEditTableDialog::OnSelectAll)
    EVT_MENU(ID_INSERT_COLUMN, CEditTableDialog::OnInsertColumn)
    EVT_MENU(ID_INSERT_ROW, CEditTableDialog::OnInsertRow)
    EVT_MENU(ID_DELETE_COLUMNS, CEditTableDialog::OnDeleteCols)
    EVT_MENU(ID_DELETE_ROWS, CEditTableDialog::OnDeleteRows)
    EVT_MENU(ID_CLEAR_CELLS, CEditTableDialog::OnClearCells)
    EVT_MENU(ID_ADD_ROW, CEditTableDialog::OnAddRow)
    EVT_MENU(ID_ROW_CONTENT_IDS, CEditTableDialog::OnEditRowContentIds)
    EVT_MENU(ID_COLUMN_CONTENT_IDS, CEditTableDialog::OnEditColumnContentIds)
    EVT_MENU(ID_CELL_CONTENT_IDS, CEditTableDialog::OnEditCellContentIds)
    EVT_MENU(ID_MOVE_ROW_UP, CEditTableDialog::OnMoveRowUp)
    EVT_MENU(ID_MOVE_ROW_DOWN, CEditTableDialog::OnMoveRowDown)
    EVT_BUTTON(ID_DELETE_ROWS, CEditTableDialog::OnDeleteRows)
    EVT_BUTTON(ID_ADD_ROW, CEditTableDialog::OnAddRow)
    EVT_BUTTON(ID_MOVE_ROW_UP, CEditTableDialog::OnMoveRowUp)
    EVT_BUTTON(ID_MOVE_ROW_DOWN, CEditTableDialog::OnMoveRowDown)
    EVT_BUTTON(ID_OK, CEditTableDialog::OnOk)
    EVT_BUTTON(ID_CANCEL, CEditTableDialog::OnCancel)
    EVT_UPDATE_UI(ID_BOLD, CEditTableDialog::OnUpdateBold)
    EVT_UPDATE_UI(ID_ITALIC, CEditTableDialog::OnUpdateItalic)
    EVT_UPDATE_UI(ID_UNDERLINE, CEditTableDialog::OnUpdateUnderline)
    EVT_UPDATE_UI(ID_FONT, CEditTableDialog::OnUpdateFont)
    EVT_UPDATE_UI(ID_ALIGN_LEFT, CEditTableDialog::OnUpdateAlignment)
    EVT_UPDATE_UI(ID_ALIGN_CENTRE, CEditTableDialog::OnUpdateAlignment)
    EVT_UPDATE_UI(ID_ALIGN_RIGHT, CEditTableDialog::OnUpdateAlignment)
    EVT_UPDATE_UI(ID_COLOUR, CEditTableDialog::OnUpdateColour)
    EVT_UPDATE_UI(ID_DELETE_COLUMNS, CEditTableDialog::OnUpdateRowCommands)
    EVT_UPDATE_UI(ID_DELETE_ROWS, CEditTableDialog::OnUpdateRowCommands)
    EVT_UPDATE_UI(ID_CLEAR_CELLS, CEditTableDialog::OnUpdateRowCommands)
    EVT_UPDATE_UI(ID_MOVE_ROW_UP, CEditTableDialog::OnUpdateMoveRowUp)
    EVT_UPDATE_UI(ID_MOVE_ROW_DOWN, CEditTableDialog::OnUpdateMoveRowDown)
    EVT_CHECKLISTBOX(ID_COLUMN_LIST, CEditTableDialog::OnCheckboxToggle)
wxEND_EVENT_TABLE()
// clang-format on

CEditTableDialog::CEditTableDialog(wxWindow* parent)
    : CModalFrame(parent, LocalText("slx.CEditTableDialog.Title", "Table Editor"), wxSize(600, 500),
                  wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX, "dialog")
{
    const wxClientDC dc(this);
    const wxSize ppi = dc.GetPPI();
    // An inch is 25.4 mm, so 96 pixels per inch give about 3.78 pixels per mm. Execute uses this
    // to turn the table's width into pixels.
    pixelsPerMm = wxRealPoint(ppi.x / 25.4, ppi.y / 25.4);
    SetCancelButton(ID_CANCEL);
}

CEditTableDialog::~CEditTableDialog() = default;

void CEditTableDialog::SetBackground(CGraphicDocument* document, CGraphicBase* newElement)
{
    // To be called before Execute, which hands both objects to the table control once; a later
    // call changes these members but does not reach the control.
    background = tovu::P<CGraphicDocument>(document);
    element = tovu::P<CGraphicBase>(newElement);
}

void CEditTableDialog::SetMask(CGraphicDocumentMask* newMask)
{
    // Like SetBackground, this takes effect through Execute and so has to come before it.
    mask = tovu::P<CGraphicDocumentMask>(newMask);
}

void CEditTableDialog::SetShowContentIds(bool show)
{
    showContentIds = show;
    // Before Execute there is no control yet: the flag is just kept, and Execute passes it on.
    // Afterwards the control is switched and redrawn at once.
    if (tableCtrl) {
        tableCtrl->SetShowContentIds(show);
        tableCtrl->Refresh();
    }
}

bool CEditTableDialog::Execute(int mode, CGraphicTable& table)
{
    // Escape is Cancel's (SetCancelButton), not an accelerator: accelerators come before an
    // open menu, which Escape must close.
    wxAcceleratorEntry keys[] = {
        wxAcceleratorEntry(wxACCEL_CTRL, WXK_RETURN, ID_OK),
        wxAcceleratorEntry(wxACCEL_ALT, 'S', ID_OK),
    };
    SetAcceleratorTable(wxAcceleratorTable(WXSIZEOF(keys), keys));

    // Set before CreateControls, which reads it for the content id commands in the menu and for
    // the heading of the column list.
    editMode = mode;
    CreateControls();

    tableCtrl->SetShowContentIds(showContentIds);
    tableCtrl->Refresh();
    tableCtrl->SetBackground(background.get(), element.get());
    tableCtrl->SetMask(mask.get());
    // The column list below is filled from the control's columns, so the table has to be in place
    // before UpdateColumnList runs.
    tableCtrl->SetTable(table);
    tableCtrl->SetEditMode(editMode);

    // The table control as wide as the table plus a margin, within the screen sizes we allow.
    const double wanted =
        GetSize().x + (pixelsPerMm.x * table.GetSize().x + 80 - tableCtrl->GetSize().x);
    // What surrounds the control keeps its width, so the dialog grows by what the control lacks.
    // With a dialog of 600, a control of 400 and a table of 150 mm at 96 pixels per inch, 600 +
    // (567 + 80 - 400) gives about 847. A table of 40 mm would give about 431 and is raised to
    // 600; one of 300 mm would give about 1414 and is held at 1024.
    const int width = std::clamp(static_cast<int>(wanted), 600, 1024);
    SetSize(width, GetSize().y);

    UpdateColumnList();
    Centre(wxBOTH);
    tableCtrl->Relayout();
    // Sets the states before the dialog is first seen instead of at the first idle time. Without
    // wxUPDATE_UI_RECURSE a call does not go down to child windows, so the button and the colour
    // list get calls of their own.
    UpdateWindowUI(wxUPDATE_UI_NONE);
    moveUpButton->UpdateWindowUI(wxUPDATE_UI_NONE);
    colourCombo->UpdateWindowUI(wxUPDATE_UI_NONE);
    // What the user types first goes into the current cell, not to the first tool.
    tableCtrl->SetFocus();

    // The result is what OnOk or OnCancel gave to EndModal. The caller's table receives the edited
    // one through Assign on wxID_OK alone; after a cancel that step is skipped.
    const bool accepted = ShowModal() == wxID_OK;
    if (accepted)
        table.Assign(*tableCtrl->GetTable());
    return accepted;
}

// Needs editMode to be set already. Each call makes a new set of controls, and the members point
// to the latest.
void CEditTableDialog::CreateControls()
{
    SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    CreateMenuBar();
    CreateToolBar();

    // Made before the buttons so that it also comes before them in the Tab order.
    tableCtrl = new CTableCtrl(this);
    const auto button = [this](int id, const char* key, const char* text) {
        return new wxButton(this, id, LocalText(key, text), wxDefaultPosition, wxDefaultSize, 0,
                            wxDefaultValidator, "button");
    };
    newRowButton = button(ID_ADD_ROW, "slx.CEditTableDialog.NewRow", "New Row");
    removeButton = button(ID_DELETE_ROWS, "slx.CEditTableDialog.Remove", "Remove");
    moveUpButton = button(ID_MOVE_ROW_UP, "slx.CEditTableDialog.MoveUp", "Move Up");
    moveDownButton = button(ID_MOVE_ROW_DOWN, "slx.CEditTableDialog.MoveDown", "Move Down");
    const auto line = [this] {
        return new wxStaticLine(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLI_HORIZONTAL,
                                "staticLine");
    };
    wxStaticLine* sideLine = line();
    wxStaticLine* bottomLine = line();
    // Tells the user what a tick means: in mode 1 a ticked column is hidden, otherwise it is
    // visible. TickColumnList and OnCheckboxToggle follow the same reading.
    auto* heading = new wxStaticText(
        this, wxID_ANY,
        editMode == 1 ? LocalText("slx.CEditTableDialog.HiddenColumns", "Hidden Columns:")
                      : LocalText("slx.CEditTableDialog.VisibleColumns", "Visible Columns:"),
        wxDefaultPosition, wxDefaultSize, 0, "staticText");
    columnList = new wxCheckListBox(this, ID_COLUMN_LIST, wxDefaultPosition, wxDefaultSize, 0,
                                    nullptr, 0, wxDefaultValidator, "listBox");
    // Made last: Tab walks the controls in the order they were made, as they stand.
    wxButton* ok = button(ID_OK, "slx.CEditTableDialog.Ok", "&Ok");
    wxButton* cancel = button(ID_CANCEL, "slx.CEditTableDialog.Cancel", "&Cancel");

    auto* side = new wxBoxSizer(wxVERTICAL);
    // The casts give the braced list one element type; pointers to different control classes would
    // not let the compiler deduce it.
    for (wxWindow* window :
         {static_cast<wxWindow*>(newRowButton), static_cast<wxWindow*>(removeButton),
          static_cast<wxWindow*>(sideLine), static_cast<wxWindow*>(moveUpButton),
          static_cast<wxWindow*>(moveDownButton)})
        side->Add(window, 0, wxEXPAND | wxALL, 5);
    // A spacer at least 10 pixels high that takes the column's spare height, which pushes the
    // heading and the list to the bottom.
    side->Add(0, 10, 1);
    side->Add(heading, 0, wxALL, 5);
    side->Add(columnList, 0, wxLEFT | wxRIGHT | wxBOTTOM, 5);

    auto* content = new wxBoxSizer(wxHORIZONTAL);
    // Proportion 1 against 0 for the side column: extra width goes to the table. The width worked
    // out in Execute relies on this.
    content->Add(tableCtrl, 1, wxEXPAND | wxALL, 5);
    content->Add(side, 0, 0, 0);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    // Takes the free width, so Ok and Cancel stand at the right edge.
    buttons->AddStretchSpacer(1);
    buttons->Add(ok, 0, wxALL, 5);
    buttons->Add(cancel, 0, wxALL, 5);

    auto* outer = new wxBoxSizer(wxVERTICAL);
    // The one part with a proportion: extra height goes to the table and the side column, while
    // the line and the buttons keep theirs.
    outer->Add(content, 1, wxEXPAND | wxALL, 5);
    outer->Add(bottomLine, 0, wxEXPAND, 0);
    outer->Add(buttons, 0, wxEXPAND, 0);
    SetSizer(outer);
    Layout();
}

void CEditTableDialog::CreateMenuBar()
{
    auto* bar = new wxMenuBar;
    // The ids are those of the tool bar and the side buttons. EVT_MENU also receives tool clicks,
    // so a new command needs just one handler and one menu line in the event table for both
    // places.
    bar->Append(MakeTableMenu({{ID_SELECT_ALL, "Select A&ll", "slx.CEditTableDialog.SelectAll",
                                "Ctrl+A", nullptr, false}}),
                LocalText("slx.CEditTableDialog.Edit", "&Edit"));
    bar->Append(
        MakeTableMenu({
            {ID_BOLD, "&Bold", "slx.CEditTableDialog.Bold", "Ctrl+B", nullptr, true},
            {ID_ITALIC, "&Italic", "slx.CEditTableDialog.Italic", "Ctrl+I", nullptr, true},
            {ID_UNDERLINE, "&Underline", "slx.CEditTableDialog.Underline", "Ctrl+U", nullptr, true},
            {0, nullptr, nullptr, nullptr, nullptr, false},
            {ID_ALIGN_LEFT, "L&eft Align", "slx.CEditTableDialog.LeftAlign", nullptr, nullptr,
             true},
            {ID_ALIGN_RIGHT, "&Right Align", "slx.CEditTableDialog.RightAlign", nullptr, nullptr,
             true},
            {ID_ALIGN_CENTRE, "&Center", "slx.CEditTableDialog.CenterAlign", nullptr, nullptr,
             true},
            {0, nullptr, nullptr, nullptr, nullptr, false},
            {ID_FONT, "&Font…", "slx.CEditTableDialog.Font", nullptr, "16x16_font.png", false},
        }),
        LocalText("slx.CEditTableDialog.Format", "Fo&rmat"));
    wxMenu* table = MakeTableMenu({
        {ID_INSERT_COLUMN, "Insert C&olumns", "slx.CEditTableDialog.InsertCol", nullptr,
         "16x16_insert_col.png", false},
        {ID_INSERT_ROW, "&Insert Row", "slx.CEditTableDialog.InsertRow", nullptr,
         "16x16_insert_row.png", false},
        {ID_ADD_ROW, "&Add Row", "slx.CEditTableDialog.AddRow", "Insert", "16x16_add_row.png",
         false},
        {0, nullptr, nullptr, nullptr, nullptr, false},
        // No key deletes rows or columns, which cannot be undone here: Ctrl+C copies and
        // Delete clears what is selected in every other program.
        {ID_DELETE_COLUMNS, "Delete Co&lumn(s)", "slx.CEditTableDialog.DeleteCol", nullptr,
         "16x16_delete_col.png", false},
        {ID_DELETE_ROWS, "&Delete Row(s)", "slx.CEditTableDialog.DeleteRow", nullptr,
         "16x16_delete_row.png", false},
        {ID_CLEAR_CELLS, "&Clear Cell(s)", "slx.CEditTableDialog.DeleteCells", "Delete",
         "16x16_clear_content.png", false},
        {0, nullptr, nullptr, nullptr, nullptr, false},
        {ID_MOVE_ROW_UP, "Move Row up", "slx.CEditTableDialog.MoveRowUp", nullptr, "16x16_up.png",
         false},
        {ID_MOVE_ROW_DOWN, "Move Row down", "slx.CEditTableDialog.MoveRowDown", nullptr,
         "16x16_Down.png", false},
    });
    // Content ids are edited in mode 1 only. The event table binds the three commands in either
    // mode, but outside mode 1 no entry sends them.
    if (editMode == 1) {
        table->AppendSeparator();
        AppendMenuItem(
            *table, ID_CELL_CONTENT_IDS,
            LocalText("slx.CEditTableDialog.EditCellContentId", "Edit Cell(s) content Id(s)"));
        AppendMenuItem(
            *table, ID_COLUMN_CONTENT_IDS,
            LocalText("slx.CEditTableDialog.EditColContentId", "Edit Column(s) content Id(s)"));
        AppendMenuItem(
            *table, ID_ROW_CONTENT_IDS,
            LocalText("slx.CEditTableDialog.EditRowContentId", "Edit Row(s) content Id(s)"));
    }
    bar->Append(table, LocalText("slx.CEditTableDialog.Table", "&Table"));
    // The frame owns the bar from here on, and with it the menus appended to it.
    SetMenuBar(bar);
}

void CEditTableDialog::CreateToolBar()
{
    // The qualified name is needed: this class's own CreateToolBar hides the frame's, and an
    // unqualified call would not find the overload with arguments.
    wxToolBar* bar = wxFrame::CreateToolBar(wxTB_DEFAULT_STYLE, wxID_ANY, "toolbar");
    const auto addTools = [bar](std::initializer_list<MenuEntry> entries) {
        // Each group opens with a separator, which also sets the first group off from the edge.
        bar->AddSeparator();
        for (const MenuEntry& entry : entries) {
            // A null picture is replaced by an empty one, so the tool is still added and can be
            // pressed.
            const wxBitmap* picture = SkinPicture(entry.image);
            bar->AddTool(entry.id, wxEmptyString, picture ? *picture : EmptyToolPicture(),
                         wxNullBitmap, entry.check ? wxITEM_CHECK : wxITEM_NORMAL,
                         LocalText(entry.key, entry.text), wxEmptyString, nullptr);
        }
    };
    addTools({
        {ID_BOLD, "Bold", "slx.CEditTableDialog.ToolBold", nullptr, "16x16_bold.png", true},
        {ID_ITALIC, "Italic", "slx.CEditTableDialog.ToolItalic", nullptr, "16x16_italic.png", true},
        {ID_UNDERLINE, "Underline", "slx.CEditTableDialog.ToolUnderline", nullptr,
         "16x16_underline.png", true},
    });
    addTools({
        {ID_ALIGN_LEFT, "Align Left", "slx.CEditTableDialog.ToolAlignLeft", nullptr,
         "16x16_align_left.png", true},
        {ID_ALIGN_CENTRE, "Center", "slx.CEditTableDialog.ToolAlignCenter", nullptr,
         "16x16_align_center.png", true},
        {ID_ALIGN_RIGHT, "Align Right", "slx.CEditTableDialog.ToolAlignRight", nullptr,
         "16x16_align_right.png", true},
    });
    addTools(
        {{ID_FONT, "Font", "slx.CEditTableDialog.ToolFont", nullptr, "16x16_font.png", false}});
    // A child of the tool bar, not of the dialog, as AddControl requires. Its events are command
    // events and still travel up to the dialog's event table.
    colourCombo = new CColorComboBox(bar, ID_COLOUR, wxDefaultPosition, wxSize(50, -1));
    // Stays disabled until OnUpdateColour finds a cell whose style it can show.
    colourCombo->Disable();
    bar->AddControl(colourCombo);
    addTools({
        {ID_INSERT_COLUMN, "Insert columns", "slx.CEditTableDialog.ToolInsertCol", nullptr,
         "16x16_insert_col.png", false},
        {ID_INSERT_ROW, "Insert rows", "slx.CEditTableDialog.ToolInsertRow", nullptr,
         "16x16_insert_row.png", false},
        {ID_ADD_ROW, "Add rows", "slx.CEditTableDialog.ToolAddRow", nullptr, "16x16_add_row.png",
         false},
    });
    addTools({
        {ID_DELETE_COLUMNS, "Delete columns", "slx.CEditTableDialog.ToolDeleteCol", nullptr,
         "16x16_delete_col.png", false},
        {ID_DELETE_ROWS, "Delete rows", "slx.CEditTableDialog.ToolDeleteRow", nullptr,
         "16x16_delete_row.png", false},
        {ID_CLEAR_CELLS, "Clear cells", "slx.CEditTableDialog.ToolClearCells", nullptr,
         "16x16_clear_content.png", false},
    });
    // Must follow the last AddTool and AddControl: tools added earlier do not appear until the bar
    // is realized.
    bar->Realize();
}

// Selection and style queries.

wxRect CEditTableDialog::GetSelectionRange() const
{
    // Finds the smallest rectangle around the selected cells, with columns as x and rows as y.
    // Cells between selected ones are covered too: with row 1, column 0 and row 3, column 2
    // selected, the result is x 0, y 1, width 3, height 3. Use GetSelectedCells where just the
    // selected cells count.
    const int rows = tableCtrl->GetRowCount();
    const int columns = tableCtrl->GetColumnCount();
    wxRect range;
    bool any = false;
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column) {
            if (!tableCtrl->IsCellSelected(row, column))
                continue;
            // The control takes row before column, the rectangle column before row.
            const wxRect cell(column, row, 1, 1);
            range = any ? range.Union(cell) : cell;
            any = true;
        }
    if (any)
        return range;
    // The current cell, when it names one that exists.
    const int column = static_cast<int>(tableCtrl->GetCurrentColumn());
    const int row = static_cast<int>(tableCtrl->GetCurrentRow());
    // No such cell: width and height are 0, which the commands test for before they act. The
    // position is still brought into the table, so a current column of -1 gives x 0.
    if (column < 0 || column >= columns || row < 0 || row >= rows)
        return wxRect(std::clamp(column, 0, columns), std::clamp(row, 0, rows), 0, 0);
    return wxRect(column, row, 1, 1);
}

std::vector<tovu::P<CGraphicTable::CCell>> CEditTableDialog::GetSelectedCells() const
{
    // Lists the selected cells row by row, from left to right, leaving out places where GetCell
    // gives null. The order matters: GetCurrentStyle takes its answer from the front of the list.
    std::vector<tovu::P<CGraphicTable::CCell>> cells;
    for (int row = 0; row < tableCtrl->GetRowCount(); ++row)
        for (int column = 0; column < tableCtrl->GetColumnCount(); ++column)
            if (tableCtrl->IsCellSelected(row, column))
                if (tovu::P<CGraphicTable::CCell> cell = tableCtrl->GetCell(row, column))
                    cells.push_back(cell);
    // With nothing selected, commands work on the current cell. Without one either, the list stays
    // empty and the loops of the callers do nothing.
    if (cells.empty())
        if (tovu::P<CGraphicTable::CCell> current = tableCtrl->GetCurrentCell())
            cells.push_back(current);
    return cells;
}

std::vector<wxRichTextBuffer*> CEditTableDialog::GetSelectedBuffers() const
{
    // Cells without a buffer are left out. The plain pointers do not keep their cells alive, so
    // use them at once and do not hold them across a change to the table.
    std::vector<wxRichTextBuffer*> buffers;
    for (const tovu::P<CGraphicTable::CCell>& cell : GetSelectedCells())
        if (wxRichTextBuffer* buffer = cell->GetBuffer())
            buffers.push_back(buffer);
    return buffers;
}

bool CEditTableDialog::GetCurrentStyle(wxRichTextAttr& style) const
{
    // The style at the first position of the first buffer that yields one stands for the whole
    // selection; later cells and later text are not compared.
    for (wxRichTextBuffer* buffer : GetSelectedBuffers())
        if (buffer->GetStyle(0, style))
            return true;
    return false;
}

bool CEditTableDialog::IsBold() const
{
    wxRichTextAttr style;
    // False both for text that is not bold and where no style was found, so OnBold then turns bold
    // on.
    return GetCurrentStyle(style) && style.GetFontWeight() == wxFONTWEIGHT_BOLD;
}

bool CEditTableDialog::IsItalic() const
{
    wxRichTextAttr style;
    return GetCurrentStyle(style) && style.GetFontStyle() == wxFONTSTYLE_ITALIC;
}

bool CEditTableDialog::IsUnderlined() const
{
    wxRichTextAttr style;
    return GetCurrentStyle(style) && style.GetFontUnderlined();
}

bool CEditTableDialog::HasAlignment(wxTextAttrAlignment alignment) const
{
    wxRichTextAttr style;
    return GetCurrentStyle(style) && style.GetAlignment() == alignment;
}

void CEditTableDialog::ApplyStyle(const wxRichTextAttr& style, int flags)
{
    // Formats the whole text of each selected cell, not a part of it. The flags say whether
    // characters alone are changed.
    for (wxRichTextBuffer* buffer : GetSelectedBuffers())
        buffer->SetStyle(buffer->GetOwnRange(), style, flags);
    TableChanged();
}

void CEditTableDialog::SetAlignment(wxTextAttrAlignment alignment)
{
    wxRichTextAttr style;
    style.SetAlignment(alignment);
    // No CHARACTERS_ONLY here, unlike the font styles: alignment belongs to the paragraph, and
    // that flag would keep it from being applied.
    ApplyStyle(style, wxRICHTEXT_SETSTYLE_WITH_UNDO);
}

void CEditTableDialog::TableChanged()
{
    // The common end of commands that change cells or columns in place. Marking the change makes
    // OnCancel ask before it is discarded. The layout is invalidated before the redraw is
    // requested, so that it is not drawn from outdated measurements.
    tableCtrl->MarkChanged();
    if (tovu::P<CGraphicTable> table = tableCtrl->GetTable())
        table->InvalidateLayout();
    tableCtrl->Refresh(false);
}

void CEditTableDialog::UpdateColumnList()
{
    // To be called whenever columns are added or removed: entry i of the list stands for column i
    // of the table, and OnCheckboxToggle relies on that.
    columnList->Clear();
    const int columns = tableCtrl->GetColumnCount();
    for (int index = 0; index < columns; ++index)
        columnList->Append(tableCtrl->GetColumn(index)->GetDisplayName());
    TickColumnList();
}

void CEditTableDialog::TickColumnList()
{
    // The former value is put back at the end rather than false, so a caller that had already set
    // the flag keeps its protection.
    const bool wasUpdating = updating;
    updating = true;
    // The shorter of the two counts, so that neither side is read past its end if they differ.
    const int columns = std::min<int>(tableCtrl->GetColumnCount(), columnList->GetCount());
    for (int index = 0; index < columns; ++index) {
        const tovu::P<CGraphicTable::CCol> column = tableCtrl->GetColumn(index);
        // In mode 1 a tick means hidden by the theme, otherwise it means visible, matching the
        // heading above the list.
        columnList->Check(index, editMode == 1 ? column->IsHiddenByTheme() : column->IsVisible());
    }
    updating = wasUpdating;
}

// Formatting commands.

void CEditTableDialog::OnBold(wxCommandEvent&)
{
    wxRichTextAttr style;
    // The first selected cell decides for all: with a bold cell followed by a plain one, both
    // become normal, and the next press makes both bold.
    style.SetFontWeight(IsBold() ? wxFONTWEIGHT_NORMAL : wxFONTWEIGHT_BOLD);
    ApplyStyle(style, kSetStyleCharacters);
}

void CEditTableDialog::OnItalic(wxCommandEvent&)
{
    wxRichTextAttr style;
    style.SetFontStyle(IsItalic() ? wxFONTSTYLE_NORMAL : wxFONTSTYLE_ITALIC);
    ApplyStyle(style, kSetStyleCharacters);
}

void CEditTableDialog::OnUnderline(wxCommandEvent&)
{
    wxRichTextAttr style;
    // Toggles by the first selected cell, as OnBold does.
    style.SetFontUnderlined(!IsUnderlined());
    ApplyStyle(style, kSetStyleCharacters);
}

void CEditTableDialog::OnFont(wxCommandEvent&)
{
    wxRichTextAttr style;
    // The result is not needed: with no style to be found the font dialog still opens, on whatever
    // attributes there are.
    GetCurrentStyle(style);
    auto* dialog = new wxRichTextFormattingDialog(wxRICHTEXT_FORMAT_FONT, this, _("Formatting"));
    dialog->SetAttributes(style);
    if (dialog->ShowModal() == wxID_OK)
        ApplyStyle(dialog->GetAttributes(), kSetStyleFont);
    tableCtrl->SetFocus();
    // Top-level windows made with new are ended through Destroy, not delete; it comes after the
    // attributes were read from the dialog.
    dialog->Destroy();
}

void CEditTableDialog::OnAlignLeft(wxCommandEvent&)
{
    SetAlignment(wxTEXT_ALIGNMENT_LEFT);
}

void CEditTableDialog::OnAlignCenter(wxCommandEvent&)
{
    SetAlignment(wxTEXT_ALIGNMENT_CENTRE);
}

void CEditTableDialog::OnAlignRight(wxCommandEvent&)
{
    SetAlignment(wxTEXT_ALIGNMENT_RIGHT);
    tableCtrl->SetFocus();
}

void CEditTableDialog::OnColourSelected(wxCommandEvent&)
{
    // A selection made by OnUpdateColour merely shows the cell's colour. Applying it would restyle
    // the selection and mark the table as changed without the user doing anything.
    if (updating)
        return;
    const int selection = colourCombo->GetSelection();
    if (selection == wxNOT_FOUND)
        return;
    // Each entry of this list comes from AddColour, which attaches a CColorClientData, so the cast
    // holds for any valid selection.
    const auto* data = static_cast<CColorClientData*>(colourCombo->GetClientObject(selection));
    wxRichTextAttr style;
    style.SetTextColour(data->GetColour());
    ApplyStyle(style, kSetStyleColour);
}

void CEditTableDialog::OnColourListClosed(wxCommandEvent& event)
{
    // Lets the event go on to other handlers. The focus returns to the table whether or not a
    // colour was picked, so that typing continues in the cell.
    event.Skip();
    tableCtrl->SetFocus();
}

// Row and column commands.

void CEditTableDialog::OnSelectAll(wxCommandEvent&)
{
    tableCtrl->SelectAll(true);
    tableCtrl->SetFocus();
}

void CEditTableDialog::OnInsertColumn(wxCommandEvent&)
{
    const wxRect range = GetSelectionRange();
    // A width of 0 means there is neither a selection nor a valid current cell. One column is
    // inserted at the leftmost selected position: with columns 1 and 2 selected, the index is 1.
    if (range.width >= 1) {
        tableCtrl->InsertColumn(range.x);
        UpdateColumnList();
    }
    tableCtrl->SetFocus();
}

void CEditTableDialog::OnInsertRow(wxCommandEvent&)
{
    const wxRect range = GetSelectionRange();
    if (range.height >= 1) {
        // This changes the table directly rather than through the control, so the control has to
        // be marked, redrawn and laid out again here. The row goes in at the topmost selected
        // position.
        tableCtrl->GetTable()->InsertRow(range.y);
        tableCtrl->MarkChanged();
        tableCtrl->Refresh(false);
        tableCtrl->Relayout();
    }
    tableCtrl->SetFocus();
}

void CEditTableDialog::OnAddRow(wxCommandEvent&)
{
    const wxRect range = GetSelectionRange();
    // The range serves just to check that a cell is at hand; the new row goes to the end wherever
    // the selection is.
    if (range.height >= 1) {
        const tovu::P<CGraphicTable> table = tableCtrl->GetTable();
        // An index equal to the row count appends: with 4 rows the new one has index 4.
        table->InsertRow(table->GetRowCount());
        tableCtrl->MarkChanged();
        tableCtrl->Refresh(false);
        tableCtrl->Relayout();
        // The count is read again after the insertion: 5 rows make row 4 current. SetCurrentCell
        // takes the column first, unlike GetCell.
        tableCtrl->SetCurrentCell(0, table->GetRowCount() - 1);
    }
    tableCtrl->SetFocus();
}

void CEditTableDialog::OnDeleteCols(wxCommandEvent&)
{
    const wxRect range = GetSelectionRange();
    if (range.width >= 1) {
        // Hidden columns count: the table may be left without a visible one.
        if (tableCtrl->GetColumnCount() - range.width < 1) {
            ShowInformation(LocalText("slx.CEditTableDialog.OnDeleteCols",
                                      "You need to have minimum 1 column."),
                            this);
            return;
        }
        // Removes the full span of the range, after the check that at least one column remains: of
        // 3 columns a span of 2 may go, a span of 3 is refused. The list is then rebuilt so that
        // its entries match the columns again.
        tableCtrl->RemoveColumns(range.x, range.width);
        UpdateColumnList();
    }
    tableCtrl->SetFocus();
}

void CEditTableDialog::OnDeleteRows(wxCommandEvent&)
{
    const wxRect range = GetSelectionRange();
    if (range.height >= 1) {
        // The same rule as for columns: a table keeps at least one row, so a span as high as the
        // table is refused with a message.
        if (tableCtrl->GetRowCount() - range.height < 1) {
            ShowInformation(LocalText("slx.CEditTableDialog::OnDeleteRows",
                                      "You need to have at least one row."),
                            this);
            return;
        }
        tableCtrl->RemoveRows(range.y, range.height);
    }
    tableCtrl->SetFocus();
}

void CEditTableDialog::OnClearCells(wxCommandEvent&)
{
    // Works on the selected cells themselves, not on the rectangle around them, so unselected
    // cells in between keep their content.
    for (const tovu::P<CGraphicTable::CCell>& cell : GetSelectedCells())
        cell->Clear();
    TableChanged();
    tableCtrl->SetFocus();
}

void CEditTableDialog::OnMoveRowUp(wxCommandEvent&)
{
    MoveRow(-1);
}

void CEditTableDialog::OnMoveRowDown(wxCommandEvent&)
{
    MoveRow(1);
}

void CEditTableDialog::MoveRow(int step)
{
    // Moves the current row, not the selected ones, by exchanging it with its neighbour; step is
    // -1 for up and 1 for down.
    const int row = static_cast<int>(tableCtrl->GetCurrentRow());
    const int target = row + step;
    const int rows = tableCtrl->GetRowCount();
    // Both rows must exist. With 5 rows and row 4 current, a step of 1 gives target 5, so nothing
    // is swapped and the table just gets the focus.
    if (row >= 0 && row < rows && target >= 0 && target < rows) {
        tableCtrl->GetTable()->SwapRows(row, target);
        tableCtrl->MarkChanged();
        tableCtrl->Refresh(false);
        tableCtrl->Relayout();
        // The current cell follows the moved row, so that pressing the button again moves the same
        // row further.
        tableCtrl->SetCurrentCell(tableCtrl->GetCurrentColumn(), target);
    }
    tableCtrl->SetFocus();
}

void CEditTableDialog::OnEditRowContentIds(wxCommandEvent&)
{
    EditContentIds(ContentIdTarget::Rows);
}

void CEditTableDialog::OnEditColumnContentIds(wxCommandEvent&)
{
    EditContentIds(ContentIdTarget::Columns);
}

void CEditTableDialog::OnEditCellContentIds(wxCommandEvent&)
{
    EditContentIds(ContentIdTarget::Cells);
}

void CEditTableDialog::EditContentIds(ContentIdTarget target)
{
    const wxRect range = GetSelectionRange();
    // Nothing to name: return before the user is asked for an id.
    if (range.width < 1 && range.height < 1)
        return;
    wxTextEntryDialog prompt(this, LocalText("slx.CEditTableDialog.ContentId", "Content Id:"),
                             LocalText("slx.CEditTableDialog.InsertContentId", "Insert Content Id"),
                             wxEmptyString, wxTextEntryDialogStyle | wxCENTRE);
    // A cancelled prompt leaves the ids as they were.
    if (prompt.ShowModal() != wxID_OK)
        return;
    // One id is given to every target in the range. Text confirmed with OK is taken as it is, so
    // an empty entry is stored as well.
    const wxString id = prompt.GetValue();
    switch (target) {
    case ContentIdTarget::Rows:
        for (int row = range.y; row < range.y + range.height; ++row)
            tableCtrl->GetRow(row)->SetContentId(id);
        break;
    case ContentIdTarget::Columns:
        for (int column = range.x; column < range.x + range.width; ++column)
            tableCtrl->GetColumn(column)->SetContentId(id);
        break;
    case ContentIdTarget::Cells:
        // Covers the whole rectangle, cells between selected ones included: selecting two opposite
        // corners of a 2 by 2 block names all 4 cells.
        for (int row = range.y; row < range.y + range.height; ++row)
            for (int column = range.x; column < range.x + range.width; ++column)
                tableCtrl->GetCell(row, column)->SetContentId(id);
        break;
    }
    TableChanged();
}

void CEditTableDialog::OnCheckboxToggle(wxCommandEvent& event)
{
    if (updating)
        return;
    // The list has already changed when the event arrives, so counting its boxes shows how many
    // columns would be visible after this click, before the table is touched.
    const int entries = static_cast<int>(columnList->GetCount());
    int visible = 0;
    // In mode 0 a ticked box counts as visible, in mode 1 an unticked one. With 3 columns in mode
    // 1 and 2 of them ticked, ticking the third leaves 0 and is refused.
    for (int index = 0; index < entries; ++index)
        if (columnList->IsChecked(index) == (editMode == 0))
            ++visible;
    if (visible == 0) {
        ShowInformation(LocalText("slx.CEditTableDialog.OnCheckboxToggle",
                                  "You need to have minimum 1 column visible."),
                        this);
        // The columns stay as they were.
        TickColumnList();
        return;
    }
    const int index = event.GetInt();
    if (index >= 0 && index < tableCtrl->GetColumnCount()) {
        // In mode 1 the tick is stored as the theme's flag and its opposite as the visibility, so
        // the two are kept in step; otherwise it is the visibility itself.
        const bool ticked = columnList->IsChecked(index);
        if (editMode == 1)
            tableCtrl->GetColumn(index)->SetHiddenByTheme(ticked);
        tableCtrl->SetColumnVisible(index, editMode == 1 ? !ticked : ticked);
        // The current cell must not stay in a column that was just hidden: it moves to the first
        // visible column from the left, in the same row. The check above makes sure that one is
        // left.
        const int current = static_cast<int>(tableCtrl->GetCurrentColumn());
        if (current == index && !tableCtrl->GetColumn(index)->IsVisible())
            for (int column = 0; column < tableCtrl->GetColumnCount(); ++column)
                if (tableCtrl->GetColumn(column)->IsVisible()) {
                    tableCtrl->SetCurrentCell(column, tableCtrl->GetCurrentRow());
                    break;
                }
    }
    TableChanged();
}

void CEditTableDialog::OnOk(wxCommandEvent&)
{
    // The edited table is not copied here; Execute does that after ShowModal has returned this
    // code.
    EndModal(wxID_OK);
}

void CEditTableDialog::OnCancel(wxCommandEvent&)
{
    // An unchanged table closes without a question. If the user declines to discard, the handler
    // returns without EndModal and the dialog stays open with the edits in place.
    if (tableCtrl && tableCtrl->IsChanged()
        && !AskYesNo({.text = LocalText("slx.CEditTableDialog.DiscardChanges",
                                        "Discard your changes to this table?"),
                      .title = GetTitle()},
                     this))
        return;
    EndModal(wxID_CANCEL);
}

// Update-UI rules.

void CEditTableDialog::OnUpdateBold(wxUpdateUIEvent& event)
{
    // The menu entry and the tool have the same id, so this one rule sets the tick of both.
    event.Check(IsBold());
}

void CEditTableDialog::OnUpdateItalic(wxUpdateUIEvent& event)
{
    event.Check(IsItalic());
}

void CEditTableDialog::OnUpdateUnderline(wxUpdateUIEvent& event)
{
    event.Check(IsUnderlined());
}

// Leaves the font command as it stands, whatever is selected; OnFont copes with a missing style.
void CEditTableDialog::OnUpdateFont(wxUpdateUIEvent&) {}

void CEditTableDialog::OnUpdateAlignment(wxUpdateUIEvent& event)
{
    // The event table binds three ids to this handler, so what is neither left nor centre is
    // right.
    const wxTextAttrAlignment alignment = event.GetId() == ID_ALIGN_LEFT ? wxTEXT_ALIGNMENT_LEFT
        : event.GetId() == ID_ALIGN_CENTRE                               ? wxTEXT_ALIGNMENT_CENTRE
                                                                         : wxTEXT_ALIGNMENT_RIGHT;
    event.Check(HasAlignment(alignment));
}

void CEditTableDialog::OnUpdateColour(wxUpdateUIEvent& event)
{
    wxRichTextAttr style;
    // Keeps the list in step with the first selected cell and disables it where no style is found.
    const bool found = GetCurrentStyle(style);
    event.Enable(found);
    if (found) {
        updating = true;
        // A colour not listed yet is appended by SetColour, so the list can grow as the user moves
        // through cells. The flag around the call makes OnColourSelected ignore the selection it
        // makes.
        colourCombo->SetColour(style.GetTextColour());
        updating = false;
    }
}

void CEditTableDialog::OnUpdateRowCommands(wxUpdateUIEvent& event)
{
    // Serves the delete commands for rows and columns as well as clearing cells; a negative row
    // means there is no current cell.
    event.Enable(tableCtrl->GetCurrentRow() >= 0);
}

void CEditTableDialog::OnUpdateMoveRowUp(wxUpdateUIEvent& event)
{
    // Row 0 has none above it to change places with; a negative row is ruled out by the same test.
    event.Enable(tableCtrl->GetCurrentRow() > 0);
}

void CEditTableDialog::OnUpdateMoveRowDown(wxUpdateUIEvent& event)
{
    // The last row has none below it: with 5 rows the command is disabled at row 4. MoveRow checks
    // the bounds itself and does not depend on this state.
    event.Enable(tableCtrl->GetCurrentRow() < tableCtrl->GetRowCount() - 1);
}

} // namespace slx
