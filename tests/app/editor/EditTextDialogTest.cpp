// The text editor's window, run and result: placement, menus, keys, event routing and what
// comes back in each edit mode.
#include "app/core/CSkinManager.h"
#include "app/document/CGraphicText.h"
#include "app/document/CRichTextXMLHandler.h"
#include "app/editor/dialogs/CColorComboBox.h"
#include "app/editor/dialogs/CEditTextDialog.h"
#include "app/editor/dialogs/CRichTextCtrl.h"
#include "app/paint/CColorClientData.h"
#include "tests/app/editor/DialogTestSupport.h"
#include "tests/app/support/WxTestSupport.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>
#include <wx/menu.h>
#include <wx/mstream.h>
#include <wx/richtext/richtextformatdlg.h>
#include <wx/richtext/richtextsymboldlg.h>
#include <wx/textdlg.h>
#include <wx/timer.h>
#include <wx/toolbar.h>
#include <wx/caret.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <clocale>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace slx {
namespace {

using dialogtest::DialogAnswers;
using dialogtest::MakeBuffer;
using dialogtest::ParagraphStyle;
using dialogtest::StyleAt;
using dialogtest::TestTextDialog;

class EditTextDialogTest : public dialogtest::OwnedDialogTest<TestTextDialog>
{
protected:
    TestTextDialog& Editor(bool withMenuBar = true, long style = wxDEFAULT_FRAME_STYLE)
    {
        return Keep(new TestTextDialog(owner, style, withMenuBar));
    }

