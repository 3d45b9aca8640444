// The picture chooser's preview in the real program, driven only by X events from outside: a
// folder holds a hostile picture between two small ones, and the cursor goes over it from one
// to the other. The program's peak memory stays low, its main thread is held for a moment at
// the most, both small pictures show their preview, and Open still inserts the one chosen.
#include "tests/app/wizard/RealProgram.h"

#include "tests/app/document/DocumentTestSupport.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <wx/image.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>

namespace {

using namespace programtest;
namespace pictures = slx::testing_support;

/// What the process `pid` took so far: its peak resident memory and its main thread's
/// processor time.
struct Taken
{
    long long peakKiB = -1;
    long long threadMilliseconds = -1;
};

Taken TakenBy(pid_t pid)
{
    Taken taken;
    const std::string process = "/proc/" + std::to_string(pid);
    std::ifstream status(process + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) == 0)
            taken.peakKiB = std::stoll(line.substr(6));
    }
    // The fields after the thread's name in parentheses: its state is the third, its user
    // and system time the 14th and 15th, in clock ticks.
    std::ifstream stat(process + "/task/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    std::string field;
    long long ticks = 0;
    for (int number = 3; number <= 15 && fields >> field; ++number) {
        if (number >= 14)
            ticks += std::stoll(field);
    }
    if (fields)
        taken.threadMilliseconds = ticks * 1000 / sysconf(_SC_CLK_TCK);
    return taken;
}

/// A picture a user might be sent that no preview should decode: a small file that decodes
/// for long, into much, or one the door refuses.
struct Hostile
{
    const char* name;
    const char* file;
    std::function<std::string()> bytes;
};

const Hostile kHostile[] = {
    // A white page of 1.5 KB in one fax tile of 11 264 pixels a side.
    {"FaxPageInOneTile", "b.tif",
     [] {
         return pictures::TiffFile(10954, 10954, 1, 0, 4, {pictures::WhiteFaxRows(11264)},
                                   {11264, 11264}, 0, 1);
     }},
    {"InterlacedPalettePngAtTheLimit", "b.png",
     [] { return pictures::FlatPng(12000, 10000, true, true); }},
    // 100 million grey pixels in one deflate strip of 97 KB.
    {"GreyTiffInOneStrip", "b.tif",
     [] {
         return pictures::TiffFile(10000, 10000, 1, 1, 8,
                                   {pictures::Deflated(std::string(10000 * 10000, '\x60'))});
     }},
    {"InterlacedTransparentGifAtTheLimit", "b.gif",
     [] { return pictures::OneColourGif(12000, 10000, true, 1); }},
    // A progressive JPEG of 690 KB whose coefficients take 505 MiB while it decodes.
    {"ProgressiveJpegAtTheMemoryLimit", "b.jpg",
     [] { return pictures::EmptyScansJpeg(9400, 9400, 3, 2, true); }},
    // A picture one pixel wider than the door lets in, which the toolkit's loaders read in a
    // moment: magenta, so that a preview of it would show as the small pictures' do.
    {"RefusedByTheDoor", "b.png",
     [] {
         wxImage wide(30001, 240, false);
         wide.SetRGB(wxRect(0, 0, 30001, 240), 255, 0, 255);
         return pictures::EncodePicture(wide, wxBITMAP_TYPE_PNG);
     }},
};

void PrintTo(const Hostile& hostile, std::ostream* out)
{
    *out << hostile.name;
}

/// How much the program's peak may rise while the cursor goes over a hostile picture: the
/// toolkit's own preview, which decoded them whole, took 345 to 585 MiB more.
constexpr long long kPeakRiseKiB = 160 << 10;
/// How much processor time its main thread may take meanwhile (two previews, their drawing):
/// the toolkit's own preview took 4 to 10 s.
constexpr long long kThreadMilliseconds = 700;

