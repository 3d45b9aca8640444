// Every chooser of the real program that reads a path, under a window manager, with the words a
// user types on after its Return while the program is busy (stopped by the test): what was
// chosen is what is inserted, opened, imported or saved, the words change nothing (they were
// typed at the chooser), and no box comes up.
#include "tests/app/wizard/RealProgram.h"

#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <wx/image.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace programtest;

class ProgramChoosers;

/// A chooser and how a user reaches it with the keyboard.
struct Chooser
{
    const char* name;
    /// The page it opens from: 0 the target page, 1 the content page, 2 the design page.
    int page;
    /// Keys pressed one after the other: in the main window, or (with a title, a pattern) in
    /// the window of that title that they opened before.
    std::vector<std::pair<const char*, const char*>> keys;
    /// The chooser's title, a pattern.
    const char* title;
    /// The file chosen, in the test's folder (made by the test where it is opened).
    const char* file;
    /// Whether what the choice starts came about, once the chooser went.
    std::function<bool(const ProgramChoosers&)> done;
    /// The settings of the settings file's first group ("language=de-de\n").
    const char* settings = "";
};

void PrintTo(const Chooser& chooser, std::ostream* out)
{
    *out << chooser.name;
}

class ProgramChoosers : public RealProgram, public testing::WithParamInterface<Chooser>
{
public:
    std::string Title() const { return Output("xdotool getwindowname " + window); }
    std::string Chosen() const { return folder / GetParam().file; }

protected:
    /// Starts the program and opens the chooser as a user does; its window in `chooser`.
    void ShowChooser(std::string& chooser)
    {
        const Chooser& c = GetParam();
        ASSERT_TRUE(windowManager.Running()) << "openbox did not start";
        ASSERT_NO_FATAL_FAILURE(Start({}, c.settings));
        Output("xdotool windowactivate --sync " + window);
        wxImage page = ShotAfterChange(window, std::string(c.name) + "-page0", wxImage());
        for (int number = 1; number <= c.page && page.IsOk(); ++number)
            page = ShotOfPage(window, "alt+n",
                              std::string(c.name) + "-page" + std::to_string(number), page);
        ASSERT_TRUE(page.IsOk()) << "the page did not come";
        for (const auto& [in, keys] : c.keys) {
            const std::string target = in ? WaitForWindow(in) : window;
            ASSERT_FALSE(target.empty()) << "no window " << in;
            Output("xdotool windowactivate --sync " + target + " key --clearmodifiers " + keys);
        }
        chooser = WaitForWindow(c.title);
        ASSERT_FALSE(chooser.empty()) << "no chooser " << c.title;
        // The location field, its words (a save's proposed name) replaced. Each chord on its own:
        // a loaded machine once typed the second one's letter without its Ctrl.
        Output("xdotool windowfocus --sync " + chooser + " key --clearmodifiers ctrl+l");
        Press("ctrl+a");
        Output("xdotool type --delay 5 '" + Chosen() + "'");
        // GTK drops a Return that comes while it still reads what was typed: the program has
        // handled the typing first, as a user's program has by the time they press Return.
        ASSERT_TRUE(AwaitIdle(program->Pid())) << "the program stayed busy";
    }

    WindowManager windowManager;
    ScratchFolder folder;
};

bool TitleMarksAChange(const ProgramChoosers& test)
{
    return test.Title() == "Tormelin Vantrel 2009 [unnamed *]";
}

bool TitleIsUnchanged(const ProgramChoosers& test)
{
    return test.Title() == "Tormelin Vantrel 2009 [unnamed]";
}

bool TitleNamesTheFile(const ProgramChoosers& test)
{
    return test.Title() == "Tormelin Vantrel 2009 [" + test.Chosen() + "]";
}

const Chooser kSaveProblemReport = {
    "SaveProblemReport",
    0,
    {{nullptr, "alt+question Down Return"}, {"^Problem Report: ", "Return"}},
    "^Save problem report$",
    "report.html",
    [](const ProgramChoosers& test) {
        return std::filesystem::exists(test.Chosen()) && TitleIsUnchanged(test);
    }};

const Chooser kChoosers[] = {
    {"InsertPicture", 2, {{nullptr, "ctrl+i"}}, "^Open image$", "photo.png", TitleMarksAChange},
    {"LoadBackground",
     2,
     {{nullptr, "alt+m l"}},
     "^Open Background Image$",
     "photo.png",
     TitleMarksAChange},
    {"OpenProject", 0, {{nullptr, "ctrl+o"}}, "^Open project$", "chosen.slxprj", TitleNamesTheFile},
    {"SaveProject",
     0,
     {{nullptr, "ctrl+s"}},
     "^Save project$",
     "saved.slxprj",
     [](const ProgramChoosers& test) {
         return TitleNamesTheFile(test) && std::filesystem::exists(test.Chosen());
     }},
    {"OpenTheme",
     0,
     {{nullptr, "alt+f Up Up Return"}, {"^Theme Editor", "ctrl+o"}},
     "^Open theme$",
     "chosen.slxtheme",
     [](const ProgramChoosers&) { return IsShown("^Theme Editor \\[chosen.slxtheme\\]$"); }},
    kSaveProblemReport,
    {"ImportDisc",
     1,
     {{nullptr, "alt+m"}, {"^Select Drive$", "Return"}},
     "^Choose a Disc Image or Folder$",
     "song.mp3",
     TitleMarksAChange},
};