    /// Runs Execute with `script` queued inside the run; the result.
    bool Run(TestTextDialog& editor, wxRichTextBuffer& buffer, std::function<void()> script,
             int editMode = 0, const wxRect& rectangle = wxRect(), wxEvent* initial = nullptr)
    {
        return dialogtest::RunInside(editor, std::move(script), [&] {
            return editor.Execute(editMode, &buffer, rectangle, initial);
        });
    }
};

TEST_F(EditTextDialogTest, OpenedByTheEditorIsAWindowCentredOnItsOwnerWithThreeMenus)
{
    TestTextDialog& editor = Editor();
    const auto buffer = MakeBuffer({"text"});
    wxSize size;
    wxPoint centreOffset;
    Run(editor, *buffer, [&] {
        size = editor.GetSize();
        const wxRect behind = owner->GetScreenRect();
        const wxRect frame = editor.GetScreenRect();
        centreOffset = frame.GetPosition()
            - wxPoint(behind.x + (behind.width - frame.width) / 2,
                      behind.y + (behind.height - frame.height) / 2);
        dialogtest::SaveScreenshot(editor, "text-editor-empty");
        editor.EndModal(wxID_CANCEL);
    });
    // 600 x 400 pixels, or wider where the tool bar needs it: every tool shows.
    EXPECT_EQ(400, size.y);
    EXPECT_GE(size.x, 600);
    EXPECT_GE(editor.GetClientSize().x, editor.GetToolBar()->GetBestSize().x);
    EXPECT_LE(std::abs(centreOffset.x), 1);
    EXPECT_LE(std::abs(centreOffset.y), 1);
    EXPECT_EQ("Text Editor", editor.GetTitle());
    wxMenuBar* bar = editor.GetMenuBar();
    ASSERT_NE(nullptr, bar);
    ASSERT_EQ(3u, bar->GetMenuCount());
    EXPECT_EQ("&Edit", bar->GetMenuLabel(0));
    EXPECT_EQ("Fo&rmat", bar->GetMenuLabel(1));
    EXPECT_EQ("&Insert", bar->GetMenuLabel(2));
    EXPECT_EQ("&Bold\tCtrl+B", bar->FindItem(CEditTextDialog::ID_BOLD)->GetItemLabel());
    EXPECT_TRUE(bar->FindItem(CEditTextDialog::ID_BOLD)->IsCheckable());
    // Ctrl+I belongs to Italic alone.
    EXPECT_EQ(wxString::FromUTF8("&Symbol…"),
              bar->FindItem(CEditTextDialog::ID_INSERT_SYMBOL)->GetItemLabel());
    wxToolBar* tools = editor.GetToolBar();
    ASSERT_NE(nullptr, tools);
    EXPECT_EQ("Bold", tools->GetToolShortHelp(CEditTextDialog::ID_BOLD));
    EXPECT_EQ(editor.colourCombo, tools->FindControl(CEditTextDialog::ID_COLOUR));
}

TEST_F(EditTextDialogTest, OpenedForATableCellTheTextLiesOverTheCell)
{
    TestTextDialog& editor = Editor(false, wxRESIZE_BORDER | wxCLOSE_BOX | wxCLIP_CHILDREN);
    const auto buffer = MakeBuffer({"cell"});
    wxRect text;
    Run(
        editor, *buffer,
        [&] {
            text = editor.textCtrl->GetScreenRect();
            editor.EndModal(wxID_OK);
        },
        0, wxRect(100, 200, 80, 20));
    // The text lies 4 pixels left of and above the cell, at least 450 x 50 pixels, as wide
    // as the tool bar needs.
    EXPECT_EQ(wxPoint(96, 196), text.GetPosition());
    EXPECT_EQ(50, text.height);
    EXPECT_GE(text.width, 450);
    EXPECT_GE(editor.GetClientSize().x, editor.GetToolBar()->GetBestSize().x);
    EXPECT_EQ(nullptr, editor.GetMenuBar());
}

/// A way of ending the run and whether it accepts. Each runs in a process (and on a display)
/// of its own: a second frame in one process does not get the keyboard of the display.
struct Ending
{
    const char* name;
    std::function<void(TestTextDialog&)> end;
    bool accepted;
};

std::function<void(TestTextDialog&)> Keys(int code, int modifiers)
{
    return [code, modifiers](TestTextDialog&) { wxUIActionSimulator().Char(code, modifiers); };
}

std::function<void(TestTextDialog&)> Click(int id)
{
    return [id](TestTextDialog& editor) {
        wxCommandEvent click(wxEVT_BUTTON, id);
        editor.FindWindow(id)->ProcessWindowEvent(click);
    };
}

class EditTextDialogEndingTest : public EditTextDialogTest,
                                 public testing::WithParamInterface<Ending>
{};

// Cancel, Escape and the close box throw the typing away only when the user says so: No, the
// answer Return gives, keeps the editor open with the text as typed.
TEST_P(EditTextDialogEndingTest, OnlyOkAcceptsAndACancelThatLosesTypingAsksFirst)
{
    TestTextDialog& editor = Editor();
    const auto buffer = MakeBuffer({"before"});
    testsupport::DialogRecorder questions(wxID_NO);
    bool ranOn = false;
    wxString kept;
    // A while after the first answer: the run is over by then unless the editor stayed.
    wxTimer later;
    later.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (!editor.IsModal())
            return;
        ranOn = true;
        kept = editor.textCtrl->GetValue();
        questions.SetAnswer(wxID_YES);
        GetParam().end(editor);
    });
    const bool accepted = Run(editor, *buffer, [&] {
        editor.textCtrl->WriteText(" after");
        GetParam().end(editor);
        later.StartOnce(500);
    });
    EXPECT_EQ(GetParam().accepted, accepted);
    EXPECT_EQ(GetParam().accepted ? "before after" : "before", buffer->GetText());
    if (GetParam().accepted) {
        EXPECT_TRUE(questions.GetShown().empty());
        return;
    }
    EXPECT_TRUE(ranOn);
    EXPECT_EQ("before after", kept);
    ASSERT_EQ(2u, questions.GetShown().size());
    EXPECT_EQ("Text Editor", questions.GetShown()[0].title);
    EXPECT_EQ("Discard your changes to this text?", questions.GetShown()[0].message);
}

