// The real program under a window manager, used from the keyboard alone: the keyboard starts
// on Choose Target's first check box, and Tab and Shift+Tab walk Enter Data in the page's
// order, passing the title band by. The words typed at each stop land in that stop's field,
// as the project the program saves shows.
#include "tests/app/wizard/RealProgram.h"

#include "app/core/Enumerations.h"
#include "app/document/CContent.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <wx/filename.h>
#include <wx/image.h>

#include <string>

namespace {

using namespace programtest;

/// The title field of Enter Data, in the main window at the size it starts with.
const wxPoint kTitleField(400, 206);

/// A DVD case whose content is of the type Data, without title or subtitle, with two tracks.
void WriteContentProject(const std::string& file)
{
    WriteDvdCaseProject(file, [](slx::CGraphicDocument&) {});
    const auto project = slx::CProject::Create();
    project->Load(wxFileName(wxString::FromUTF8(file)));
    const tovu::P<slx::CContent> content = project->GetContent();
    content->type = slx::ContentType::Data;
    for (const char* title : {"Intro", "Outro"}) {
        const auto track = slx::CContentItem::Create();
        track->title = title;
        track->hasTitle = true;
        content->AddItem(track);
    }
    project->Save(wxFileName(wxString::FromUTF8(file)));
}

/// One stop of the walk, reached from the one before.
struct Step
{
    /// Pressed to reach the stop.
    const char* keys = "";
    /// Typed at the stop; empty for none.
    const char* words = "";
    /// Pressed after the words: Return takes a track's cell.
    const char* after = "";
    /// The page changes its look: the next step waits until it has settled.
    bool changesPage = false;
};

class ProgramTabWalk : public RealProgram
{
protected:
    WindowManager windowManager;
    ScratchFolder folder;
    const std::string file = folder / "walk.slxprj";
};

TEST_F(ProgramTabWalk, TabAndShiftTabWalkEnterDataInItsOrder)
{
    ASSERT_TRUE(windowManager.Running()) << "openbox did not start";
    WriteContentProject(file);
    ASSERT_NO_FATAL_FAILURE(Start({file}));
    Output("xdotool windowactivate --sync " + window);
    wxImage page = ShotAfterChange(window, "tabwalk-target", wxImage());
    ASSERT_FALSE(PixelBounds(page, IsTickBlue).IsEmpty()) << "the DVD case is not ticked";
    // The keyboard starts on the first target's check box, not on the title band: Space
    // unticks the box, and ticks it again.
    page = ShotAfterKeys(window, "space", "tabwalk-unticked", page);
    ASSERT_TRUE(page.IsOk()) << "Space changed nothing on Choose Target";
    EXPECT_TRUE(PixelBounds(page, IsTickBlue).IsEmpty());
    page = ShotAfterKeys(window, "space", "tabwalk-ticked", page);
    ASSERT_TRUE(page.IsOk());
    page = ShotAfterKeys(window, "alt+n", "tabwalk-content", page);
    ASSERT_TRUE(page.IsOk()) << "no content page";

    // A text field selects its words when Tab enters it: what is typed there replaces them.
    // A letter typed on the track list opens the editor of its cursor's cell; Return takes
    // the words and moves the cursor down.
    const Step steps[] = {
        {.keys = "ctrl+a", .words = "Hits"},
        {.keys = "Tab", .words = "Tour"},
        // The type's radio buttons: Right chooses Video, whose tracks show their titles.
        {.keys = "Tab Right", .changesPage = true},
        {.keys = "shift+Tab", .words = "Live"},
        {.keys = "Tab Tab", .words = "Songs", .after = "Return"},
    };
    programtest::Click(window, kTitleField);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.keys);
        Press(step.keys);
        if (*step.words)
            Output(std::string("xdotool type '") + step.words + "'");
        if (*step.after)
            Press(step.after);
        if (step.changesPage) {
            page = ShotAfterChange(window, "tabwalk-type", page);
            ASSERT_TRUE(page.IsOk()) << "the type did not change";
        }
    }
    Output("import -window root '" SCREENSHOT_DIR "/tabwalk-end.png'");
    // Back from the title past the bottom buttons (Quit, Next, Back, Help), the title band
    // passed by, to the page's last button: Import, which asks before it replaces the tracks.
    programtest::Click(window, kTitleField);
    for (int time = 0; time < 5; ++time)
        Press("shift+Tab");
    Press("space");
    ASSERT_TRUE(Answer("^Warning$", "Escape")) << "Shift+Tab did not lead round to Import";
    Output("xdotool windowactivate --sync " + window);

    ASSERT_TRUE(SaveByKeys(file)) << "Ctrl+S saved nothing";
    const auto saved = slx::CProject::Create();
    saved->Load(wxFileName(wxString::FromUTF8(file)));
    const tovu::P<slx::CContent> content = saved->GetContent();
    EXPECT_EQ(content->title.utf8_string(), "Hits");
    EXPECT_EQ(content->subtitle.utf8_string(), "Live");
    EXPECT_EQ(content->type, slx::ContentType::Video);
    ASSERT_EQ(content->GetItemCount(), 2);
    EXPECT_EQ(content->GetItem(0)->title.utf8_string(), "Songs");
    EXPECT_EQ(content->GetItem(1)->title.utf8_string(), "Outro");
}

} // namespace
