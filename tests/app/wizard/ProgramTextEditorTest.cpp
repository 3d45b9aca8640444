// The real program's text editor under a window manager, in English and in German, driven only
// by X events from outside: an Escape that closes a menu opened with the mouse leaves the typed
// text alone, an Escape that would lose it asks first, and OK makes the text element the
// program saves.
#include "tests/app/wizard/RealProgram.h"

#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <wx/image.h>

#include <string>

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

class ProgramTextEditor : public RealProgram, public testing::WithParamInterface<EditorLanguage>
{
protected:
    /// The windows named as the text editor: the editor, and its question while that shows.
    size_t EditorWindows() const
    {
        return FindWindows(std::string("^") + GetParam().editor + "$").size();
    }

    WindowManager windowManager;
    ScratchFolder folder;
    const std::string file = folder / "covers.slxprj";
};

TEST_P(ProgramTextEditor, EscapeClosesTheOpenMenuAndAsksBeforeTheTypingIsLost)
{
    ASSERT_TRUE(windowManager.Running()) << "openbox did not start";
    WriteDvdCaseProject(file, [](slx::CGraphicDocument&) {});
    ASSERT_NO_FATAL_FAILURE(Start({file}, GetParam().settings));
    Output("xdotool windowactivate --sync " + window);
    const std::string name = std::string("text-editor-") + GetParam().name;
    // Choose Target, Enter Data, the design page.
    wxImage page = ShotAfterChange(window, name + "-target", wxImage());
    for (const char* step : {"-content", "-design"}) {
        page = ShotAfterKeys(window, std::string("alt+") + GetParam().next, name + step, page);
        ASSERT_TRUE(page.IsOk()) << step;
    }

    // Ctrl+T opens the editor for a new text.
    Press("ctrl+t");
    const std::string editor = WaitForWindow(std::string("^") + GetParam().editor + "$");
    ASSERT_FALSE(editor.empty()) << "no text editor";
    Output("xdotool windowfocus --sync " + editor + " type --delay 30 Hello");
    // A click on the first menu's title opens it; Escape closes it and nothing else.
    Pause(300);
    programtest::Click(editor, wxPoint(20, 12));
    Pause(700);
    Output("import -window root '" SCREENSHOT_DIR "/" + name + "-menu.png'");
    Press("Escape");
    Pause(1500);
    Output("import -window root '" SCREENSHOT_DIR "/" + name + "-menu-closed.png'");
    ASSERT_EQ(1u, EditorWindows()) << "the editor closed, or asked, on the menu's Escape";

    // Escape now would lose the text: it asks, and No (Return) goes on editing.
    Output("xdotool windowfocus --sync " + editor);
    Press("Escape");
    ASSERT_TRUE(WaitUntil(kPatience, [&] { return EditorWindows() == 2; })) << "no question";
    Output("import -window root '" SCREENSHOT_DIR "/" + name + "-question.png'");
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

INSTANTIATE_TEST_SUITE_P(Languages, ProgramTextEditor,
                         testing::Values(EditorLanguage{"English", "", "n", "Text Editor"},
                                         EditorLanguage{"German", "language=de-de\n", "w",
                                                        "Texteditor"}),
                         [](const testing::TestParamInfo<EditorLanguage>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
