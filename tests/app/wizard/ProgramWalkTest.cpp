// The real program as a user starts it: its own binary with its staged resources, its window
// found on the display, a target ticked and a theme picked with clicks found on its picture,
// and its pages walked with the keyboard (Alt+N, Alt+B, Alt+Q) through Print to What next?,
// its notes and questions answered by key.
#include "tests/app/wizard/RealProgram.h"

#include <gtest/gtest.h>

#include <wx/image.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace programtest;

bool IsWhite(const wxImage& image, int x, int y)
{
    return image.GetRed(x, y) > 250 && image.GetGreen(x, y) > 250 && image.GetBlue(x, y) > 250;
}

/// Where to click the empty check box below the ticked one in the same column, found on the
/// page's picture: the ticked box is the one blue square, an empty box a white square of
/// its size (the combo boxes in that column are far wider).
wxPoint EmptyCheckBoxBelowTicked(const wxImage& page)
{
    const wxRect ticked = PixelBounds(page, IsTickBlue);
    if (ticked.IsEmpty() || ticked.width > 40 || ticked.height > 40)
        return wxPoint(-1, -1);
    const int x = ticked.x + ticked.width / 2;
    for (int y = ticked.GetBottom() + ticked.height; y < page.GetHeight(); ++y) {
        if (!IsWhite(page, x, y))
            continue;
        int left = x, right = x;
        while (left > 0 && IsWhite(page, left - 1, y))
            --left;
        while (right + 1 < page.GetWidth() && IsWhite(page, right + 1, y))
            ++right;
        int bottom = y;
        while (bottom + 1 < page.GetHeight() && IsWhite(page, x, bottom + 1))
            ++bottom;
        const auto near = [](int a, int b) { return std::abs(a - b) <= 4; };
        if (near(left, ticked.x + 2) && near(right, ticked.GetRight() - 2)
            && near(bottom - y, ticked.height - 4))
            return wxPoint(x, (y + bottom) / 2);
        y = bottom;
    }
    return wxPoint(-1, -1);
}

/// Where to double-click the first theme of a design page's theme list, found on the page's
/// picture: the list is the leftmost tall white area (the sheet lies right of it), its first
/// theme the first picture in it from the top. (-1, -1) when there is none.
wxPoint FirstThemeInList(const wxImage& page)
{
    constexpr int kTallest = 100;
    const auto whiteRun = [&](int x, int y) {
        int bottom = y;
        while (bottom < page.GetHeight() && IsPureWhite(page, x, bottom))
            ++bottom;
        return bottom - y;
    };
    for (int x = 0; x < page.GetWidth(); ++x) {
        for (int top = 0; top < page.GetHeight(); ++top) {
            const int height = whiteRun(x, top);
            if (height < kTallest) {
                top += height;
                continue;
            }
            int right = x;
            while (right + 1 < page.GetWidth() && IsPureWhite(page, right + 1, top))
                ++right;
            // The list found: its first picture from the top, and that picture's extent.
            for (int y = top; y < top + height; ++y)
                for (int left = x; left <= right; ++left) {
                    if (IsPureWhite(page, left, y))
                        continue;
                    int end = left;
                    while (end + 1 <= right && !IsPureWhite(page, end + 1, y))
                        ++end;
                    const int middle = (left + end) / 2;
                    int bottom = y;
                    while (bottom + 1 < top + height && !IsPureWhite(page, middle, bottom + 1))
                        ++bottom;
                    if (end - left < 32 || bottom - y < 32)
                        return wxPoint(-1, -1);
                    return wxPoint(middle, (y + bottom) / 2);
                }
            return wxPoint(-1, -1);
        }
    }
    return wxPoint(-1, -1);
}

/// The program started on remembered settings, its main window shown and focused.
class ProgramWalk : public RealProgram
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(Start());
        EXPECT_EQ(Output("xdotool getwindowname " + window), "Tormelin Vantrel 2009 [unnamed]");
        Output("xdotool windowfocus --sync " + window);
    }
};

