// The text editor's formatting and insertion commands, sent as the menu and tool bar send
// them.
#include "app/editor/dialogs/CColorComboBox.h"
#include "app/editor/dialogs/CEditTextDialog.h"
#include "app/editor/dialogs/CRichTextCtrl.h"
#include "app/paint/CColorClientData.h"
#include "tests/app/editor/DialogTestSupport.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/richtext/richtextformatdlg.h>
#include <wx/richtext/richtextsymboldlg.h>
#include <wx/textdlg.h>

#include <vector>

namespace slx {
namespace {

using dialogtest::DialogAnswers;
using dialogtest::MakeBuffer;
using dialogtest::ParagraphStyle;
using dialogtest::StyleAt;
using dialogtest::TestTextDialog;

// Fixture that gives each test a fresh frame with an editor on it, and reads results back from the
// buffer of the text control. Tests load paragraphs, place the caret or a selection, send a
// command id through the dialog, then check attributes by paragraph index or character position.
// Both count from 0.
class EditTextCommandsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        owner = new wxFrame(nullptr, wxID_ANY, "design");
        editor = new TestTextDialog(owner, wxDEFAULT_FRAME_STYLE, true);
        text = editor->textCtrl;
    }
    void TearDown() override
    {
        // The editor was created with the owner as its first argument, so it goes before the
        // frame. The text control belongs to the editor and is not destroyed separately.
        editor->Destroy();
        owner->Destroy();
    }

    void Load(std::initializer_list<wxString> paragraphs)
    {
        text->LoadBuffer(*MakeBuffer(paragraphs));
    }

    /// Sets a paragraph attribute of paragraph `index` directly.
    void SetParagraph(int index, const wxRichTextAttr& attr)
    {
        // The index must name a loaded paragraph, since the result is used unchecked. Writing to
        // the attributes directly bypasses the undo history, so a test's starting value never
        // counts as an undoable step.
        wxRichTextParagraph* paragraph = text->GetBuffer().GetParagraphAtLine(index);
        paragraph->GetAttributes().Apply(attr);
    }

    wxRichTextAttr Paragraph(int index) { return ParagraphStyle(text->GetBuffer(), index); }
    // Positions count the paragraph break as one character: with "one" and "two" loaded, "one" is
    // 0 to 2, the break is 3 and "two" starts at 4.
    wxRichTextAttr At(long position) { return StyleAt(text->GetBuffer(), position); }

    wxFrame* owner = nullptr;
    TestTextDialog* editor = nullptr;
    CRichTextCtrl* text = nullptr;
};

// Each case runs commands on the first of two paragraphs and compares one attribute. Indent moves
// by 100 and stops at 0, so 50 becomes 0. Spacing moves by 20, but a step that would go below 0 is
// not taken, so 10 stays 10. Line spacing is in tenths of a line: 15 is one and a half.
TEST_F(EditTextCommandsTest, ParagraphCommandsStepTheirAttribute)
{
    enum Attribute { Indent, SpacingAfter, LineSpacing };
    struct Case
    {
        const char* name;
        Attribute attribute;
        int before;
        std::vector<int> commands;
        int after;
    };
    const Case cases[] = {
        {"indent more twice",
         Indent,
         0,
         {CEditTextDialog::ID_INDENT_MORE, CEditTextDialog::ID_INDENT_MORE},
         200},
        {"indent less on 50", Indent, 50, {CEditTextDialog::ID_INDENT_LESS}, 0},
        {"indent less on 150", Indent, 150, {CEditTextDialog::ID_INDENT_LESS}, 50},
        {"indent less on 0", Indent, 0, {CEditTextDialog::ID_INDENT_LESS}, 0},
        {"more spacing", SpacingAfter, 0, {CEditTextDialog::ID_PARAGRAPH_SPACING_MORE}, 20},
        {"less spacing on 30", SpacingAfter, 30, {CEditTextDialog::ID_PARAGRAPH_SPACING_LESS}, 10},
        {"less spacing on 10", SpacingAfter, 10, {CEditTextDialog::ID_PARAGRAPH_SPACING_LESS}, 10},
        {"one and a half", LineSpacing, 0, {CEditTextDialog::ID_LINE_SPACING_HALF}, 15},
        {"double", LineSpacing, 0, {CEditTextDialog::ID_LINE_SPACING_DOUBLE}, 20},
        {"half then normal",
         LineSpacing,
         0,
         {CEditTextDialog::ID_LINE_SPACING_HALF, CEditTextDialog::ID_LINE_SPACING_SINGLE},
         0},
    };
    const auto read = [](const wxRichTextAttr& attr, Attribute attribute) {
        switch (attribute) {
        case Indent:
            return static_cast<int>(attr.GetLeftIndent());
        case SpacingAfter:
            return attr.GetParagraphSpacingAfter();
        default:
            return attr.GetLineSpacing();
        }
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load({"first", "second"});
        // Only the attribute under test is set, and only when the case starts above 0. The line
        // spacing cases all start at 0, so they need no branch here.
        wxRichTextAttr before;
        if (c.attribute == Indent)
            before.SetLeftIndent(c.before, 0);
        else if (c.attribute == SpacingAfter)
            before.SetParagraphSpacingAfter(c.before);
        if (c.before != 0)
            SetParagraph(0, before);
        // Position 2 lies inside "first", so the second paragraph must still read 0 afterwards.
        // With two commands an undo step is expected even when the value ends where it began, as
        // in "half then normal", because each command changed something.
        text->SetInsertionPoint(2);
        for (const int command : c.commands)
            editor->Command(command);
        EXPECT_EQ(c.after, read(Paragraph(0), c.attribute));
        EXPECT_EQ(0, read(Paragraph(1), c.attribute));
        // A command that changes nothing leaves nothing to undo.
        EXPECT_EQ(c.after != c.before || c.commands.size() > 1, text->CanUndo());
    }
}

