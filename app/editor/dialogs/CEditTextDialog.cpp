/*
 * Runs a modal rich text editor over a buffer that the caller supplies and writes the edited text
 * back when the user accepts. One command table feeds both the menus and the tool bar, so an entry
 * and its tool share an id and therefore a handler. The constructor builds the controls; Execute
 * then places the frame, loads the buffer, runs the modal loop and hands an accepted result to
 * WriteResult. Command events pass through ProcessEvent, which offers them to the focused window
 * before the event table here sees them. The handlers change the text control, and the update
 * handlers read its state back into ticks and the colour list.
 */
#include "app/editor/dialogs/CEditTextDialog.h"

#include "app/core/CLocaleManager.h"
#include "app/core/CSkinManager.h"
#include "app/core/LocalText.h"
#include "app/core/Questions.h"
#include "app/core/ToolkitText.h"
#include "app/core/WindowPlacement.h"
#include "app/document/CContent.h"
#include "app/editor/dialogs/CColorComboBox.h"
#include "app/editor/dialogs/DialogPictures.h"
#include "app/editor/dialogs/CRichTextCtrl.h"
#include "app/paint/CColorClientData.h"
#include "app/core/ControlUtilities.h"

#include <wx/button.h>
#include <wx/cmdproc.h>
#include <wx/image.h>
#include <wx/menu.h>
#include <wx/richtext/richtextformatdlg.h>
#include <wx/richtext/richtextsymboldlg.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/textdlg.h>
#include <wx/toolbar.h>

#include <algorithm>
#include <utility>