TEST_F(ProgramWalk, TheProgramWalksEveryPageAndQuits)
{
    // Choose Target: the DVD case is ticked; a click ticks the target below it as well.
    wxImage target;
    WaitUntil(
        kPatience,
        [&] {
            target = Shot(window, "walk-target");
            return EmptyCheckBoxBelowTicked(target).x >= 0;
        },
        300);
    const wxPoint box = EmptyCheckBoxBelowTicked(target);
    ASSERT_GE(box.x, 0);
    ASSERT_GT(box.y, 0);
    programtest::Click(window, box);
    wxImage page = ShotAfterChange(window, "walk-target-ticked", target);
    ASSERT_TRUE(page.IsOk());

    // Enter Data and a design page per ticked target, each with Alt+N.
    for (const char* name : {"walk-content", "walk-design-dvd", "walk-design-slim"}) {
        SCOPED_TRACE(name);
        page = ShotAfterKeys(window, "alt+n", name, page);
        ASSERT_TRUE(page.IsOk());
    }
    // Empty designs have nothing to print: the Print page is refused with a note, answered
    // with Return, and the design page stays.
    Press("alt+n");
    ASSERT_TRUE(Answer("Information", "Return"));
    // Back leads to the first design page.
    Output("xdotool windowfocus --sync " + window);
    page = ShotAfterKeys(window, "alt+b", "walk-back", page);
    ASSERT_TRUE(page.IsOk());

    // A double click on the first theme of the list designs the DVD case: its white sheet
    // takes the theme's colours. The theme's texts show at once, its picture once decoded,
    // which a loaded machine may take longer for than the window takes to look settled.
    const wxPoint theme = FirstThemeInList(page);
    ASSERT_GE(theme.x, 0);
    programtest::Click(window, theme, 2);
    const int white = CountPureWhite(page);
    ASSERT_TRUE(ShotWhen(window, "walk-design-themed",
                         [&](const wxImage& shot) { return CountPureWhite(shot) < white / 2; })
                    .IsOk())
        << "the sheet did not take the theme's colours";
    // The next page is told by a change of the window: the design drawn to its end first.
    const wxImage designed = ShotAfterChange(window, "walk-design-themed", wxImage());
    ASSERT_TRUE(designed.IsOk());

    // Now there is something to print: past the second design page to Print, with the sheet
    // laid out in its preview, and on to What next?.
    page = designed;
    std::vector<wxImage> pages;
    for (const char* name : {"walk-design-slim-again", "walk-print", "walk-what-next"}) {
        SCOPED_TRACE(name);
        page = ShotAfterKeys(window, "alt+n", name, page);
        ASSERT_TRUE(page.IsOk());
        EXPECT_FALSE(IsShown("Information"));
        pages.push_back(page);
    }
    // The preview's sheet carries the design: its colours cover a good part of the Print
    // page.
    const wxImage& print = pages[1];
    EXPECT_GT(CountColoured(print), print.GetWidth() * print.GetHeight() / 5);

    // Quit asks about the unsaved changes: Escape cancels and the program stays.
    ASSERT_TRUE(QuitAnswering("Escape"));
    EXPECT_EQ(program->WaitForExit(1500), -1);
    // Quit again; Return takes the default answer, not saving, and the program ends.
    ASSERT_TRUE(QuitAnswering("Return"));
    EXPECT_EQ(program->WaitForExit(kPatience), 0);
    // Quit remembered both designed targets for the next start.
    const std::string remembered = testsupport::ReadFile(config);
    EXPECT_NE(remembered.find("design=1"), remembered.rfind("design=1")) << remembered;
    // GTK found nothing amiss on the way (a control laid out in too little room, say).
    EXPECT_EQ(GtkWarnings(), "");
    // The start installed each image handler once: the toolkit complained of none.
    EXPECT_EQ(PrintedLines({"image handler"}), "");
}

TEST_F(ProgramWalk, TheProgramWalksItsPagesWithTheKeyboardAndQuits)
{
    // Choose Target, Enter Data, the design page, and back to Enter Data: each key leads to
    // another page, and Back to Enter Data as it was.
    const wxImage target = ShotAfterChange(window, "program-target", wxImage());
    ASSERT_TRUE(target.IsOk());
    const wxImage content = ShotAfterKeys(window, "alt+n", "program-content", target);
    ASSERT_TRUE(content.IsOk());
    const wxImage design = ShotAfterKeys(window, "alt+n", "program-design", content);
    ASSERT_TRUE(design.IsOk());
    const wxImage back = ShotAfterKeys(window, "alt+b", "program-back", design);
    ASSERT_TRUE(back.IsOk());
    EXPECT_TRUE(testsupport::SamePixels(back, content));

    // Nothing changed, so Quit asks nothing.
    Press("alt+q");
    EXPECT_EQ(program->WaitForExit(kPatience), 0);
    // Quit remembered the designed target for the next start.
    EXPECT_NE(testsupport::ReadFile(config).find("design=1"), std::string::npos);
}

/// The help window once it shows the page titled `title` (the window's title names the page),
/// saved as `shot`.png; empty after 30 s.
std::string WaitForHelpPage(const std::string& prefix, const std::string& title,
                            const std::string& shot)
{
    std::string pattern = prefix + ": ";
    for (const char c : title)
        pattern += std::string(std::strchr("?.*+()[]", c) ? "\\" : "") + c;
    const std::string help = WaitForWindow("^" + pattern + "$");
    if (!help.empty())
        Shot(help, shot);
    return help;
}

