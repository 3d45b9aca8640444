// The real program, driven from outside, saving a project onto a USB stick's FAT file system
// (an image mounted through FUSE): Save project as writes it there, Ctrl+S replaces it, no
// error is shown and nothing but the project is left on the stick.
#include "tests/app/wizard/RealProgram.h"

#include "tests/support/FuseVolume.h"
#include "tests/support/ScratchFolder.h"

#include "app/document/CGraphicRectangle.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace programtest;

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

TEST_F(SaveOntoFat, SaveAsWritesTheProjectOntoTheStickAndCtrlSReplacesIt)
{
    const std::string onStick = stick / "covers.slxprj";
    ASSERT_TRUE(ShotAfterChange(window, "fat-design", wxImage()).IsOk());
    // File > Save project as, as the user chooses it from the menu.
    Press("alt+f");
    Pause(1000);
    Press("Down Down Down Return");
    const std::string dialog = WaitForWindow("Save project");
    ASSERT_FALSE(dialog.empty()) << "no save dialog";
    // Typed once the chooser is drawn with the focus in its name field, which takes a path;
    // Return once the chooser has settled on the path (it completes names as they are typed).
    const wxImage empty = ShotAfterChange(dialog, "fat-save-dialog", wxImage());
    ASSERT_TRUE(empty.IsOk());
    Output("xdotool windowfocus --sync " + dialog + " key --clearmodifiers ctrl+a");
    Output("xdotool type --delay 20 '" + onStick + "'");
    ASSERT_TRUE(ShotAfterChange(dialog, "fat-save-dialog-typed", empty).IsOk());
    Press("Return");
    EXPECT_TRUE(WaitUntil(20000, [&] { return !IsShown("Save project"); }));
    EXPECT_TRUE(WaitUntil(20000, [&] { return std::filesystem::exists(onStick); }))
        << "nothing was saved onto the stick";
    Output("xdotool windowactivate --sync " + window);
    EXPECT_FALSE(IsShown("Error")) << "the save showed an error";
    EXPECT_EQ(Output("unzip -tq '" + onStick + "' >/dev/null 2>&1 && echo whole"), "whole");

    // The project's file is now the one on the stick: Ctrl+S replaces it there.
    EXPECT_TRUE(SaveByKeys(onStick)) << "Ctrl+S saved nothing onto the stick";
    EXPECT_FALSE(IsShown("Error")) << "the save showed an error";
    EXPECT_EQ(Output("unzip -tq '" + onStick + "' >/dev/null 2>&1 && echo whole"), "whole");
    EXPECT_EQ(ScratchFolder::names(stick.path()), std::vector<std::string>{"covers.slxprj"});
    EXPECT_EQ(ScratchFolder::read(file), original) << "the project's first file changed";
    EXPECT_EQ(testsupport::ReadFile(output).find("Exception during"), std::string::npos);
}

} // namespace