/// A preview of a small picture: magenta, as wide as the preview's square.
bool ShowsSmallPreview(const wxImage& shot)
{
    return ShowsMagenta(shot, 120);
}

class ProgramPicturePreview : public RealProgram, public testing::WithParamInterface<Hostile>
{
protected:
    WindowManager windowManager;
    ScratchFolder folder;
    const std::string file = folder / "design.slxprj";
    const std::string pictureFolder = folder / "pictures";
};

TEST_P(ProgramPicturePreview, AHostilePictureUnderTheCursorLeavesTheChooserAnswering)
{
    ASSERT_TRUE(windowManager.Running()) << "openbox did not start";
    const Hostile& hostile = GetParam();
    std::filesystem::create_directory(pictureFolder);
    wxImage magenta(8, 8, false);
    magenta.SetRGB(wxRect(0, 0, 8, 8), 255, 0, 255);
    const std::string small = pictures::EncodePicture(magenta, wxBITMAP_TYPE_PNG);
    ScratchFolder::write(pictureFolder + "/a.png", small);
    ScratchFolder::write(pictureFolder + "/" + hostile.file, hostile.bytes());
    ScratchFolder::write(pictureFolder + "/c.png", small);
    WriteDvdCaseProject(file, [](slx::CGraphicDocument&) {});
    // The chooser opens in the folder of the last picture inserted.
    ASSERT_NO_FATAL_FAILURE(Start(
        {file}, {},
        std::string(kDvdCaseOnA4) + "[default-pathes]\nload-images=" + pictureFolder + "/c.png\n"));
    const std::string shots = std::string("preview-") + hostile.name;
    const wxImage design = WalkToDesignPage(shots);
    ASSERT_TRUE(design.IsOk());

    Press("ctrl+i");
    const std::string chooser = WaitForWindow("Open image");
    ASSERT_FALSE(chooser.empty()) << "no file chooser";
    Output("xdotool windowfocus --sync " + chooser);
    // The cursor on the first picture, a.png.
    Press("Home");
    ASSERT_TRUE(ShotWhen(chooser, shots + "-first", ShowsSmallPreview).IsOk())
        << "the first small picture shows no preview";
    const Taken before = TakenBy(program->Pid());
    // Onto the hostile picture: the small one's preview goes (the hostile one shows none, or
    // its own).
    Press("Down");
    ASSERT_TRUE(ShotWhen(chooser, shots + "-hostile",
                         [](const wxImage& shot) { return !ShowsSmallPreview(shot); })
                    .IsOk())
        << "the preview stayed as it was";
    // Onto the second small picture, which shows its preview.
    Press("Down");
    ASSERT_TRUE(ShotWhen(chooser, shots + "-second", ShowsSmallPreview).IsOk())
        << "the second small picture shows no preview";
    const Taken after = TakenBy(program->Pid());
    std::cout << hostile.name << ": peak " << before.peakKiB / 1024 << " -> "
              << after.peakKiB / 1024 << " MiB, main thread "
              << after.threadMilliseconds - before.threadMilliseconds << " ms\n";
    EXPECT_LE(after.peakKiB - before.peakKiB, kPeakRiseKiB);
    EXPECT_LE(after.threadMilliseconds - before.threadMilliseconds, kThreadMilliseconds);

    // Open inserts the picture under the cursor into the design.
    Press("Return");
    EXPECT_TRUE(WaitUntil(kPatience, [] { return !IsShown("Open image"); }))
        << "the chooser stayed";
    EXPECT_TRUE(ShotWhen(window, shots + "-inserted",
                         [](const wxImage& shot) { return ShowsMagenta(shot, 40); })
                    .IsOk())
        << "the chosen picture is not in the design";
    EXPECT_FALSE(IsShown("Error"));
    EXPECT_FALSE(IsShown("Information"));
}

INSTANTIATE_TEST_SUITE_P(Hostile, ProgramPicturePreview, testing::ValuesIn(kHostile),
                         [](const testing::TestParamInfo<Hostile>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