TEST_P(ProgramChoosers, WhatWasChosenIsTakenWhateverIsTypedOn)
{
    const Chooser& c = GetParam();
    // What the choosers open.
    wxImage photo(200, 150);
    photo.SetRGB(wxRect(0, 0, 200, 150), 255, 0, 255);
    ASSERT_TRUE(photo.SaveFile(wxString::FromUTF8(folder / "photo.png"), wxBITMAP_TYPE_PNG));
    WriteDvdCaseProject(folder / "chosen.slxprj", [](slx::CGraphicDocument&) {});
    std::filesystem::copy_file(STAGE_DIR "/themes/Birthday.slxtheme", folder / "chosen.slxtheme");
    // Sound: an MP3 frame header and some bytes.
    testsupport::WriteFile(folder / "song.mp3",
                           std::string("\xff\xfb\x90\x44", 4) + std::string(4000, '\x55'));
    std::string chooser;
    ASSERT_NO_FATAL_FAILURE(ShowChooser(chooser));
    // Return and the words typed on reach the chooser while the program is busy.
    program->Stop();
    Output("xdotool key --delay 50 Return a b space c");
    program->Continue();
    EXPECT_TRUE(WaitUntil(kPatience, [&] { return !IsShown(c.title); })) << "the chooser stayed";
    EXPECT_TRUE(WaitUntil(kPatience, [&] { return c.done(*this); }))
        << "the choice was not taken; the main window reads \"" << Title() << "\"";
    Shot("root", std::string(c.name) + "-after");
    EXPECT_FALSE(IsShown("^Error$"));
    EXPECT_FALSE(IsShown("^Information$"));
    EXPECT_FALSE(IsShown("^Warning$"));
}

INSTANTIATE_TEST_SUITE_P(Choosers, ProgramChoosers, testing::ValuesIn(kChoosers),
                         [](const testing::TestParamInfo<Chooser>& info) {
                             return std::string(info.param.name);
                         });

/// A save chooser given the name of a file that is there, which GTK asks whether to replace.
class ProgramSaveOver : public ProgramChoosers
{};

const Chooser kSavesOver[] = {
    {"SaveProjectAs",
     0,
     {{nullptr, "alt+f Up Up Up Return"}},
     "^Save project$",
     "other.slxprj",
     TitleNamesTheFile},
    {"SaveProjectAsGerman",
     0,
     {{nullptr, "alt+d Up Up Up Return"}},
     "^Projekt speichern$",
     "other.slxprj",
     TitleNamesTheFile,
     "language=de-de\n"},
    {"SaveTheme",
     0,
     {{nullptr, "alt+f Up Up Return"}, {"^Theme Editor", "ctrl+s"}},
     "^Save theme$",
     "t.slxtheme",
     [](const ProgramChoosers&) { return IsShown("^Theme Editor \\[t.slxtheme\\]$"); }},
    kSaveProblemReport,
};

// The name of a file that is there, Return, Return again at GTK's question whether to replace
// it, and once the question went, words typed on as a user types them: GTK's chooser, back with
// the keyboard, takes its own answer only after a while. The file agreed to holds the work;
// the words make no other file.
TEST_P(ProgramSaveOver, TheFileAgreedToIsReplacedWhateverIsTypedOn)
{
    const Chooser& c = GetParam();
    const std::string before = "the file before\n";
    testsupport::WriteFile(Chosen(), before);
    std::string chooser;
    ASSERT_NO_FATAL_FAILURE(ShowChooser(chooser));
    Press("Return");
    // GTK's question: the window that stands over the chooser (transient for it), once it has
    // the keyboard. A chooser that still reads what was typed as the Return comes (a starved
    // program) drops it: Return is pressed again, as a user would, once the chooser kept the
    // keyboard for a few seconds.
    const unsigned long chooserWindow = std::stoul(chooser);
    unsigned long question = 0;
    auto pressed = std::chrono::steady_clock::now();
    const bool asked = WaitUntil(
        kPatience,
        [&] {
            const unsigned long focus = testsupport::TopLevelWindowOf(testsupport::KeyboardFocus());
            if (focus != 0 && testsupport::WindowNumber(focus, "WM_TRANSIENT_FOR") == chooserWindow)
                question = focus;
            if (question == 0 && focus == chooserWindow
                && std::chrono::steady_clock::now() - pressed > std::chrono::seconds(5)) {
                Press("Return");
                pressed = std::chrono::steady_clock::now();
            }
            return question != 0;
        },
        20);
    Shot("root", std::string(c.name) + "-question");
    ASSERT_TRUE(asked) << "no question came";
    Press("Return");
    ASSERT_TRUE(WaitUntil(
        kPatience, [&] { return !testsupport::IsWindowViewable(question); }, 10))
        << "the question stayed";
    Output("xdotool type --delay 250 abcdefg");
    EXPECT_TRUE(WaitUntil(kPatience, [&] { return !IsShown(c.title); })) << "the chooser stayed";
    EXPECT_TRUE(WaitUntil(kPatience, [&] { return c.done(*this); }))
        << "the choice was not taken; the main window reads \"" << Title() << "\"";
    Shot("root", std::string(c.name) + "-after");
    EXPECT_NE(testsupport::ReadFile(Chosen()), before) << "the file agreed to was not replaced";
    EXPECT_EQ(ScratchFolder::names(folder.path()), std::vector<std::string>{c.file});
    EXPECT_FALSE(IsShown("^Error$"));
    EXPECT_FALSE(IsShown("^Warning$"));
}

INSTANTIATE_TEST_SUITE_P(Choosers, ProgramSaveOver, testing::ValuesIn(kSavesOver),
                         [](const testing::TestParamInfo<Chooser>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