/// The main window on top of the help window (there is no window manager to raise it) and
/// focused.
void RaiseMain(const std::string& window)
{
    Output("xdotool windowraise " + window + " windowfocus --sync " + window);
}

TEST_F(ProgramWalk, F1OnEachPageOpensItsHelpPage)
{
    const wxImage target = ShotAfterChange(window, "help-target-page", wxImage());
    ASSERT_TRUE(target.IsOk());
    Press("F1");
    EXPECT_FALSE(WaitForHelpPage("Help", "Choose Target", "help-choose-target").empty());

    // Each page's F1 shows its own page in the same help window.
    RaiseMain(window);
    wxImage page = ShotAfterKeys(window, "alt+n", "help-content-page", target);
    ASSERT_TRUE(page.IsOk());
    Press("F1");
    EXPECT_FALSE(WaitForHelpPage("Help", "Enter Data", "help-enter-data").empty());

    RaiseMain(window);
    page = ShotAfterKeys(window, "alt+n", "help-design-page", page);
    ASSERT_TRUE(page.IsOk());
    Press("F1");
    EXPECT_FALSE(WaitForHelpPage("Help", "Designing a Cover", "help-design").empty());

    // A theme gives the cover something to print.
    RaiseMain(window);
    const wxPoint theme = FirstThemeInList(page);
    ASSERT_GE(theme.x, 0);
    programtest::Click(window, theme, 2);
    page = ShotAfterChange(window, "help-design-themed", page);
    ASSERT_TRUE(page.IsOk());
    const struct
    {
        const char* title;
        const char* shot;
    } later[] = {{"Print", "help-print"}, {"What next?", "help-what-next"}};
    for (const auto& step : later) {
        SCOPED_TRACE(step.title);
        RaiseMain(window);
        page = ShotAfterKeys(window, "alt+n", std::string(step.shot) + "-page", page);
        ASSERT_TRUE(page.IsOk());
        Press("F1");
        EXPECT_FALSE(WaitForHelpPage("Help", step.title, step.shot).empty());
    }
    ASSERT_TRUE(QuitAnswering("Return"));
    EXPECT_EQ(program->WaitForExit(kPatience), 0);
}

/// Opens Settings > Language from the main window with the keyboard (its menu's access key is
/// `settingsKey`); the dialog's window, empty when it did not show.
std::string OpenLanguageDialog(const std::string& window, const std::string& settingsKey,
                               const std::string& title)
{
    RaiseMain(window);
    Press("alt+" + settingsKey);
    Pause(500);
    Press("Down");
    Press("Return");
    return WaitForWindow(title);
}

TEST_F(ProgramWalk, GermanChosenInTheLanguageDialogShowsAtTheNextStart)
{
    ASSERT_TRUE(ShotAfterChange(window, "language-english-main", wxImage()).IsOk());
    const std::string dialog = OpenLanguageDialog(window, "s", "Select Language");
    ASSERT_FALSE(dialog.empty());
    Shot(dialog, "language-dialog-english");
    // English, the current language, is selected; German stands above it, and OK follows
    // the list.
    Output("xdotool windowfocus --sync " + dialog + " key Up Tab Return");
    ASSERT_TRUE(Answer("Information", "Return"));
    RaiseMain(window);
    Press("alt+q");
    ASSERT_EQ(program->WaitForExit(kPatience), 0);
    EXPECT_NE(testsupport::ReadFile(config).find("language=de-de"), std::string::npos);

    // Started again: German window title, pages, menus and standard buttons.
    program =
        std::make_unique<Process>(std::vector<std::string>{STAGE_DIR "/bin/Vantrel2009"}, output);
    ASSERT_TRUE(program->Started());
    window = WaitForWindow("Tormelin Vantrel 2009");
    ASSERT_FALSE(window.empty());
    EXPECT_EQ(Output("xdotool getwindowname " + window), "Tormelin Vantrel 2009 [unbenannt]");
    ASSERT_TRUE(ShotAfterChange(window, "language-german-main", wxImage()).IsOk());
    RaiseMain(window);
    Press("F1");
    // The help window and its pages are German.
    EXPECT_FALSE(
        WaitForHelpPage("Hilfe", "Was möchten Sie gestalten?", "language-german-help").empty());
    const std::string german = OpenLanguageDialog(window, "s", "Sprache auswählen");
    ASSERT_FALSE(german.empty());
    Shot(german, "language-dialog-german");
    Output("xdotool windowfocus --sync " + german + " key Escape");
    RaiseMain(window);
    // Quit is "Bee&nden" now.
    Press("alt+n");
    EXPECT_EQ(program->WaitForExit(kPatience), 0);
}