INSTANTIATE_TEST_SUITE_P(
    Endings, EditTextDialogEndingTest,
    testing::Values(Ending{"OkButton", Click(CEditTextDialog::ID_OK), true},
                    Ending{"CtrlEnter", Keys(WXK_RETURN, wxMOD_CONTROL), true},
                    Ending{"AltS", Keys('S', wxMOD_ALT), true},
                    Ending{"CancelButton", Click(CEditTextDialog::ID_CANCEL), false},
                    Ending{"Escape", Keys(WXK_ESCAPE, wxMOD_NONE), false},
                    Ending{"CloseBox", [](TestTextDialog& editor) { editor.Close(); }, false}),
    [](const testing::TestParamInfo<Ending>& info) { return std::string(info.param.name); });

// Nothing typed, nothing to lose: Escape closes the editor at once.
TEST_F(EditTextDialogTest, EscapeClosesAnUnchangedEditorWithoutAsking)
{
    TestTextDialog& editor = Editor();
    const auto buffer = MakeBuffer({"kept"});
    const testsupport::DialogRecorder questions(wxID_NO);
    EXPECT_FALSE(Run(editor, *buffer, [] { wxUIActionSimulator().Char(WXK_ESCAPE); }));
    EXPECT_TRUE(questions.GetShown().empty());
    EXPECT_EQ("kept", buffer->GetText());
}

/// Something the mouse opens in the editor that Escape closes: whether it opened, and whether
/// it is open now.
struct OpenedByClick
{
    const char* name;
    std::function<bool(TestTextDialog&, const dialogtest::OpenMenus&)> open;
    std::function<bool(TestTextDialog&, const dialogtest::OpenMenus&)> isOpen;
};

/// Each case runs in a process (and on a display) of its own: a second frame in one process
/// does not get the keyboard of the display.
class EditTextDialogOpenedTest : public EditTextDialogTest,
                                 public testing::WithParamInterface<OpenedByClick>
{};

// The toolkit hands a key to the window before a menu that the mouse opened, and before a
// combo box's open list: an Escape that closes either must not cancel the editor as well, and
// what is typed next goes into the text.
TEST_P(EditTextDialogOpenedTest, EscapeClosesWhatAClickOpenedAndTheKeyboardGoesBackToTheText)
{
    TestTextDialog& editor = Editor();
    const auto buffer = MakeBuffer({"before"});
    const testsupport::DialogRecorder questions(wxID_YES);
    const dialogtest::OpenMenus menus(editor);
    const dialogtest::ButtonClicks cancels(editor, CEditTextDialog::ID_CANCEL);
    bool opened = false;
    bool openAfterEscape = true;
    const bool accepted = Run(editor, *buffer, [&] {
        wxUIActionSimulator().Text(" typed");
        EXPECT_TRUE(testsupport::InputHandled());
        opened = GetParam().open(editor, menus);
        wxUIActionSimulator().Char(WXK_ESCAPE);
        EXPECT_TRUE(testsupport::InputHandled());
        openAfterEscape = GetParam().isOpen(editor, menus);
        dialogtest::Settle(200);
        wxUIActionSimulator().Text(" more");
        EXPECT_TRUE(testsupport::InputHandled());
        EXPECT_EQ("before typed more", editor.textCtrl->GetValue());
        wxCommandEvent ok(wxEVT_BUTTON, CEditTextDialog::ID_OK);
        editor.FindWindow(CEditTextDialog::ID_OK)->ProcessWindowEvent(ok);
    });
    EXPECT_TRUE(opened);
    EXPECT_FALSE(openAfterEscape);
    EXPECT_EQ(0, cancels.Count());
    EXPECT_TRUE(questions.GetShown().empty());
    EXPECT_TRUE(accepted);
    EXPECT_EQ("before typed more", buffer->GetText());
}

INSTANTIATE_TEST_SUITE_P(
    Opened, EditTextDialogOpenedTest,
    testing::Values(OpenedByClick{"EditMenu",
                                  [](TestTextDialog& editor, const dialogtest::OpenMenus& menus) {
                                      return dialogtest::ClickMenuTitle(editor, 0, menus);
                                  },
                                  [](TestTextDialog&, const dialogtest::OpenMenus& menus) {
                                      return menus.Count() > 0;
                                  }},
                    OpenedByClick{"ColourList",
                                  [](TestTextDialog& editor, const dialogtest::OpenMenus&) {
                                      return dialogtest::ClickComboButton(*editor.colourCombo);
                                  },
                                  [](TestTextDialog& editor, const dialogtest::OpenMenus&) {
                                      return editor.colourCombo->IsPopupShown();
                                  }}),
    [](const testing::TestParamInfo<OpenedByClick>& info) { return std::string(info.param.name); });