TEST_F(EditTextCommandsTest, ParagraphCommandsTakeTheCaretsParagraphOrTheSelectedOnes)
{
    Load({"one", "two", "three"});
    // Position 5 is the "w" of "two", as "one" and its break take up 0 to 3. With nothing
    // selected, only the caret's paragraph is indented.
    text->SetInsertionPoint(5);
    editor->Command(CEditTextDialog::ID_INDENT_MORE);
    EXPECT_EQ(0, Paragraph(0).GetLeftIndent());
    EXPECT_EQ(100, Paragraph(1).GetLeftIndent());
    EXPECT_EQ(0, Paragraph(2).GetLeftIndent());

    wxRichTextAttr bold;
    bold.SetFontWeight(wxFONTWEIGHT_BOLD);
    // The end position is exclusive, so just character 1 turns bold. It serves as a marker for the
    // last check of this test.
    text->SetStyle(1, 2, bold);
    // Characters 1 to 9 run from inside "one" to inside "three", so partly selected paragraphs
    // count as well as the whole one.
    text->SetSelection(1, 10);
    editor->Command(CEditTextDialog::ID_LINE_SPACING_DOUBLE);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(20, Paragraph(i).GetLineSpacing()) << i;

    // The caret (at the selection's end) stands in the indented paragraph.
    text->SetSelection(1, 5);
    editor->Command(CEditTextDialog::ID_INDENT_LESS);
    EXPECT_EQ(0, Paragraph(1).GetLeftIndent());
    // Only the paragraphs change, not the characters: the first one's bold stays its own.
    EXPECT_EQ(wxFONTWEIGHT_BOLD, At(1).GetFontWeight());
    EXPECT_NE(wxFONTWEIGHT_BOLD, At(5).GetFontWeight());
}

