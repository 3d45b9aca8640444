// The real program's text editor under a window manager, in English and in German, driven only
// by X events from outside: an Escape that closes a menu opened with the mouse leaves the typed
// text alone, an Escape that would lose it asks first, and OK makes the text element the
// program saves. Ctrl+Tab and Ctrl+Shift+Tab walk the tool bar and go on past its ends as Tab
// and Shift+Tab do, and a colour picked with nothing selected is the colour of the words typed
// next, typed at once on a busy machine too.
#include "tests/app/wizard/RealProgram.h"

#include "app/document/CGraphicText.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <wx/filename.h>
#include <wx/richtext/richtextbuffer.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace programtest;

/// What a user of one language meets on the way.
struct EditorLanguage
{
    const char* name;
    /// The settings of the settings file's first group.
    const char* settings;
    /// The access key of Next.
    const char* next;
    /// The text editor's title, which its question carries too.
    const char* editor;
};

/// Names a language in the test's messages, which would show its bytes.
void PrintTo(const EditorLanguage& language, std::ostream* out)
{
    *out << language.name;
}

class ProgramTextEditor : public RealProgram, public testing::WithParamInterface<EditorLanguage>
{
protected:
    /// The windows named as the text editor: the editor, and its question while that shows.
    size_t EditorWindows() const
    {
        return FindWindows(std::string("^") + GetParam().editor + "$").size();
    }

    /// Whether a list stands over the window `editor`: a popup of its own, neither a dialog
    /// nor a tool tip.
    bool ShowsListOver(const std::string& editor) const
    {
        const std::vector<std::string> over = WindowsOver(editor);
        return std::any_of(over.begin(), over.end(), [](const std::string& popup) {
            const std::string kind =
                testsupport::WindowText(std::stoul(popup), "_NET_WM_WINDOW_TYPE");
            return kind != "_NET_WM_WINDOW_TYPE_DIALOG" && kind != "_NET_WM_WINDOW_TYPE_TOOLTIP";
        });
    }

    /// Starts the program on an empty DVD case, walks to the design page and opens the editor
    /// for a new text with Ctrl+T; the editor, with the keyboard on its text. The screenshots
    /// are named `name`-....
    void OpenTextEditor(const std::string& name, std::string& editor)
    {
        ASSERT_TRUE(windowManager.Running()) << "openbox did not start";
        WriteDvdCaseProject(file, [](slx::CGraphicDocument&) {});
        ASSERT_NO_FATAL_FAILURE(Start({file}, GetParam().settings));
        ASSERT_TRUE(WalkToDesignPage(name, GetParam().next).IsOk()) << "no design page";
        Press("ctrl+t");
        editor = WaitForWindow(std::string("^") + GetParam().editor + "$");
        ASSERT_FALSE(editor.empty()) << "no text editor";
        Output("xdotool windowfocus --sync " + editor);
    }

    /// Ctrl+Return, the editor's OK, then Ctrl+S in the main window; the text element of the
    /// project saved, null when there is none.
    tovu::P<slx::CGraphicText> TakeAndSave()
    {
        Press("ctrl+Return");
        if (!WaitUntil(kPatience, [&] { return EditorWindows() == 0; }))
            return {};
        Output("xdotool windowactivate --sync " + window);
        if (!SaveByKeys(file))
            return {};
        const auto project = slx::CProject::Create();
        project->Load(wxFileName(wxString::FromUTF8(file)));
        const tovu::P<slx::CGraphicDocument> design =
            project->GetDocument(slx::TargetType::DVDCase)->GetItem(0)->GetDocument();
        for (int index = 0; index < design->GetCount(); ++index)
            if (auto* text = dynamic_cast<slx::CGraphicText*>(design->GetElement(index).get()))
                return tovu::P<slx::CGraphicText>(text);
        return {};
    }

    /// Types "Plain", picks red in the colour list with nothing selected and types "Red", all
    /// while the program is stopped when `busy`, as on a loaded machine, where the keys wait
    /// for it; then checks that "Plain" is black and "Red" red in the text saved.
    void PickRedBetweenWords(const std::string& name, bool busy)
    {
        std::string editor;
        ASSERT_NO_FATAL_FAILURE(OpenTextEditor(name, editor));
        Output("xdotool type --delay 0 Plain");
        if (busy)
            program->Stop();
        // The colour list is the tool bar's third tool from its end: its list opens with
        // Alt+Down, and red is its last colour but one; keys sent while it is still opening on
        // a loaded machine are lost, as a user's are, who waits to see it. The list gives the
        // keyboard back to the text.
        Press("ctrl+shift+Tab Left Left alt+Down");
        if (!busy) {
            ASSERT_TRUE(WaitUntil(kPatience, [&] { return ShowsListOver(editor); }))
                << "the colour list did not open";
        }
        Press("End Up Return");
        Output("xdotool type --delay 0 Red");
        if (busy)
            program->Continue();

        const tovu::P<slx::CGraphicText> text = TakeAndSave();
        ASSERT_TRUE(text) << "no text saved";
        wxRichTextBuffer& words = *text->GetRichTextBuffer();
        ASSERT_EQ(words.GetText().utf8_string(), "PlainRed");
        // The colour of every letter, black for text without one of its own.
        std::vector<std::string> colours;
        for (long position = 0; position < 8; ++position) {
            wxRichTextAttr style;
            words.GetStyle(position, style);
            const wxColour colour = style.HasTextColour() ? style.GetTextColour() : *wxBLACK;
            colours.push_back(colour.GetAsString(wxC2S_HTML_SYNTAX).utf8_string());
        }
        const std::string black = "#000000";
        const std::string red = "#FF0000";
        EXPECT_EQ(colours,
                  std::vector<std::string>({black, black, black, black, black, red, red, red}));
    }

