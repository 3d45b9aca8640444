// The real program under a window manager, used from the keyboard alone, in English and in
// German, over a track list with tracks and an empty one: the keyboard starts on Choose
// Target's first check box, and Tab and Shift+Tab walk Enter Data in the page's order, passing
// the title band by, into the track list and out of it again in both directions. The words
// typed at each stop land in that stop's field, as the project the program saves shows.
#include "tests/app/wizard/RealProgram.h"

#include "app/core/Enumerations.h"
#include "app/document/CContent.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <wx/filename.h>
#include <wx/image.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace programtest;

/// The title field of Enter Data, in the main window at the size it starts with.
const wxPoint kTitleField(400, 206);

/// A DVD case whose content is of the type Data, without title or subtitle, with tracks of
/// the titles `tracks`.
void WriteContentProject(const std::string& file, const std::vector<std::string>& tracks)
{
    WriteDvdCaseProject(file, [](slx::CGraphicDocument&) {});
    const auto project = slx::CProject::Create();
    project->Load(wxFileName(wxString::FromUTF8(file)));
    const tovu::P<slx::CContent> content = project->GetContent();
    content->type = slx::ContentType::Data;
    for (const std::string& title : tracks) {
        const auto track = slx::CContentItem::Create();
        track->title = wxString::FromUTF8(title);
        track->hasTitle = true;
        content->AddItem(track);
    }
    project->Save(wxFileName(wxString::FromUTF8(file)));
}

/// A walk: the user's language and the tracks the list starts with.
struct Walk
{
    const char* name = "";
    /// The settings of the settings file's first group.
    const char* settings = "";
    /// The access key of Next.
    const char* next = "";
    /// The title of the question Import asks before it replaces the tracks.
    const char* warning = "";
    /// The titles of the tracks the list starts with.
    std::vector<std::string> tracks;
    /// The track titles of the project saved at the end.
    std::vector<std::string> saved;
};

/// One stop of the walk, reached from the one before.
struct Step
{
    /// Pressed to reach the stop.
    const char* keys = "";
    /// Typed at the stop; empty for none.
    const char* words = "";
    /// Pressed after the words: Return takes a track's cell.
    const char* after = "";
    /// The keys change the page's look (the type, a new track's open editor): the words wait
    /// until it has settled.
    bool changesPage = false;
};

/// Names a walk in the test's messages, which would show its bytes.
void PrintTo(const Walk& walk, std::ostream* out)
{
    *out << walk.name;
}

class ProgramTabWalk : public RealProgram, public testing::WithParamInterface<Walk>
{
protected:
    WindowManager windowManager;
    ScratchFolder folder;
    const std::string file = folder / "walk.slxprj";
};