namespace slx {

namespace {

/// A menu entry and the tool that shares its id; null texts where there is none.
struct TextCommand
{
    // Must not be 0, which MakeTextMenu reads as a separator.
    int id;
    // Fallback wording that goes to LocalText along with the key; the ampersand marks the mnemonic
    // letter.
    const char* menuText;
    const char* menuKey;
    // Null where the entry has no key; MakeTextMenu turns that into an empty string.
    const char* shortcut;
    // Used for plain entries; an entry with `check` set gets its tick instead of a picture.
    const char* menuImage;
    // Makes both the menu entry and the tool checkable. Such an id needs an update handler in the
    // event table, or its tick will not follow the text.
    bool check;
    // Null for commands that live in the menus alone, such as the spacing ones. CreateToolBar must
    // not list those ids.
    const char* toolText;
    const char* toolKey;
    const char* toolImage;
};

// The Symbol entry has no shortcut of its own: Ctrl+I belongs to Italic.
constexpr TextCommand kCommands[] = {
    {wxID_UNDO, "&Undo", "slx.CEditTextDialog.Undo", "Ctrl+Z", "16x16_Undo.png", false, "Undo",
     "slx.CEditTextDialog.ToolUndo", "16x16_Undo.png"},
    {wxID_REDO, "&Redo", "slx.CEditTextDialog.Redo", "Ctrl+Y", "16x16_Redo.png", false, "Redo",
     "slx.CEditTextDialog.ToolRedo", "16x16_Redo.png"},
    {wxID_CUT, "Cu&t", "slx.CEditTextDialog.Cut", "Ctrl+X", "16x16_Cut.png", false, "Cut",
     "slx.CEditTextDialog.ToolCut", "16x16_Cut.png"},
    {wxID_COPY, "&Copy", "slx.CEditTextDialog.Copy", "Ctrl+C", "16x16_Copy.png", false, "Copy",
     "slx.CEditTextDialog.ToolCopy", "16x16_Copy.png"},
    {wxID_PASTE, "&Paste", "slx.CEditTextDialog.Paste", "Ctrl+V", "16x16_Paste from Clipboard.png",
     false, "Paste", "slx.CEditTextDialog.ToolPaste", "16x16_Paste from Clipboard.png"},
    {wxID_SELECTALL, "Select A&ll", "slx.CEditTextDialog.SetAllSelected", "Ctrl+A", nullptr, false,
     nullptr, nullptr, nullptr},
    {CEditTextDialog::ID_BOLD, "&Bold", "slx.CEditTextDialog.Bold", "Ctrl+B", nullptr, true, "Bold",
     "slx.CEditTextDialog.ToolBold", "16x16_bold.png"},
    {CEditTextDialog::ID_ITALIC, "&Italic", "slx.CEditTextDialog.Italic", "Ctrl+I", nullptr, true,
     "Italic", "slx.CEditTextDialog.ToolItalic", "16x16_italic.png"},
    {CEditTextDialog::ID_UNDERLINE, "&Underline", "slx.CEditTextDialog.Underline", "Ctrl+U",
     nullptr, true, "Underline", "slx.CEditTextDialog.ToolUnderline", "16x16_underline.png"},
    {CEditTextDialog::ID_ALIGN_LEFT, "L&eft Align", "slx.CEditTextDialog.LeftAlign", nullptr,
     nullptr, true, "Align Left", "slx.CEditTextDialog.ToolAlignLeft", "16x16_align_left.png"},
    {CEditTextDialog::ID_ALIGN_CENTRE, "&Center", "slx.CEditTextDialog.CenterAlign", nullptr,
     nullptr, true, "Centre", "slx.CEditTextDialog.ToolAlignCentre", "16x16_align_center.png"},
    {CEditTextDialog::ID_ALIGN_RIGHT, "&Right Align", "slx.CEditTextDialog.RightAlign", nullptr,
     nullptr, true, "Align Right", "slx.CEditTextDialog.ToolAlignRight", "16x16_align_right.png"},
    {CEditTextDialog::ID_INDENT_MORE, "Indent &More", "slx.CEditTextDialog.IndentMore", nullptr,
     "16x16_indent_more.png", false, "Indent More", "slx.CEditTextDialog.ToolIndentMore",
     "16x16_indent_more.png"},
    {CEditTextDialog::ID_INDENT_LESS, "Indent &Less", "slx.CEditTextDialog.IndentLess", nullptr,
     "16x16_indent_less.png", false, "Indent Less", "slx.CEditTextDialog.ToolIndentLess",
     "16x16_indent_less.png"},
    {CEditTextDialog::ID_PARAGRAPH_SPACING_MORE, "Increase Paragraph &Spacing",
     "slx.CEditTextDialog.IncreaseParagraph", nullptr, nullptr, false, nullptr, nullptr, nullptr},
    {CEditTextDialog::ID_PARAGRAPH_SPACING_LESS, "Decrease &Paragraph Spacing",
     "slx.CEditTextDialog.DecreaseParagraph", nullptr, nullptr, false, nullptr, nullptr, nullptr},
    {CEditTextDialog::ID_LINE_SPACING_HALF, "1.5x Line Spacing",
     "slx.CEditTextDialog.1.5LineSpacing", nullptr, nullptr, false, nullptr, nullptr, nullptr},
    {CEditTextDialog::ID_LINE_SPACING_DOUBLE, "Double Line Spacing",
     "slx.CEditTextDialog.DoubleLineSpacing", nullptr, nullptr, false, nullptr, nullptr, nullptr},
    {CEditTextDialog::ID_LINE_SPACING_SINGLE, "Normal Line Spacing",
     "slx.CEditTextDialog.NormalLineSpacing", nullptr, nullptr, false, nullptr, nullptr, nullptr},
    {CEditTextDialog::ID_FONT, "&Font…", "slx.CEditTextDialog.Font", nullptr, "16x16_font.png",
     false, "Font", "slx.CEditTextDialog.ToolFont", "16x16_font.png"},
    {CEditTextDialog::ID_INSERT_SYMBOL, "&Symbol…", "slx.CEditTextDialog.Symbol", nullptr,
     "16x16_Symbol.png", false, "Insert symbol", "slx.CEditTextDialog.ToolInsertSymbol",
     "16x16_Symbol.png"},
    {CEditTextDialog::ID_INSERT_URL, "&URL…", "slx.CEditTextDialog.UrlMenu", nullptr,
     "16x16_url.png", false, "Insert URL", "slx.CEditTextDialog.ToolInsertUrl", "16x16_url.png"},
};

// The id has to be in kCommands: the search result is dereferenced without comparing it with the
// end. A new id in a menu or tool list therefore needs its table row first.
const TextCommand& FindCommand(int id)
{
    return *std::find_if(std::begin(kCommands), std::end(kCommands),
                         [id](const TextCommand& command) { return command.id == id; });
}

/// A menu of the entries in `ids`; 0 stands for a separator.
wxMenu* MakeTextMenu(std::initializer_list<int> ids)
{
    // Not deleted here: the menu bar that the result is appended to becomes its owner.
    auto* menu = new wxMenu;
    for (const int id : ids) {
        if (id == 0) {
            menu->AppendSeparator();
            continue;
        }
        const TextCommand& command = FindCommand(id);
        const wxString text = LocalText(command.menuKey, command.menuText);
        const wxString shortcut = command.shortcut ? command.shortcut : "";
        // Checkable entries take no picture, so the table's menuImage is not consulted for them.
        if (command.check)
            AppendCheckMenuItem(*menu, id, text, shortcut);
        else
            AppendMenuItem(*menu, id, text, SkinPicture(command.menuImage), shortcut);
    }
    return menu;
}

// One indent command moves the left edge by 100 tenths, that is 10 mm.
constexpr long kIndentStep = 100;         // tenths of a millimetre
// One spacing command changes the gap after a paragraph by 20 tenths, that is 2 mm.
constexpr int kParagraphSpacingStep = 20; // tenths of a millimetre

} // namespace

// Undo, redo, cut, copy, paste and select all have no entry here. They work because ProcessEvent
// offers them to the focused window, and wxRichTextCtrl handles those standard ids itself. The
// update entries use the same ids as the commands, so one handler ticks the menu entry and the
// tool together.
wxBEGIN_EVENT_TABLE(CEditTextDialog, CModalFrame)
    EVT_COMBOBOX(ID_COLOUR, CEditTextDialog::OnColour)
    EVT_COMBOBOX_CLOSEUP(ID_COLOUR, CEditTextDialog::OnColourListClosed)
    EVT_IDLE(CEditTextDialog::OnIdle)
    EVT_MENU(ID_BOLD, CEditTextDialog::OnBold)
    EVT_MENU(ID_ITALIC, CEditTextDialog::OnItalic)
    EVT_MENU(ID_UNDERLINE, CEditTextDialog::OnUnderline)
    EVT_UPDATE_UI(ID_BOLD, CEditTextDialog::OnUpdateBold)
    EVT_UPDATE_UI(ID_ITALIC, CEditTextDialog::OnUpdateItalic)
    EVT_UPDATE_UI(ID_UNDERLINE, CEditTextDialog::OnUpdateUnderline)
    EVT_MENU(ID_ALIGN_LEFT, CEditTextDialog::OnAlignLeft)
    EVT_MENU(ID_ALIGN_CENTRE, CEditTextDialog::OnAlignCentre)
    EVT_MENU(ID_ALIGN_RIGHT, CEditTextDialog::OnAlignRight)
    EVT_UPDATE_UI(ID_ALIGN_LEFT, CEditTextDialog::OnUpdateAlignLeft)
    EVT_UPDATE_UI(ID_ALIGN_CENTRE, CEditTextDialog::OnUpdateAlignCentre)
    EVT_UPDATE_UI(ID_ALIGN_RIGHT, CEditTextDialog::OnUpdateAlignRight)
    EVT_MENU(ID_FONT, CEditTextDialog::OnFont)
    EVT_UPDATE_UI(ID_FONT, CEditTextDialog::OnUpdateFont)
    EVT_MENU(ID_INDENT_MORE, CEditTextDialog::OnIndentMore)
    EVT_MENU(ID_INDENT_LESS, CEditTextDialog::OnIndentLess)
    EVT_MENU(ID_LINE_SPACING_HALF, CEditTextDialog::OnLineSpacingHalf)
    EVT_MENU(ID_LINE_SPACING_SINGLE, CEditTextDialog::OnLineSpacingSingle)
    EVT_MENU(ID_LINE_SPACING_DOUBLE, CEditTextDialog::OnLineSpacingDouble)
    EVT_MENU(ID_PARAGRAPH_SPACING_MORE, CEditTextDialog::OnParagraphSpacingMore)
    EVT_MENU(ID_PARAGRAPH_SPACING_LESS, CEditTextDialog::OnParagraphSpacingLess)
    EVT_MENU(ID_INSERT_SYMBOL, CEditTextDialog::OnInsertSymbol)
    EVT_MENU(ID_INSERT_URL, CEditTextDialog::OnInsertURL)
    EVT_TEXT_URL(wxID_ANY, CEditTextDialog::OnURL)
    EVT_BUTTON(ID_OK, CEditTextDialog::OnOk)
    EVT_BUTTON(ID_CANCEL, CEditTextDialog::OnCancel)
wxEND_EVENT_TABLE()

CEditTextDialog::CEditTextDialog(wxWindow* parent, long style, bool withMenuBar)
    : CModalFrame(parent, LocalText("slx.CEditTextDialog.Title", "Text Editor"), wxSize(600, 400),
                  style, "dialog")
{
    // The controls come first, since the cancel button named next is created in there.
    CreateControls(withMenuBar);
    SetCancelButton(ID_CANCEL);
}

// The controls are child windows, which wxWidgets destroys with their parent, so there is nothing
// to delete.
CEditTextDialog::~CEditTextDialog() = default;

// Builds the bars, then the text control and buttons, and finally the size. The tool bar has to be
// complete before FitToolBar measures it.
void CEditTextDialog::CreateControls(bool withMenuBar)
{
    SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    // Without a menu bar the formatting tools still work, but the spacing commands have no entry
    // anywhere; UpdateHistoryLabels allows for the missing bar.
    if (withMenuBar)
        CreateMenuBar();
    CreateToolBar();

    // wxWANTS_CHARS lets keys such as Tab and Enter reach the text rather than move between the
    // controls.
    textCtrl = new CRichTextCtrl(this, ID_TEXT, wxEmptyString, wxDefaultPosition, wxSize(200, 200),
                                 wxVSCROLL | wxHSCROLL | wxWANTS_CHARS, wxDefaultValidator, "text");
    textCtrl->SetFont(wxFont(12, wxFONTFAMILY_ROMAN, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL));
    // The buffer does not own its style sheet, so the sheet has to outlive this control.
    textCtrl->GetBuffer().SetStyleSheet(CSkinManager::GetInstance()->GetStyleSheet());

    auto* ok = new wxButton(this, ID_OK, LocalText("slx.CEditTextDialog.Ok", "&Ok"),
                            wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, "button");
    auto* cancel = new wxButton(this, ID_CANCEL, LocalText("slx.CEditTextDialog.Cancel", "&Cancel"),
                                wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, "button");

    auto* outer = new wxBoxSizer(wxVERTICAL);
    // Proportion 1 gives the text all the spare height; the button row below keeps its own.
    outer->Add(textCtrl, 1, wxEXPAND | wxALL, 5);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    // A stretching spacer, which pushes the two buttons to the right edge.
    buttons->Add(0, 0, 1, wxEXPAND | wxALL, 5);
    buttons->Add(ok, 0, wxALL, 5);
    buttons->Add(cancel, 0, wxALL, 5);
    outer->Add(buttons, 0, wxEXPAND | wxALL, 5);
    SetSizer(outer);
    // Comes before Layout, so the controls are arranged in the frame's final width.
    FitToolBar();
    Layout();
}

void CEditTextDialog::FitToolBar()
{
    // The tools take more than the default width in most languages and themes: the frame
    // is never narrower than they need, so none is cut and GTK need not squeeze them.
    const wxSize frame = GetSize();
    // The tool bar's own width plus what the frame adds around its client area. With tools of 640,
    // a frame of 600 and a client width of 590, the result is 640 + 600 - 590 = 650, and the frame
    // grows from 600 to 650.
    const int width = GetToolBar()->GetBestSize().x + frame.x - GetClientSize().x;
    // The height stays unrestricted (-1). PlaceOver reads this minimum width back, so it must be
    // set before Execute runs.
    SetMinSize(wxSize(width, -1));
    if (frame.x < width)
        SetSize(width, frame.y);
}

// Each 0 in the lists becomes a separator. The bar takes ownership of the menus, and the frame
// takes ownership of the bar.
void CEditTextDialog::CreateMenuBar()
{
    auto* bar = new wxMenuBar;
    bar->Append(
        MakeTextMenu({wxID_UNDO, wxID_REDO, 0, wxID_CUT, wxID_COPY, wxID_PASTE, 0, wxID_SELECTALL}),
        LocalText("slx.CEditTextDialog.Edit", "&Edit"));
    bar->Append(MakeTextMenu({ID_BOLD, ID_ITALIC, ID_UNDERLINE, 0, ID_ALIGN_LEFT, ID_ALIGN_RIGHT,
                              ID_ALIGN_CENTRE, 0, ID_INDENT_MORE, ID_INDENT_LESS, 0,
                              ID_PARAGRAPH_SPACING_MORE, ID_PARAGRAPH_SPACING_LESS, 0,
                              ID_LINE_SPACING_SINGLE, ID_LINE_SPACING_HALF, ID_LINE_SPACING_DOUBLE,
                              0, ID_FONT}),
                LocalText("slx.CEditTextDialog.Format", "Fo&rmat"));
    bar->Append(MakeTextMenu({ID_INSERT_SYMBOL, ID_INSERT_URL}),
                LocalText("slx.CEditTextDialog.Insert", "&Insert"));
    SetMenuBar(bar);
}

void CEditTextDialog::CreateToolBar()
{
    // The qualifier is needed: this class has a CreateToolBar of its own without parameters, which
    // hides the one in wxFrame.
    wxToolBar* bar = wxFrame::CreateToolBar(wxNO_BORDER, wxID_ANY, "toolbar");
    const auto addTools = [bar](std::initializer_list<int> ids) {
        for (const int id : ids) {
            const TextCommand& command = FindCommand(id);
            // A skin may lack the picture; the empty one then stands in, so the tool still exists
            // and can be clicked.
            const wxBitmap* picture = SkinPicture(command.toolImage);
            // The label is left empty and the local text goes in as the short help, so the wording
            // appears as a tooltip.
            bar->AddTool(id, wxEmptyString, picture ? *picture : EmptyToolPicture(), wxNullBitmap,
                         command.check ? wxITEM_CHECK : wxITEM_NORMAL,
                         LocalText(command.toolKey, command.toolText), wxEmptyString, nullptr);
        }
    };
    addTools({wxID_CUT, wxID_COPY, wxID_PASTE});
    bar->AddSeparator();
    addTools({wxID_UNDO, wxID_REDO});
    bar->AddSeparator();
    addTools({ID_BOLD, ID_ITALIC, ID_UNDERLINE});
    bar->AddSeparator();
    addTools({ID_ALIGN_LEFT, ID_ALIGN_CENTRE, ID_ALIGN_RIGHT});
    bar->AddSeparator();
    addTools({ID_INDENT_LESS, ID_INDENT_MORE});
    bar->AddSeparator();
    addTools({ID_FONT});
    // The list's parent is the bar itself, which AddControl requires.
    colourCombo = new CColorComboBox(bar, ID_COLOUR, wxDefaultPosition, wxSize(50, -1));
    bar->AddControl(colourCombo);
    bar->AddSeparator();
    addTools({ID_INSERT_SYMBOL, ID_INSERT_URL});
    // Has to follow the last tool: tools added earlier are laid out here, and FitToolBar relies on
    // the size that results.
    bar->Realize();
}

// `buffer` must not be null. It is read at the start and written again after the modal loop, so it
// has to live through the whole call. `initialEvent` may be null, and a rectangle of width 0
// centres the frame instead of laying it over the text.
bool CEditTextDialog::Execute(int editMode, wxRichTextBuffer* buffer, const wxRect& rectangle,
                              wxEvent* initialEvent)
{
    if (rectangle.width != 0)
        PlaceOver(rectangle);
    else
        Centre(wxBOTH);

    textCtrl->LoadBuffer(*buffer);
    const wxRichTextRange range = buffer->GetOwnRange();
    // The end of a range is inclusive, hence the + 1: a range from 0 to 4 holds 5 positions, while
    // one from 0 to -1 holds none and skips the selecting.
    if (range.GetEnd() - range.GetStart() + 1 > 0) {
        textCtrl->SelectAll();
        textCtrl->MoveEnd();
    }
    // Follows the loading, so the event acts on the text being edited and not on an empty control.
    if (initialEvent)
        ForwardInitialEvent(*initialEvent);
    textCtrl->SetFocus();
    // Brings the ticks and the colour list in line with the loaded text before the frame appears.
    UpdateWindowUI(wxUPDATE_UI_NONE);

    // Escape is Cancel's (SetCancelButton), not an accelerator: accelerators come before an
    // open menu, which Escape must close.
    wxAcceleratorEntry keys[] = {
        wxAcceleratorEntry(wxACCEL_CTRL, WXK_RETURN, ID_OK),
        wxAcceleratorEntry(wxACCEL_CTRL, 'A', ID_SELECT_ALL_ELEMENTS),
        wxAcceleratorEntry(wxACCEL_ALT, 'S', ID_OK),
    };
    SetAcceleratorTable(wxAcceleratorTable(WXSIZEOF(keys), keys));

    // ShowModal returns the value passed to EndModal in OnOk or OnCancel. With anything but
    // wxID_OK, WriteResult is skipped.
    const bool accepted = ShowModal() == wxID_OK;
    if (accepted)
        WriteResult(editMode, *buffer);
    return accepted;
}

// Moves and sizes the frame so that its text control, rather than the frame itself, lies over
// `rectangle`. The difference between frame and text control is treated as constant: it is
// measured at the current size and added to the wanted text size.
void CEditTextDialog::PlaceOver(const wxRect& rectangle)
{
    wxRect target(rectangle);
    // Small texts still get a usable area: a target of 200 by 30 becomes 450 by 50.
    target.width = std::max(target.width, 450);
    target.height = std::max(target.height, 50);
    const wxSize frameSize = GetSize();
    // Frame width less text width is what surrounds the text. With a frame of 600, a text of 580
    // and a minimum of 500, the text needs at least 500 - 600 + 580 = 480; a target of 450 is
    // raised to that, and the frame becomes 600 - 580 + 480 = 500 wide.
    const wxSize textSize = textCtrl->GetSize();
    // Never narrower than the tools.
    target.width = std::max(target.width, GetMinSize().x - frameSize.x + textSize.x);
    // Before the frame is shown GTK has placed neither the bars nor the client area on the
    // screen, so the text's offset in the frame comes from the sizes: the bars lie above the
    // client area and the frame border is the same on every side.
    const wxSize clientSize = GetClientSize();
    // With a frame of 600 by 400 and a client area of 590 by 350, the border is 5 and the client
    // area starts 400 - 350 - 5 = 45 below the frame's top. A text control at (5, 5) is then at
    // (10, 50) in the frame, and a target at x 300 puts the frame at 300 - 10 - 4 = 286.
    const int border = (frameSize.x - clientSize.x) / 2;
    const wxPoint text =
        textCtrl->GetPosition() + wxPoint(border, frameSize.y - clientSize.y - border);
    // Kept over the text while the window manager maps it, not centred on the design.
    KeepPlace(*this,
              wxRect(target.x - text.x - 4, target.y - text.y - 4,
                     frameSize.x - textSize.x + target.width,
                     frameSize.y - textSize.y + target.height));
}

// Has two ways back: mode 1 with some text rebuilds the buffer as plain text in a single style,
// while other modes, and an empty text in mode 1, save the edited content as it is.
void CEditTextDialog::WriteResult(int editMode, wxRichTextBuffer& buffer)
{
    wxRichTextBuffer& edited = textCtrl->GetBuffer();
    wxString text = edited.GetTextForRange(edited.GetOwnRange());
    if (editMode == 1 && !text.empty()) {
        // The style at the first character is taken for the whole text, so formatting that begins
        // further on is lost in this mode. Position 0 exists because the text is not empty.
        wxRichTextAttr style;
        edited.GetStyle(0, style);
        // Keeps the clearing and refilling out of the buffer's undo history; it must be matched by
        // the EndSuppressUndo below.
        buffer.BeginSuppressUndo();
        buffer.Clear();
        // When the content id has a sample text, that sample replaces whatever was typed. The
        // style chosen in the editor is still applied to it.
        const wxString sample = ContentIdSampleText(contentId);
        if (!contentId.empty() && !sample.empty())
            text = sample;
        buffer.AddParagraphs(text);
        // Follows AddParagraphs, because the range has to cover the new text.
        buffer.SetStyle(buffer.GetOwnRange(), style, wxRICHTEXT_SETSTYLE_NONE);
        buffer.EndSuppressUndo();
    } else {
        textCtrl->SaveBuffer(buffer);
    }
    // Needed after both branches: the layout held by the buffer belongs to the previous content,
    // so all of it is marked to be laid out again.
    buffer.Invalidate(wxRICHTEXT_ALL);
}

// An event whose type or id is 0 is dropped. Otherwise the text control handles it at once, before
// Execute goes on to set the focus.
void CEditTextDialog::ForwardInitialEvent(wxEvent& event)
{
    if (textCtrl && event.GetEventType() != 0 && event.GetId() != 0)
        textCtrl->GetEventHandler()->ProcessEvent(event);
}

// Gives the focused window the first chance at a command. That is how the standard editing ids
// reach the text control, or whichever other control in the dialog has the focus.
bool CEditTextDialog::ProcessEvent(wxEvent& event)
{
    // A child focus event counts as a command event and travels up from the child that gained the
    // focus; sending it down again would return it to where it came from.
    if (event.IsCommandEvent() && event.GetEventType() != wxEVT_CHILD_FOCUS) {
        wxWindow* target = wxWindow::FindFocus();
        wxWindow* inside = target;
        // Climbs from the focused window towards this dialog. It ends at null when nothing has the
        // focus or the focus is in another window, and the event is then processed here as usual.
        while (inside && inside != this)
            inside = inside->GetParent();
        // `target` cannot be null here, since `inside` started from it. An event that the
        // forwarder reports as handled goes no further.
        if (inside && forwarder.Forward(target->GetEventHandler(), true, event))
            return true;
    }
    return CModalFrame::ProcessEvent(event);
}

// This and the next two toggle the attribute over the selection; without a selection
// wxRichTextCtrl applies it to what is typed next.
void CEditTextDialog::OnBold(wxCommandEvent&)
{
    textCtrl->ApplyBoldToSelection();
}

void CEditTextDialog::OnItalic(wxCommandEvent&)
{
    textCtrl->ApplyItalicToSelection();
}

void CEditTextDialog::OnUnderline(wxCommandEvent&)
{
    textCtrl->ApplyUnderlineToSelection();
}

// The update handlers ask the control each time instead of keeping a state of their own, so the
// ticks also follow caret moves and undo.
void CEditTextDialog::OnUpdateBold(wxUpdateUIEvent& event)
{
    event.Check(textCtrl->IsSelectionBold());
}

void CEditTextDialog::OnUpdateItalic(wxUpdateUIEvent& event)
{
    event.Check(textCtrl->IsSelectionItalics());
}

void CEditTextDialog::OnUpdateUnderline(wxUpdateUIEvent& event)
{
    event.Check(textCtrl->IsSelectionUnderlined());
}

// Alignment belongs to paragraphs, so it affects the whole of each paragraph touched and not just
// the selected characters.
void CEditTextDialog::OnAlignLeft(wxCommandEvent&)
{
    textCtrl->ApplyAlignmentToSelection(wxTEXT_ALIGNMENT_LEFT);
}

void CEditTextDialog::OnAlignCentre(wxCommandEvent&)
{
    textCtrl->ApplyAlignmentToSelection(wxTEXT_ALIGNMENT_CENTRE);
}

void CEditTextDialog::OnAlignRight(wxCommandEvent&)
{
    textCtrl->ApplyAlignmentToSelection(wxTEXT_ALIGNMENT_RIGHT);
}

// The three alignment ticks are independent questions to the control, not a radio group; nothing
// here unticks one when another is set.
void CEditTextDialog::OnUpdateAlignLeft(wxUpdateUIEvent& event)
{
    event.Check(textCtrl->IsSelectionAligned(wxTEXT_ALIGNMENT_LEFT));
}

void CEditTextDialog::OnUpdateAlignCentre(wxUpdateUIEvent& event)
{
    event.Check(textCtrl->IsSelectionAligned(wxTEXT_ALIGNMENT_CENTRE));
}

void CEditTextDialog::OnUpdateAlignRight(wxUpdateUIEvent& event)
{
    event.Check(textCtrl->IsSelectionAligned(wxTEXT_ALIGNMENT_RIGHT));
}

void CEditTextDialog::OnFont(wxCommandEvent&)
{
    // Without a selection the dialog works on the entire text, unlike Bold or the colour list,
    // which then affect the typing style.
    const wxRichTextRange range = textCtrl->HasSelection()
        ? textCtrl->GetSelectionRange()
        : wxRichTextRange(0, textCtrl->GetLastPosition() + 1);
    wxRichTextFormattingDialog dialog(wxRICHTEXT_FORMAT_FONT, this,
                                      LocalText("slx.CEditTextDialog.FontDialog", "Font Settings"));
    // Fills the dialog from the range before it is shown, so the user starts from the present
    // font.
    dialog.GetStyle(textCtrl, range);
    // The change can be undone and touches characters alone, leaving the attributes of the
    // paragraphs as they are. Cancelling applies nothing.
    if (dialog.ShowModal() == wxID_OK)
        dialog.ApplyStyle(textCtrl, range,
                          wxRICHTEXT_SETSTYLE_WITH_UNDO | wxRICHTEXT_SETSTYLE_OPTIMIZE
                              | wxRICHTEXT_SETSTYLE_CHARACTERS_ONLY);
}

// Uses the periodic update of the Font command to refresh the colour list; the Font entry itself
// is left alone.
void CEditTextDialog::OnUpdateFont(wxUpdateUIEvent&)
{
    // The colour of the selection's start; without a selection, as Bold tells it, the colour
    // that typing at the caret gives.
    wxRichTextAttr attr;
    // Set before GetStyle, to ask for the text colour.
    attr.SetFlags(wxTEXT_ATTR_TEXT_COLOUR);
    const long position = textCtrl->HasSelection()
        ? textCtrl->GetSelectionRange().GetStart()
        : textCtrl->GetAdjustedCaretPosition(textCtrl->GetCaretPosition());
    bool read = textCtrl->GetStyle(position, attr);
    // A style set for typing at the caret, for example by OnColour, overrides the colour of the
    // neighbouring text. It also counts as a successful read where GetStyle found nothing.
    if (!textCtrl->HasSelection() && textCtrl->IsDefaultStyleShowing()) {
        wxRichTextApplyStyle(attr, textCtrl->GetDefaultStyleEx());
        read = true;
    }
    // With no style to show, the list keeps its last colour.
    if (!read)
        return;
    // Text without a colour of its own is drawn black.
    updatingColour = true;
    // `updatingColour` is raised around this call so that a selection event caused by it is
    // ignored in OnColour; otherwise showing a colour could apply it to the text.
    colourCombo->SetColour(
        attr.HasTextColour() && attr.GetTextColour().IsOk() ? attr.GetTextColour() : *wxBLACK);
    updatingColour = false;
}

// This and the handlers below pass their own id on, so the reading, the limits and the writing are
// kept in one place, ChangeParagraphs.
void CEditTextDialog::OnIndentMore(wxCommandEvent&)
{
    ChangeParagraphs(ID_INDENT_MORE);
}

void CEditTextDialog::OnIndentLess(wxCommandEvent&)
{
    ChangeParagraphs(ID_INDENT_LESS);
}

void CEditTextDialog::OnParagraphSpacingMore(wxCommandEvent&)
{
    ChangeParagraphs(ID_PARAGRAPH_SPACING_MORE);
}

void CEditTextDialog::OnParagraphSpacingLess(wxCommandEvent&)
{
    ChangeParagraphs(ID_PARAGRAPH_SPACING_LESS);
}

void CEditTextDialog::OnLineSpacingHalf(wxCommandEvent&)
{
    ChangeParagraphs(ID_LINE_SPACING_HALF);
}

void CEditTextDialog::OnLineSpacingDouble(wxCommandEvent&)
{
    ChangeParagraphs(ID_LINE_SPACING_DOUBLE);
}

void CEditTextDialog::OnLineSpacingSingle(wxCommandEvent&)
{
    ChangeParagraphs(ID_LINE_SPACING_SINGLE);
}

// Reads one paragraph attribute at the insertion point, changes it and sets the result over the
// whole selection. Paragraphs that differed end up alike: if the indent read is 100, Indent More
// gives 200 to a selected paragraph that had 300 as well.
void CEditTextDialog::ChangeParagraphs(int commandId)
{
    // Line spacing is the default; the tests below pick the indent or the gap after the paragraph
    // for the other ids.
    long flag = wxTEXT_ATTR_LINE_SPACING;
    if (commandId == ID_INDENT_MORE || commandId == ID_INDENT_LESS)
        flag = wxTEXT_ATTR_LEFT_INDENT;
    else if (commandId == ID_PARAGRAPH_SPACING_MORE || commandId == ID_PARAGRAPH_SPACING_LESS)
        flag = wxTEXT_ATTR_PARA_SPACING_AFTER;

    wxRichTextAttr attr;
    attr.SetFlags(flag);
    const long position = textCtrl->GetInsertionPoint();
    // Without a readable style there is no value to start from, so nothing is changed.
    if (!textCtrl->GetStyle(position, attr))
        return;
    // With no selection, the single position stands for the paragraph that holds the caret.
    const wxRichTextRange range = textCtrl->HasSelection() ? textCtrl->GetSelectionRange()
                                                           : wxRichTextRange(position, position);
    long flags = flag;
    switch (commandId) {
    case ID_INDENT_MORE:
        // From 250 to 350, for example. The second argument sets the sub-indent to 0, so a hanging
        // indent does not survive either indent command.
        attr.SetLeftIndent(static_cast<int>(attr.GetLeftIndent() + kIndentStep), 0);
        break;
    case ID_INDENT_LESS:
        // Already at the margin: returning here avoids a change that would do nothing.
        if (attr.GetLeftIndent() <= 0)
            return;
        // Stops at the margin: 250 becomes 150, but 60 becomes 0 and not -40.
        attr.SetLeftIndent(static_cast<int>(std::max(0L, attr.GetLeftIndent() - kIndentStep)), 0);
        // The style read back holds the character attributes too: applying those would give
        // the whole selection the style of its first character.
        flags |= attr.GetFlags() & wxTEXT_ATTR_PARAGRAPH;
        break;
    case ID_PARAGRAPH_SPACING_MORE:
        attr.SetParagraphSpacingAfter(attr.GetParagraphSpacingAfter() + kParagraphSpacingStep);
        break;
    case ID_PARAGRAPH_SPACING_LESS:
        // Less than a full step is left as it is: 30 goes down to 10, and a further command leaves
        // the 10. Indent Less differs, as it goes down to 0.
        if (attr.GetParagraphSpacingAfter() < kParagraphSpacingStep)
            return;
        attr.SetParagraphSpacingAfter(attr.GetParagraphSpacingAfter() - kParagraphSpacingStep);
        break;
    case ID_LINE_SPACING_HALF:
        // The wxWidgets constants count in tenths of a line: 15 here and 20 for double spacing.
        attr.SetLineSpacing(wxTEXT_ATTR_LINE_SPACING_HALF);
        break;
    case ID_LINE_SPACING_DOUBLE:
        attr.SetLineSpacing(wxTEXT_ATTR_LINE_SPACING_TWICE);
        break;
    default:
        // Normal spacing is "no spacing set", not the toolkit's 10.
        attr.SetLineSpacing(0);
        break;
    }
    // Comes last because GetStyle and the setters add flags of their own. Narrowing them here
    // keeps other attributes read at the caret from spreading over the range.
    attr.SetFlags(flags);
    textCtrl->SetStyle(range, attr);
}

// Reacts to a choice in the colour list: selected text is recoloured, otherwise the colour is kept
// for typing.
void CEditTextDialog::OnColour(wxCommandEvent&)
{
    // Set while OnUpdateFont is showing a colour, which is not a choice by the user.
    if (updatingColour)
        return;
    const int selection = colourCombo->GetSelection();
    if (selection == wxNOT_FOUND)
        return;
    // Each item of the list has to carry a CColorClientData, because the cast is not checked.
    const auto* data = static_cast<CColorClientData*>(colourCombo->GetClientObject(selection));
    wxRichTextAttr attr;
    attr.SetTextColour(data->GetColour());
    // Limits the change to the colour, so that font and weight within the selection stay as they
    // are.
    attr.SetFlags(wxTEXT_ATTR_TEXT_COLOUR);
    if (textCtrl->HasSelection()) {
        textCtrl->SetStyleEx(textCtrl->GetSelectionRange(), attr,
                             wxRICHTEXT_SETSTYLE_WITH_UNDO | wxRICHTEXT_SETSTYLE_CHARACTERS_ONLY);
        return;
    }
    // Without a selection the colour is for what is typed next at the caret, as Bold is: the
    // control drops it when the caret moves elsewhere.
    wxRichTextAttr typing = textCtrl->GetDefaultStyleEx();
    // Merged into the current typing style instead of replacing it, so a Bold switched on
    // beforehand is kept.
    typing.Apply(attr);
    textCtrl->SetAndShowDefaultStyle(typing);
}

void CEditTextDialog::OnIdle(wxIdleEvent& event)
{
    // Lets the event go on to other handlers, as wxWidgets does idle work of its own.
    event.Skip();
    UpdateHistoryLabels();
}

// Shows in the Edit menu what undo and redo would act on, taking the wording from the command
// processor. The texts that MakeTextMenu gave the two entries therefore last until the first idle
// event.
void CEditTextDialog::UpdateHistoryLabels()
{
    wxMenuBar* bar = GetMenuBar();
    wxCommandProcessor* history = textCtrl->GetCommandProcessor();
    if (!bar || !history)
        return;
    const std::pair<int, wxString> labels[] = {{wxID_UNDO, history->GetUndoMenuLabel()},
                                               {wxID_REDO, history->GetRedoMenuLabel()}};
    // Runs at every idle event, so a label is set when it differs and the menu is not redrawn for
    // nothing.
    for (const auto& [id, label] : labels)
        if (wxMenuItem* item = bar->FindItem(id); item && item->GetItemLabel() != label)
            item->SetItemLabel(label);
}

void CEditTextDialog::OnColourListClosed(wxCommandEvent& event)
{
    // Skipped so that further handlers also learn of the closing. The focus then returns to the
    // text, whether or not a colour was chosen, and typing can go on.
    event.Skip();
    textCtrl->SetFocus();
}

void CEditTextDialog::OnInsertSymbol(wxCommandEvent&)
{
    wxRichTextAttr attr;
    attr.SetFlags(wxTEXT_ATTR_FONT);
    // Read before anything is inserted: the face found here is offered in the picker as the normal
    // one, and the same style is the base for the symbol's font.
    textCtrl->GetStyle(textCtrl->GetInsertionPoint(), attr);
    wxString normalFace;
    if (attr.HasFont() && attr.GetFont().IsOk())
        normalFace = attr.GetFont().GetFaceName();

    wxSymbolPickerDialog picker("*", wxEmptyString, normalFace, this, wxID_ANY,
                                wxutil::CLocaleManager::GetInstance()->Translate("Symbols"),
                                wxDefaultPosition, wxSize(400, 300),
                                wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    // Cancelling and accepting without a symbol both leave the text unchanged.
    if (picker.ShowModal() != wxID_OK || picker.GetSymbol().empty())
        return;
    // Remembered before writing, which moves the insertion point. A symbol written at 7 is later
    // styled over the range 7 to 8, which is that one character.
    const long position = textCtrl->GetInsertionPoint();
    textCtrl->WriteText(picker.GetSymbol());
    // No font name means the normal font, so the symbol needs no styling of its own.
    if (picker.GetFontName().empty())
        return;
    // Starts from a copy of the font at the caret, so the symbol keeps its size and weight and
    // just the face changes.
    wxFont font(attr.GetFont());
    font.SetFaceName(picker.GetFontName());
    attr.SetFont(font);
    attr.SetFlags(attr.GetFlags() | wxTEXT_ATTR_FONT);
    // Characters only: the style read back holds paragraph attributes too, and the paragraph
    // taking the font would change the text around.
    textCtrl->SetStyleEx(wxRichTextRange(position, position + 1), attr,
                         wxRICHTEXT_SETSTYLE_WITH_UNDO | wxRICHTEXT_SETSTYLE_CHARACTERS_ONLY);
}

void CEditTextDialog::OnInsertURL(wxCommandEvent&)
{
    const wxString url = wxGetTextFromUser(LocalText("slx.CEditTextDialog.Url", "URL:"),
                                           LocalText("slx.CEditTextDialog.InsertUrl", "Insert URL"),
                                           wxEmptyString, this, -1, -1, true);
    // wxGetTextFromUser returns an empty string on cancelling too, so both cases end here.
    if (url.empty())
        return;
    wxRichTextAttr style;
    style.SetTextColour(*wxBLUE);
    style.SetFontUnderlined(true);
    // The style and the URL are opened around the text and closed in reverse order. Leaving one
    // open would make later typing blue and underlined, or part of the link.
    textCtrl->BeginStyle(style);
    textCtrl->GetBuffer().BeginURL(url);
    // The address serves both as the visible text and as the link's target.
    textCtrl->WriteText(url);
    textCtrl->GetBuffer().EndURL();
    textCtrl->EndStyle();
}

void CEditTextDialog::OnURL(wxTextUrlEvent&)
{
    // Addresses in a design are text: a click opens nothing.
}

void CEditTextDialog::OnOk(wxCommandEvent&)
{
    // Ends the modal loop; the buffer is written afterwards, in Execute.
    EndModal(wxID_OK);
}

// An unmodified text closes without a question. If the user declines to discard the changes, the
// method returns and the dialog stays open with the text intact.
void CEditTextDialog::OnCancel(wxCommandEvent&)
{
    // Typing, formatting and undoing all mark the text modified; loading it does not.
    if (textCtrl->IsModified()
        && !AskYesNo({.text = LocalText("slx.CEditTextDialog.DiscardChanges",
                                        "Discard your changes to this text?"),
                      .title = GetTitle()},
                     this))
        return;
    // Any value other than wxID_OK makes Execute return false without writing the result.
    EndModal(wxID_CANCEL);
}

} // namespace slx
