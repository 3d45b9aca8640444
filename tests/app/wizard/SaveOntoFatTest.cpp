// The real program, driven from outside, saving a project onto a USB stick's FAT file system
// (an image mounted through FUSE): Save project as tells a name the stick cannot hold as such
// and writes one it can, Ctrl+S replaces it, no other error is shown and nothing but the
// project is left on the stick.
#include "tests/app/wizard/RealProgram.h"

#include "tests/support/FuseVolume.h"
#include "tests/support/ScratchFolder.h"

#include "app/document/CGraphicRectangle.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace programtest;

/// The lines of the program's log that hold `text`.
std::string LoggedLines(const std::string& text)
{
    std::istringstream log(testsupport::ReadFile(std::filesystem::path(wxGetenv("XDG_DATA_HOME"))
                                                 / "Tormelin Vantrel 2009/log.txt"));
    std::string lines;
    for (std::string line; std::getline(log, line);) {
        if (line.find(text) != std::string::npos)
            lines += line + "\n";
    }
    return lines;
}

class SaveOntoFat : public RealProgram
{
protected:
    void SetUp() override
    {
        if (!stick.whyNot().empty())
            GTEST_SKIP() << stick.whyNot();
        ASSERT_TRUE(windowManager.Running()) << "openbox did not start";
        WriteDvdCaseProject(file, [](slx::CGraphicDocument& design) {
            design.AddElement(
                slx::CGraphicRectangle::Create(*wxBLACK_PEN, *wxRED_BRUSH, 10, 10, 60, 40));
        });
        original = ScratchFolder::read(file);
        ASSERT_NO_FATAL_FAILURE(Start({file}));
        Output("xdotool windowactivate --sync " + window);
    }

    FuseVolume stick{FuseVolume::Kind::kFat};
    WindowManager windowManager;
    ScratchFolder folder;
    const std::string file = folder / "covers.slxprj";
    std::string original;
};

TEST_F(SaveOntoFat, SaveAsTellsARefusedNameWritesAPlainOneAndCtrlSReplacesIt)
{
    ASSERT_TRUE(ShotAfterChange(window, "fat-design", wxImage()).IsOk());
    // A name FAT cannot hold is told as such, with nothing left on the stick; then a plain one.
    const struct
    {
        const char* name;
        const char* shot;
        bool refused;
    } names[] = {{"Best of: 2009.slxprj", "fat-save-refused", true},
                 {"covers.slxprj", "fat-save", false}};
    for (const auto& n : names) {
        SCOPED_TRACE(n.name);
        const std::string onStick = stick / n.name;
        // File > Save project as, as the user chooses it from the menu.
        Output("xdotool windowactivate --sync " + window);
        Press("alt+f");
        Pause(1000);
        Press("Down Down Down Return");
        const std::string dialog = WaitForWindow("Save project");
        ASSERT_FALSE(dialog.empty()) << "no save dialog";
        // Typed once the chooser is drawn with the focus in its name field, which takes a path;
        // Return once the chooser has settled on the path (it completes names as they are
        // typed).
        const std::string shot = n.shot;
        const wxImage empty = ShotAfterChange(dialog, shot + "-dialog", wxImage());
        ASSERT_TRUE(empty.IsOk());
        Output("xdotool windowfocus --sync " + dialog + " key --clearmodifiers ctrl+a");
        Output("xdotool type --delay 20 '" + onStick + "'");
        ASSERT_TRUE(ShotAfterChange(dialog, shot + "-dialog-typed", empty).IsOk());
        Press("Return");
        EXPECT_TRUE(WaitUntil(kPatience, [&] { return !IsShown("Save project"); }));
        if (n.refused) {
            const std::string error = WaitForWindow("Error");
            ASSERT_FALSE(error.empty()) << "the refused save showed no error";
            EXPECT_TRUE(ShotAfterChange(error, shot + "-error", wxImage()).IsOk());
            EXPECT_NE(LoggedLines("is not allowed on the file system of its folder"), "")
                << LoggedLines("Exception during");
            EXPECT_TRUE(Answer("Error", "Return")) << "the error stayed";
            EXPECT_EQ(ScratchFolder::names(stick.path()), std::vector<std::string>());
            continue;
        }
        EXPECT_TRUE(WaitUntil(kPatience, [&] { return std::filesystem::exists(onStick); }))
            << "nothing was saved onto the stick";
        Output("xdotool windowactivate --sync " + window);
        EXPECT_FALSE(IsShown("Error")) << "the save showed an error";
    }
    const std::string onStick = stick / "covers.slxprj";
    EXPECT_EQ(Output("unzip -tq '" + onStick + "' >/dev/null 2>&1 && echo whole"), "whole");

    // The project's file is now the one on the stick: Ctrl+S replaces it there.
    EXPECT_TRUE(SaveByKeys(onStick)) << "Ctrl+S saved nothing onto the stick";
    EXPECT_FALSE(IsShown("Error")) << "the save showed an error";
    EXPECT_EQ(Output("unzip -tq '" + onStick + "' >/dev/null 2>&1 && echo whole"), "whole");
    EXPECT_EQ(ScratchFolder::names(stick.path()), std::vector<std::string>{"covers.slxprj"});
    EXPECT_EQ(ScratchFolder::read(file), original) << "the project's first file changed";
    // The refused name's error alone.
    EXPECT_EQ(LoggedLines("Exception during"),
              LoggedLines("is not allowed on the file system of its folder"));
}

} // namespace