// Bold is removed only when the whole selection already has it; a mixed selection becomes bold
// throughout. With characters 2 and 3 of "hello" bold, the command makes 0 to 4 bold.
TEST_F(EditTextCommandsTest, CharacterStylesToggleOverTheSelection)
{
    struct Case
    {
        const char* name;
        long boldFrom, boldTo;
        bool boldAfter;
    };
    const Case cases[] = {
        {"wholly bold becomes normal", 0, 5, false},
        {"partly bold becomes bold", 2, 4, true},
        {"not bold becomes bold", 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load({"hello world"});
        // Equal bounds mean that the case starts with no bold text.
        if (c.boldTo > c.boldFrom) {
            wxRichTextAttr bold;
            bold.SetFontWeight(wxFONTWEIGHT_BOLD);
            text->SetStyle(c.boldFrom, c.boldTo, bold);
        }
        text->SetSelection(0, 5);
        editor->Command(CEditTextDialog::ID_BOLD);
        for (long i = 0; i < 5; ++i)
            EXPECT_EQ(c.boldAfter, At(i).GetFontWeight() == wxFONTWEIGHT_BOLD) << i;
        // Position 7 is in "world", outside the selection, and must not change in any case.
        EXPECT_NE(wxFONTWEIGHT_BOLD, At(7).GetFontWeight());
    }
}

TEST_F(EditTextCommandsTest, UpdatesCheckTheEntriesOfTheSelectionsStyles)
{
    Load({"plain italic"});
    wxRichTextAttr italic;
    italic.SetFontStyle(wxFONTSTYLE_ITALIC);
    text->SetStyle(6, 12, italic);
    struct Case
    {
        long from, to;
        int id;
        bool checked;
    };
    // "plain" is 0 to 4 and "italic" 6 to 11. The last case shows that a paragraph without an
    // alignment of its own does not check the left entry.
    const Case cases[] = {
        {6, 12, CEditTextDialog::ID_ITALIC, true},
        {0, 5, CEditTextDialog::ID_ITALIC, false},
        {0, 5, CEditTextDialog::ID_ALIGN_LEFT, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        text->SetSelection(c.from, c.to);
        // The update event is built and sent by hand, so the result can be read at once without
        // waiting for idle time.
        wxUpdateUIEvent update(c.id);
        editor->ProcessWindowEvent(update);
        EXPECT_EQ(c.checked, update.GetChecked());
    }
    // The selection left by the last case still covers "plain", so the command aligns that
    // paragraph.
    editor->Command(CEditTextDialog::ID_ALIGN_RIGHT);
    wxUpdateUIEvent right(CEditTextDialog::ID_ALIGN_RIGHT);
    editor->ProcessWindowEvent(right);
    EXPECT_TRUE(right.GetChecked());
    EXPECT_EQ(wxTEXT_ALIGNMENT_RIGHT, Paragraph(0).GetAlignment());
}

TEST_F(EditTextCommandsTest, TheColourComboColoursExactlyTheSelection)
{
    Load({"abcdefgh"});
    const auto choose = [this](int entry) {
        // Selecting an entry from code sends no event, so the one a user's choice would cause is
        // sent separately.
        editor->colourCombo->SetSelection(entry);
        wxCommandEvent chosen(wxEVT_COMBOBOX, CEditTextDialog::ID_COLOUR);
        editor->colourCombo->ProcessWindowEvent(chosen);
    };
    text->SetSelection(2, 5);
    choose(5);
    for (long i = 0; i < 8; ++i)
        EXPECT_EQ(i >= 2 && i < 5, At(i).GetTextColour() == *wxRED) << i;
    // A single undo must take the whole colour change back.
    text->Undo();
    EXPECT_NE(*wxRED, At(3).GetTextColour());

    // With nothing selected, choosing a colour must leave the existing text alone.
    text->SelectNone();
    choose(1);
    for (long i = 0; i < 8; ++i)
        EXPECT_NE(*wxBLUE, At(i).GetTextColour()) << i;
}

TEST_F(EditTextCommandsTest, TheSelectionsColourShowsInTheComboWithoutBeingApplied)
{
    Load({"dark red"});
    const wxColour darkRed(128, 0, 0);
    // Only "dark" gets the colour while all eight characters are selected, so the combo has to
    // show the colour of a selection that is not uniform.
    text->SetStyle(0, 4, wxRichTextAttr(wxTextAttr(darkRed)));
    text->SetSelection(0, 8);
    // The buffer is compared as XML before and after, so any change made while refreshing the
    // combo would show, not just a colour.
    const std::string before = dialogtest::ToXml(text->GetBuffer());
    wxUpdateUIEvent update(CEditTextDialog::ID_FONT);
    editor->ProcessWindowEvent(update);
    EXPECT_EQ(8u, editor->colourCombo->GetCount());
    // Index 7 is the last of eight entries, and its client object carries the exact colour of the
    // text.
    EXPECT_EQ(7, editor->colourCombo->GetSelection());
    EXPECT_EQ(darkRed,
              static_cast<CColorClientData*>(editor->colourCombo->GetClientObject(7))->GetColour());
    EXPECT_EQ(before, dialogtest::ToXml(text->GetBuffer()));
}

TEST_F(EditTextCommandsTest, TheFontDialogRestylesOnOkOnly)
{
    DialogAnswers answers;
    answers.fill = [](wxDialog& shown) {
        static_cast<wxRichTextFormattingDialog&>(shown).GetAttributes().SetFontSize(24);
    };
    // The same edit is prepared for both answers, so only the button decides whether size 24
    // arrives. No selection is made, yet OK must restyle both paragraphs: 0 and 2 lie in "one", 5
    // in "two".
    for (const int answer : {wxID_CANCEL, wxID_OK}) {
        SCOPED_TRACE(answer);
        Load({"one", "two"});
        answers.answer = answer;
        editor->Command(CEditTextDialog::ID_FONT);
        for (const long i : {0L, 2L, 5L})
            EXPECT_EQ(answer == wxID_OK, At(i).GetFontSize() == 24) << i;
    }
    EXPECT_EQ((std::vector<wxString>{"Font Settings", "Font Settings"}), answers.titles);
}

TEST_F(EditTextCommandsTest, ASymbolFromAnotherFontIsOneCharacterInThatFont)
{
    DialogAnswers answers;
    wxString font;
    // The font is captured by reference, so the loop can change it without replacing the callback.
    answers.fill = [&font](wxDialog& shown) {
        auto& picker = static_cast<wxSymbolPickerDialog&>(shown);
        picker.SetSymbol(wxString(wxUniChar(0x2022)));
        picker.SetFontName(font);
    };
    for (const wxString& chosen : {wxString("Liberation Mono"), wxString()}) {
        SCOPED_TRACE(chosen);
        font = chosen;
        Load({"ab"});
        // The face is read before the insertion as the baseline. An empty font name means the
        // symbol takes this face, and its neighbours at 0 and 2 must keep it either way.
        const wxString face = At(0).GetFontFaceName();
        text->SetInsertionPoint(1);
        editor->Command(CEditTextDialog::ID_INSERT_SYMBOL);
        EXPECT_EQ(wxString("a") + wxUniChar(0x2022) + "b", text->GetValue());
        EXPECT_EQ(chosen.empty() ? face : chosen, At(1).GetFontFaceName());
        EXPECT_EQ(face, At(0).GetFontFaceName());
        EXPECT_EQ(face, At(2).GetFontFaceName());
    }
    EXPECT_EQ("Symbols", answers.titles.at(0));
}

TEST_F(EditTextCommandsTest, AnAddressIsInsertedAsABlueUnderlinedLinkThatOpensNothing)
{
    DialogAnswers answers;
    wxString answer;
    answers.fill = [&answer](wxDialog& shown) {
        static_cast<wxTextEntryDialog&>(shown).SetValue(answer);
    };
    // An empty answer must insert nothing, leaving "x" as it was.
    for (const wxString& typed : {wxString("abc"), wxString()}) {
        SCOPED_TRACE(typed);
        answer = typed;
        Load({"x"});
        text->SetInsertionPointEnd();
        editor->Command(CEditTextDialog::ID_INSERT_URL);
        EXPECT_EQ("x" + typed, text->GetValue());
    }
    // Starting from empty text puts the link at 0 to 2, so position 1 is inside it.
    text->SetValue("");
    answer = "abc";
    editor->Command(CEditTextDialog::ID_INSERT_URL);
    const wxRichTextAttr link = At(1);
    EXPECT_EQ("abc", link.GetURL());
    EXPECT_EQ(*wxBLUE, link.GetTextColour());
    EXPECT_TRUE(link.GetFontUnderlined());
    EXPECT_EQ("Insert URL", answers.titles.at(0));

    // A click on the link is simulated by wrapping a left button release in a URL event for the
    // range 0 to 3. A true result means that a handler took the event without skipping it.
    wxMouseEvent click(wxEVT_LEFT_UP);
    wxTextUrlEvent url(text->GetId(), click, 0, 3);
    url.SetString("abc");
    EXPECT_TRUE(editor->ProcessWindowEvent(url));
}

} // namespace
} // namespace slx