TEST_P(ProgramTabWalk, TabAndShiftTabWalkEnterDataInItsOrderAndOutOfTheTrackList)
{
    const Walk& walk = GetParam();
    const std::string name = std::string("tabwalk-") + walk.name;
    ASSERT_TRUE(windowManager.Running()) << "openbox did not start";
    WriteContentProject(file, walk.tracks);
    ASSERT_NO_FATAL_FAILURE(Start({file}, walk.settings));
    Output("xdotool windowactivate --sync " + window);
    wxImage page = ShotAfterChange(window, name + "-target", wxImage());
    ASSERT_FALSE(PixelBounds(page, IsTickBlue).IsEmpty()) << "the DVD case is not ticked";
    // The keyboard starts on the first target's check box, not on the title band: Space
    // unticks the box, and ticks it again.
    page = ShotAfterKeys(window, "space", name + "-unticked", page);
    ASSERT_TRUE(page.IsOk()) << "Space changed nothing on Choose Target";
    EXPECT_TRUE(PixelBounds(page, IsTickBlue).IsEmpty());
    page = ShotAfterKeys(window, "space", name + "-ticked", page);
    ASSERT_TRUE(page.IsOk());
    page = ShotAfterKeys(window, std::string("alt+") + walk.next, name + "-content", page);
    ASSERT_TRUE(page.IsOk()) << "no content page";

    // A text field selects its words when Tab enters it: what is typed there replaces them.
    // A letter typed on the track list opens the editor of its cursor's cell; Return takes
    // the words and moves the cursor down, where there is a row below. Space on New adds a
    // track and opens the editor of its title. The title and subtitle are typed into again
    // on the way back out of the list: those words are the ones saved.
    const Step steps[] = {
        {.keys = "ctrl+a", .words = "Best"},
        {.keys = "Tab", .words = "Tour"},
        // The type's radio buttons: Right chooses Video, whose tracks show title and duration.
        {.keys = "Tab Right", .changesPage = true},
        {.keys = "shift+Tab", .words = "Live"},
        // Tab from the list's last cell (in an empty list, from the list) goes on to New.
        {.keys = "Tab Tab ctrl+End Tab space", .words = "Encore", .changesPage = true},
        // Ctrl+Tab leaves the list from any cell, here from the editor of the new title,
        // which keeps the words typed there.
        {.keys = "ctrl+Tab space", .words = "Bonus", .after = "Return", .changesPage = true},
        // Shift+Tab from the list's first cell, while it is edited, goes back to the type and
        // on to the subtitle.
        {.keys = "ctrl+Home", .words = "Songs"},
        {.keys = "shift+Tab shift+Tab", .words = "Unplugged"},
        // Ctrl+Shift+Tab leaves the list from its last cell, back to the type and the title.
        {.keys = "Tab Tab ctrl+End ctrl+shift+Tab shift+Tab shift+Tab", .words = "Hits"},
    };
    programtest::Click(window, kTitleField);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.keys);
        if (step.changesPage)
            page = ShotAfterChange(window, name + "-step", wxImage());
        Press(step.keys);
        if (step.changesPage) {
            page = ShotAfterChange(window, name + "-step", page);
            ASSERT_TRUE(page.IsOk()) << "the page did not change";
        }
        if (*step.words)
            Output(std::string("xdotool type '") + step.words + "'");
        if (*step.after)
            Press(step.after);
    }
    Shot("root", name + "-end");
    // Back from the title past the bottom buttons (Quit, Next, Back, Help), the title band
    // passed by, to the page's last button: Import, which asks before it replaces the tracks.
    programtest::Click(window, kTitleField);
    for (int time = 0; time < 5; ++time)
        Press("shift+Tab");
    Press("space");
    ASSERT_TRUE(Answer(std::string("^") + walk.warning + "$", "Escape"))
        << "Shift+Tab did not lead round to Import";
    Output("xdotool windowactivate --sync " + window);

    ASSERT_TRUE(SaveByKeys(file)) << "Ctrl+S saved nothing";
    const auto saved = slx::CProject::Create();
    saved->Load(wxFileName(wxString::FromUTF8(file)));
    const tovu::P<slx::CContent> content = saved->GetContent();
    EXPECT_EQ(content->title.utf8_string(), "Hits");
    EXPECT_EQ(content->subtitle.utf8_string(), "Unplugged");
    EXPECT_EQ(content->type, slx::ContentType::Video);
    std::vector<std::string> titles;
    for (int item = 0; item < content->GetItemCount(); ++item)
        titles.push_back(content->GetItem(item)->title.utf8_string());
    EXPECT_EQ(titles, walk.saved);
}

INSTANTIATE_TEST_SUITE_P(Walks, ProgramTabWalk,
                         testing::Values(Walk{.name = "English",
                                              .next = "n",
                                              .warning = "Warning",
                                              .tracks = {"Intro", "Outro"},
                                              .saved = {"Songs", "Outro", "Encore", "Bonus"}},
                                         Walk{.name = "German",
                                              .settings = "language=de-de\n",
                                              .next = "w",
                                              .warning = "Warnung",
                                              .tracks = {"Intro", "Outro"},
                                              .saved = {"Songs", "Outro", "Encore", "Bonus"}},
                                         Walk{.name = "EmptyList",
                                              .next = "n",
                                              .warning = "Warning",
                                              .tracks = {},
                                              .saved = {"Songs", "Bonus"}}),
                         [](const testing::TestParamInfo<Walk>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