TEST_F(EditTextDialogTest, TheCaretStandsAtTheEndWithNothingSelected)
{
    TestTextDialog& editor = Editor();
    const auto buffer = MakeBuffer({"one", "two"});
    long caret = -1;
    bool selection = true;
    wxWindow* focus = nullptr;
    Run(editor, *buffer, [&] {
        caret = editor.textCtrl->GetInsertionPoint();
        selection = editor.textCtrl->HasSelection();
        focus = wxWindow::FindFocus();
        editor.EndModal(wxID_OK);
    });
    EXPECT_EQ(editor.textCtrl->GetLastPosition(), caret);
    EXPECT_FALSE(selection);
    EXPECT_EQ(editor.textCtrl, focus);
}

TEST_F(EditTextDialogTest, AKeyThatStartedCellEditingIsTypedAfterTheText)
{
    TestTextDialog& editor = Editor(false, wxRESIZE_BORDER | wxCLOSE_BOX | wxCLIP_CHILDREN);
    const auto buffer = MakeBuffer({"cell"});
    wxKeyEvent typed(wxEVT_CHAR);
    typed.m_keyCode = 'x';
    typed.m_uniChar = 'x';
    typed.SetId(7);
    long caret = -1;
    EXPECT_TRUE(Run(
        editor, *buffer,
        [&] {
            caret = editor.textCtrl->GetInsertionPoint();
            editor.EndModal(wxID_OK);
        },
        0, wxRect(10, 10, 80, 20), &typed));
    EXPECT_EQ("cellx", buffer->GetText());
    EXPECT_EQ(5, caret);
}