/// What a user of one language meets on the way through the first pages.
struct LanguageWalk
{
    const char* prefix;
    const char* unnamed;
    const char* helpWindow;
    const char* targetHelp;
    const char* contentHelp;
    const char* warning;
    /// The access keys of Next, of the content page's New and Import, of the design page's
    /// Edit menu and of Quit.
    const char* next;
    const char* newRow;
    const char* import;
    const char* edit;
    const char* quit;
};

class ProgramLanguage : public RealProgram
{
public:
    std::string Window() const { return window; }
    int WaitForExit(int milliseconds) { return program->WaitForExit(milliseconds); }
};

/// The program in the language: its window and help, a question of the content page (whose
/// buttons the screenshot shows in the language), and every page up to the design page; each
/// step saved as a screenshot beside the test.
void WalkInLanguage(ProgramLanguage& test, const LanguageWalk& walk)
{
    const std::string window = test.Window();
    EXPECT_EQ(Output("xdotool getwindowname " + window),
              std::string("Tormelin Vantrel 2009 [") + walk.unnamed + "]");
    const std::string prefix = walk.prefix;
    const wxImage target = ShotAfterChange(window, prefix + "-1-target", wxImage());
    ASSERT_TRUE(target.IsOk());
    Press("F1");
    EXPECT_FALSE(
        WaitForHelpPage(walk.helpWindow, walk.targetHelp, prefix + "-help-target").empty());

    RaiseMain(window);
    const wxImage content =
        ShotAfterKeys(window, std::string("alt+") + walk.next, prefix + "-2-content", target);
    ASSERT_TRUE(content.IsOk());
    Press("F1");
    EXPECT_FALSE(
        WaitForHelpPage(walk.helpWindow, walk.contentHelp, prefix + "-help-content").empty());
    RaiseMain(window);
    // A row typed in: importing asks before it replaces it.
    const wxImage row = ShotAfterKeys(window, std::string("alt+") + walk.newRow,
                                      prefix + "-2-content-row", content);
    ASSERT_TRUE(row.IsOk());
    Press(std::string("alt+") + walk.import);
    const std::string question = WaitForWindow(std::string("^") + walk.warning + "$");
    ASSERT_FALSE(question.empty());
    ASSERT_TRUE(ShotAfterChange(question, prefix + "-import-question", wxImage()).IsOk());
    // No, the default, keeps the row.
    ASSERT_TRUE(Answer(std::string("^") + walk.warning + "$", "Return"));

    RaiseMain(window);
    const wxImage design =
        ShotAfterKeys(window, std::string("alt+") + walk.next, prefix + "-3-design", row);
    ASSERT_TRUE(design.IsOk());
    // The Edit menu's key opens it and leaves the program running.
    ASSERT_TRUE(
        ShotAfterKeys(window, std::string("alt+") + walk.edit, prefix + "-3-edit-menu", design)
            .IsOk());
    Press("Escape");
    EXPECT_EQ(test.WaitForExit(300), -1);
    RaiseMain(window);
    // The changed project asks before it quits. Quit's key pressed again answers nothing:
    // it would have thrown the changes away. Return, Don't Save, quits without saving.
    Press(std::string("alt+") + walk.quit);
    const std::string asked = WaitForWindow(std::string("^") + walk.warning + "$");
    ASSERT_FALSE(asked.empty());
    Output("xdotool windowfocus --sync " + asked + " key --clearmodifiers alt+" + walk.quit);
    EXPECT_EQ(test.WaitForExit(1500), -1);
    ASSERT_TRUE(ShotAfterChange(asked, prefix + "-4-quit-question", wxImage()).IsOk());
    ASSERT_TRUE(Answer(std::string("^") + walk.warning + "$", "Return"));
    EXPECT_EQ(test.WaitForExit(kPatience), 0);
}

TEST_F(ProgramLanguage, AnEnglishUserWalksTheFirstPagesWithHelpAndQuestionsInEnglish)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    WalkInLanguage(*this,
                   {"english", "unnamed", "Help", "Choose Target", "Enter Data", "Warning", "n",
                    "w", "m", "e", "q"});
}

TEST_F(ProgramLanguage, AGermanUserWalksTheFirstPagesWithHelpAndQuestionsInGerman)
{
    ASSERT_NO_FATAL_FAILURE(Start({}, "language=de-de\n"));
    WalkInLanguage(*this,
                   {"german", "unbenannt", "Hilfe", "Was möchten Sie gestalten?", "Daten eingeben",
                    "Warnung", "w", "u", "m", "b", "n"});
}

} // namespace