    WindowManager windowManager;
    ScratchFolder folder;
    const std::string file = folder / "covers.slxprj";
};

TEST_P(ProgramTextEditor, EscapeClosesTheOpenMenuAndAsksBeforeTheTypingIsLost)
{
    const std::string name = std::string("text-editor-") + GetParam().name;
    std::string editor;
    ASSERT_NO_FATAL_FAILURE(OpenTextEditor(name, editor));
    Output("xdotool type --delay 30 Hello");
    // A click on the first menu's title opens it; Escape closes it and nothing else.
    Pause(300);
    programtest::Click(editor, wxPoint(20, 12));
    Pause(700);
    Shot("root", name + "-menu");
    Press("Escape");
    Pause(1500);
    Shot("root", name + "-menu-closed");
    ASSERT_EQ(1u, EditorWindows()) << "the editor closed, or asked, on the menu's Escape";

    // Escape now would lose the text: it asks, and No (Return) goes on editing.
    Output("xdotool windowfocus --sync " + editor);
    Press("Escape");
    ASSERT_TRUE(WaitUntil(kPatience, [&] { return EditorWindows() == 2; })) << "no question";
    Shot("root", name + "-question");
    Press("Return");
    ASSERT_TRUE(WaitUntil(kPatience, [&] { return EditorWindows() == 1; }));
    Pause(500);
    EXPECT_EQ(1u, EditorWindows()) << "No closed the editor";

    // Ctrl+Return is OK: the text element is made, and the project saved holds it.
    Output("xdotool windowfocus --sync " + editor);
    Press("ctrl+Return");
    ASSERT_TRUE(WaitUntil(kPatience, [&] { return EditorWindows() == 0; }));
    Output("xdotool windowactivate --sync " + window);
    ASSERT_TRUE(SaveByKeys(file)) << "Ctrl+S saved nothing";
    EXPECT_NE(Output("unzip -p '" + file + "' project.xml").find("<text"), std::string::npos);
    EXPECT_NE(Output("unzip -p '" + file + "' -x project.xml").find("Hello"), std::string::npos);
}

TEST_P(ProgramTextEditor, CtrlTabGoesOnPastTheToolBarsEndsAsTabDoes)
{
    std::string editor;
    ASSERT_NO_FATAL_FAILURE(OpenTextEditor(std::string("ctrl-tab-") + GetParam().name, editor));
    Output("xdotool type --delay 0 Hello");
    // Ctrl+Shift+Tab leaves the text for the tool bar's last tool, and Ctrl+Tab goes on from
    // there, as Tab does, back to the text.
    Press("ctrl+shift+Tab ctrl+Tab");
    Output("xdotool type --delay 0 Again");
    // Home takes the tool bar's first tool, and Ctrl+Shift+Tab goes on from there, as
    // Shift+Tab does, round to Cancel, which asks before the typing is lost. No goes on.
    Press("ctrl+shift+Tab Home ctrl+shift+Tab space");
    ASSERT_TRUE(WaitUntil(
        kPatience, [&] { return EditorWindows() == 2; }, 300))
        << "Ctrl+Shift+Tab did not go on to Cancel";
    Press("Return");
    ASSERT_TRUE(WaitUntil(kPatience, [&] { return EditorWindows() == 1; }));
    Output("xdotool windowfocus --sync " + editor);

    const tovu::P<slx::CGraphicText> text = TakeAndSave();
    ASSERT_TRUE(text) << "no text saved";
    EXPECT_EQ(text->GetRichTextBuffer()->GetText().utf8_string(), "HelloAgain");
}

TEST_P(ProgramTextEditor, AColourPickedWithNothingSelectedColoursTheWordsTypedNext)
{
    ASSERT_NO_FATAL_FAILURE(PickRedBetweenWords(std::string("colour-") + GetParam().name, false));
}

TEST_P(ProgramTextEditor, AColourPickedOnABusyMachineColoursTheWordsTypedRightAfter)
{
    // The pick and the letters after it all wait for the program, which reads them at once.
    ASSERT_NO_FATAL_FAILURE(
        PickRedBetweenWords(std::string("colour-busy-") + GetParam().name, true));
}

INSTANTIATE_TEST_SUITE_P(Languages, ProgramTextEditor,
                         testing::Values(EditorLanguage{"English", "", "n", "Text Editor"},
                                         EditorLanguage{"German", "language=de-de\n", "w",
                                                        "Texteditor"}),
                         [](const testing::TestParamInfo<EditorLanguage>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