TEST_F(EditTextDialogTest, EditMode1GivesBackPlainTextInTheFirstCharactersStyle)
{
    struct Case
    {
        const char* name;
        wxString contentId;
        wxString typed;
        wxString expected;
    };
    const Case cases[] = {
        {"no content id", "", "Hello", "Hello"},
        {"title", "$title", "Hello", "This is a nice long title so we need space"},
        {"items", "$items", "Hello", "Hello"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestTextDialog& editor = Editor();
        editor.contentId = c.contentId;
        const auto buffer = MakeBuffer({"old"});
        EXPECT_TRUE(Run(
            editor, *buffer,
            [&] {
                editor.textCtrl->SetValue(c.typed);
                editor.textCtrl->SetStyle(0, 1, wxRichTextAttr(wxTextAttr(*wxRED)));
                editor.EndModal(wxID_OK);
            },
            1));
        EXPECT_EQ(c.expected, buffer->GetText());
        for (long i = 0; i < static_cast<long>(c.expected.length()); i += 3)
            EXPECT_EQ(*wxRED, StyleAt(*buffer, i).GetTextColour()) << i;
        dialog->Destroy();
        dialog = nullptr;
    }
}

TEST_F(EditTextDialogTest, EditMode1KeepsAnEmptiedTextsFormAndMode0KeepsTheFormatting)
{
    for (const int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        TestTextDialog& editor = Editor();
        const auto buffer = MakeBuffer({"old"});
        EXPECT_TRUE(Run(
            editor, *buffer,
            [&] {
                editor.textCtrl->SetValue(mode == 0 ? "plain bold" : "");
                if (mode == 0)
                    editor.textCtrl->SetStyle(6, 10, wxRichTextAttr(wxTextAttr(*wxRED)));
                editor.EndModal(wxID_OK);
            },
            mode));
        if (mode == 0) {
            EXPECT_EQ("plain bold", buffer->GetText());
            EXPECT_EQ(*wxRED, StyleAt(*buffer, 7).GetTextColour());
            EXPECT_NE(*wxRED, StyleAt(*buffer, 2).GetTextColour());
        } else {
            EXPECT_TRUE(buffer->GetText().empty());
        }
        dialog->Destroy();
        dialog = nullptr;
    }
}

// Ctrl+A is the design's select-all, which the editor keeps from the frame behind; the
// Format menu's Ctrl+B reaches the frame's bold while the text has the focus.
TEST_F(EditTextDialogTest, KeysReachTheEditorAndStopThere)
{
    /// Counts the select-all commands that the toolkit dispatches: with the menu bar GTK gives
    /// Ctrl+A to the Edit menu's Select All, without it the key sends the design's command.
    class SelectAllSeen : public wxEventFilter
    {
    public:
        SelectAllSeen() { wxEvtHandler::AddFilter(this); }
        ~SelectAllSeen() override { wxEvtHandler::RemoveFilter(this); }
        int FilterEvent(wxEvent& event) override
        {
            if (event.GetEventType() == wxEVT_MENU
                && (event.GetId() == CEditTextDialog::ID_SELECT_ALL_ELEMENTS
                    || event.GetId() == wxID_SELECTALL))
                ++count;
            return Event_Skip;
        }
        int count = 0;
    };
    const SelectAllSeen seen;
    int selectAllBehind = 0;
    owner->Bind(
        wxEVT_MENU, [&](wxCommandEvent&) { ++selectAllBehind; },
        CEditTextDialog::ID_SELECT_ALL_ELEMENTS);
    TestTextDialog& editor = Editor();
    const auto buffer = MakeBuffer({"make me bold"});
    wxWindow* focus = nullptr;
    EXPECT_TRUE(Run(editor, *buffer, [&] {
        focus = wxWindow::FindFocus();
        wxUIActionSimulator keys;
        keys.Char('a', wxMOD_CONTROL);
        EXPECT_TRUE(testsupport::InputHandled());
        editor.textCtrl->SetSelection(5, 7);
        keys.Char('b', wxMOD_CONTROL);
        EXPECT_TRUE(testsupport::InputHandled());
        editor.EndModal(wxID_OK);
    }));
    EXPECT_EQ(editor.textCtrl, focus);
    EXPECT_GE(seen.count, 1) << "Ctrl+A reached the editor";
    EXPECT_EQ(0, selectAllBehind);
    EXPECT_EQ("make me bold", buffer->GetText());
    EXPECT_EQ(wxFONTWEIGHT_BOLD, StyleAt(*buffer, 5).GetFontWeight());
    EXPECT_NE(wxFONTWEIGHT_BOLD, StyleAt(*buffer, 1).GetFontWeight());
}

// Undo and Redo name what they take back, and the menu opened by the mouse still shows their
// keys beside those names; the keys work.
TEST_F(EditTextDialogTest, UndoAndRedoNameTheirStepBesideTheirKeys)
{
    TestTextDialog& editor = Editor();
    const auto buffer = MakeBuffer({"before"});
    const dialogtest::OpenMenus menus(editor);
    wxMenu& edit = *editor.GetMenuBar()->GetMenu(0);
    /// The label of `id` and whether its key shows, the Edit menu opened by a click.
    struct Entry
    {
        std::string label;
        bool key = false;
    };
    const auto opened = [&](int id) {
        Entry entry;
        if (!dialogtest::ClickMenuTitle(editor, 0, menus))
            return entry;
        dialogtest::Settle(200);
        wxMenuItem& item = *edit.FindItem(id);
        entry = {item.GetItemLabelText().utf8_string(), dialogtest::DrawsAccelerator(item)};
        wxUIActionSimulator().Char(WXK_ESCAPE);
        testsupport::RunEventLoop(testsupport::kPatience, [&] { return menus.Count() == 0; });
        EXPECT_EQ(0, menus.Count()) << "Escape did not close the Edit menu within 20 s";
        return entry;
    };
    Entry undo;
    Entry redo;
    wxString undone;
    Run(editor, *buffer, [&] {
        wxUIActionSimulator().Text(" typed");
        testsupport::RunEventLoop(testsupport::kPatience,
                                  [&] { return editor.textCtrl->GetValue() == "before typed"; });
        undo = opened(wxID_UNDO);
        wxUIActionSimulator().Char('z', wxMOD_CONTROL);
        testsupport::RunEventLoop(testsupport::kPatience,
                                  [&] { return editor.textCtrl->GetValue() != "before typed"; });
        undone = editor.textCtrl->GetValue();
        redo = opened(wxID_REDO);
        editor.EndModal(wxID_OK);
    });
    EXPECT_EQ("Undo Insert Text", undo.label);
    EXPECT_TRUE(undo.key) << "Undo's label shows no key";
    EXPECT_NE("before typed", undone) << "Ctrl+Z took nothing back within 20 s";
    EXPECT_EQ("Redo Insert Text", redo.label);
    EXPECT_TRUE(redo.key) << "Redo's label shows no key";
}

TEST_F(EditTextDialogTest, EditCommandsGoToTheFocusedText)
{
    TestTextDialog& editor = Editor();
    const auto buffer = MakeBuffer({"all of it"});
    wxString selected;
    Run(editor, *buffer, [&] {
        editor.Command(wxID_SELECTALL);
        selected = editor.textCtrl->GetStringSelection();
        editor.EndModal(wxID_OK);
    });
    EXPECT_EQ("all of it", selected);
}

// What a person does with the editor on a text element: every kind of formatting and
// insertion, then OK; the result survives the rich-text XML form.
TEST_F(EditTextDialogTest, EditsATextElementAndReturnsItOnOk)
{
    tovu::P<CGraphicText> element = CGraphicText::Create();
    element->SetRichTextBuffer(*MakeBuffer({"Title line", "Second paragraph"}));
    std::unique_ptr<wxRichTextBuffer> buffer(
        CSkinManager::GetInstance()->CreateRichTextBuffer(element->GetRichTextBuffer()));

    TestTextDialog& editor = Editor();
    DialogAnswers answers;
    answers.fill = [](wxDialog& shown) {
        if (auto* font = dynamic_cast<wxRichTextFormattingDialog*>(&shown))
            font->GetAttributes().SetFontSize(20);
        else if (auto* picker = dynamic_cast<wxSymbolPickerDialog*>(&shown))
            picker->SetSymbol(wxString(wxUniChar(0x00A7)));
        else if (auto* prompt = dynamic_cast<wxTextEntryDialog*>(&shown))
            prompt->SetValue("example.org");
    };
    EXPECT_TRUE(Run(editor, *buffer, [&] {
        CRichTextCtrl& text = *editor.textCtrl;
        text.SetSelection(0, 5);
        editor.Command(CEditTextDialog::ID_BOLD);
        editor.Command(CEditTextDialog::ID_ITALIC);
        editor.Command(CEditTextDialog::ID_FONT);
        editor.colourCombo->SetSelection(5);
        wxCommandEvent chosen(wxEVT_COMBOBOX, CEditTextDialog::ID_COLOUR);
        editor.colourCombo->ProcessWindowEvent(chosen);
        editor.Command(CEditTextDialog::ID_ALIGN_CENTRE);
        text.SetInsertionPoint(13);
        editor.Command(CEditTextDialog::ID_INDENT_MORE);
        editor.Command(CEditTextDialog::ID_PARAGRAPH_SPACING_MORE);
        text.SetInsertionPointEnd();
        editor.Command(CEditTextDialog::ID_INSERT_SYMBOL);
        text.WriteText(" ");
        editor.Command(CEditTextDialog::ID_INSERT_URL);
        text.SetSelection(0, 5);
        dialogtest::SaveScreenshot(editor, "text-editor");
        editor.EndModal(wxID_OK);
    }));

    // Only the three dialogs of the commands were modal dialogs.
    EXPECT_EQ((std::vector<wxString>{"Font Settings", "Symbols", "Insert URL"}), answers.titles);
    EXPECT_EQ(wxString("Title line\nSecond paragraph") + wxUniChar(0x00A7) + " example.org",
              buffer->GetText());

    // Read back through the rich-text XML form, as a project stores it.
    // (Reading keeps the paragraphs, not the buffer's own default style: compare from there.)
    const auto read = [](const std::string& xml, wxRichTextBuffer& into) {
        wxMemoryInputStream in(xml.data(), xml.size());
        CRichTextXMLHandler handler;
        return handler.LoadFile(&into, in);
    };
    wxRichTextBuffer stored;
    ASSERT_TRUE(read(dialogtest::ToXml(*buffer), stored));
    wxRichTextBuffer again;
    ASSERT_TRUE(read(dialogtest::ToXml(stored), again));
    EXPECT_EQ(dialogtest::ToXml(stored), dialogtest::ToXml(again));
    const wxRichTextAttr title = StyleAt(stored, 2);
    EXPECT_EQ(wxFONTWEIGHT_BOLD, title.GetFontWeight());
    EXPECT_EQ(wxFONTSTYLE_ITALIC, title.GetFontStyle());
    EXPECT_EQ(20, title.GetFontSize());
    EXPECT_EQ(*wxRED, title.GetTextColour());
    EXPECT_NE(wxFONTWEIGHT_BOLD, StyleAt(stored, 7).GetFontWeight());
    EXPECT_EQ(wxTEXT_ALIGNMENT_CENTRE, ParagraphStyle(stored, 0).GetAlignment());
    EXPECT_EQ(100, ParagraphStyle(stored, 1).GetLeftIndent());
    EXPECT_EQ(20, ParagraphStyle(stored, 1).GetParagraphSpacingAfter());
    const long link = static_cast<long>(stored.GetText().find("example"));
    const wxRichTextAttr linked = StyleAt(stored, link + 1);
    EXPECT_EQ("example.org", linked.GetURL());
    EXPECT_EQ(*wxBLUE, linked.GetTextColour());
    EXPECT_TRUE(linked.GetFontUnderlined());
}

TEST_F(EditTextDialogTest, CancelReturnsNothing)
{
    const auto buffer = MakeBuffer({"kept"});
    const std::string before = dialogtest::ToXml(*buffer);
    TestTextDialog& editor = Editor();
    EXPECT_FALSE(Run(editor, *buffer, [&] {
        editor.textCtrl->SelectAll();
        editor.Command(CEditTextDialog::ID_BOLD);
        editor.EndModal(wxID_CANCEL);
    }));
    EXPECT_EQ(before, dialogtest::ToXml(*buffer));
}

/// The C library's character classes of the "C" locale, which upper-cases ASCII only, while
/// it exists: what the program runs under where the user's locale is not installed.
class AsciiOnlyLocale
{
public:
    AsciiOnlyLocale() : m_before(std::setlocale(LC_CTYPE, nullptr))
    {
        std::setlocale(LC_CTYPE, "C");
    }
    ~AsciiOnlyLocale() { std::setlocale(LC_CTYPE, m_before.c_str()); }
    AsciiOnlyLocale(const AsciiOnlyLocale&) = delete;
    AsciiOnlyLocale& operator=(const AsciiOnlyLocale&) = delete;

private:
    std::string m_before;
};

/// Each title upper-cased by Python, "ß" written as the capital sharp s first, in order.
std::vector<wxString> pythonCapitals(const std::vector<std::string>& titles)
{
    ScratchFolder folder;
    std::string text;
    for (const std::string& title : titles)
        text += title + "\n";
    testsupport::WriteFile(folder / "titles.txt", text);
    EXPECT_EQ(0,
              testsupport::Shell(
                  "cd '" + folder.path()
                  + "' && python3 -c \"import sys; out = open('upper.txt', 'w', "
                    "encoding='utf-8'); [out.write(line.replace('\\u00df', '\\u1e9e').upper()) "
                    "for line in open('titles.txt', encoding='utf-8')]\""));
    std::vector<wxString> upper;
    for (const wxString& line :
         wxSplit(wxString::FromUTF8(testsupport::ReadFile(folder / "upper.txt")), '\n', '\0'))
        if (!line.empty())
            upper.push_back(line);
    return upper;
}

// A German, a French and a Greek title set in capitals, as the themes set them, and its end
// typed in the editor: the editor shows the same pixels, and puts its caret at the same
// place, as for the title written in capitals, which Python upper-cases with "ß" as "ẞ"
// (one capital for one letter, as the caret counts them). So under the "C" locale too. What
// is stored stays as typed.
TEST_F(EditTextDialogTest, CapitalsKeepTheirAccentsWhileTheUserTypes)
{
    const std::vector<std::string> titles = {"Die lange Straße nach Süden",
                                             "Été à Noël : œuvres naïves", "Ώρα της νύχτας"};
    const std::vector<wxString> capitals = pythonCapitals(titles);
    ASSERT_EQ(titles.size(), capitals.size());
    const AsciiOnlyLocale asciiOnly;

    /// The text control's pixels without its caret (whose blink the pixels need not catch),
    /// and the caret's place.
    struct Seen
    {
        wxImage pixels;
        wxRect caret;
    };
    const auto look = [](CRichTextCtrl& text) {
        text.Refresh();
        text.Update();
        dialogtest::Settle(200);
        Seen seen{testsupport::CaptureClient(text),
                  wxRect(text.GetCaret()->GetPosition(), text.GetCaret()->GetSize())};
        seen.pixels.SetRGB(seen.caret, 255, 255, 255);
        return seen;
    };
    TestTextDialog& editor = Editor();
    const auto first = MakeBuffer({""});
    std::vector<wxString> stored;
    std::vector<std::pair<Seen, Seen>> shown;
    Run(editor, *first, [&] {
        CRichTextCtrl& text = *editor.textCtrl;
        for (size_t i = 0; i < titles.size(); ++i) {
            // The title but its last word, set in capitals; the rest typed after it by key.
            const wxString title = wxString::FromUTF8(titles[i]);
            const size_t kept = title.length() - 6;
            const auto inCapitals = MakeBuffer({title.Left(kept)});
            wxRichTextAttr attr;
            attr.SetTextEffects(wxTEXT_ATTR_EFFECT_CAPITALS);
            attr.SetTextEffectFlags(wxTEXT_ATTR_EFFECT_CAPITALS);
            inCapitals->SetStyle(inCapitals->GetOwnRange(), attr);
            text.LoadBuffer(*inCapitals);
            text.MoveEnd();
            for (const wxUniChar c : title.Mid(kept)) {
                wxKeyEvent key(wxEVT_CHAR);
                key.m_uniChar = static_cast<wxChar>(c.GetValue());
                key.m_keyCode = c.IsAscii() ? static_cast<int>(c.GetValue()) : WXK_NONE;
                key.SetEventObject(&text);
                text.ProcessWindowEvent(key);
            }
            const Seen typed = look(text);
            dialogtest::SaveScreenshot(editor, wxString::Format("text-editor-capitals-%zu", i));
            stored.push_back(text.GetValue());

            text.LoadBuffer(*MakeBuffer({capitals[i]}));
            text.MoveEnd();
            shown.emplace_back(typed, look(text));
        }
        editor.EndModal(wxID_OK);
    });
    ASSERT_EQ(titles.size(), shown.size());
    for (size_t i = 0; i < titles.size(); ++i) {
        SCOPED_TRACE(titles[i]);
        EXPECT_EQ(wxString::FromUTF8(titles[i]), stored[i]);
        const auto& [typed, expected] = shown[i];
        ASSERT_TRUE(typed.pixels.IsOk());
        ASSERT_EQ(expected.pixels.GetSize(), typed.pixels.GetSize());
        const unsigned char* const pixels = typed.pixels.GetData();
        const size_t bytes = static_cast<size_t>(typed.pixels.GetWidth())
            * static_cast<size_t>(typed.pixels.GetHeight()) * 3;
        EXPECT_GT(std::count_if(pixels, pixels + bytes,
                                [](unsigned char channel) { return channel < 100; }),
                  100)
            << "the text was drawn";
        EXPECT_TRUE(std::equal(pixels, pixels + bytes, expected.pixels.GetData()))
            << "the editor shows other capitals than " << capitals[i].utf8_string();
        EXPECT_EQ(expected.caret, typed.caret);
    }
}

} // namespace
} // namespace slx
