// The picture chooser's preview in the real program, driven only by X events from outside: a
// folder holds a hostile picture between two small ones, and the cursor goes over it from one
// to the other. The program's peak memory stays low, its main thread decodes nothing, both
// small pictures show their preview, and Open still inserts the one chosen. An ordinary photo
// and a large PNG show their preview with the program's processor busy; the chooser answers
// keys while the preview's own thread cannot go on, never shows a preview on another file, and
// closes while a preview decodes.
#include "tests/app/wizard/RealProgram.h"

#include "tests/app/document/DocumentTestSupport.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <wx/image.h>

#include <dirent.h>
#include <sched.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace programtest;
namespace pictures = slx::testing_support;

/// The processor time in milliseconds of the process or thread whose stat file is `path`;
/// -1 when it cannot be read.
long long ProcessorMilliseconds(const std::string& path)
{
    // The fields after the name in parentheses: the state is the third, the user and system
    // time the 14th and 15th, in clock ticks.
    std::ifstream stat(path);
    std::string line;
    std::getline(stat, line);
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    std::string field;
    long long ticks = 0;
    for (int number = 3; number <= 15 && fields >> field; ++number) {
        if (number >= 14)
            ticks += std::stoll(field);
    }
    return fields ? ticks * 1000 / sysconf(_SC_CLK_TCK) : -1;
}

/// What the process `pid` took so far: its peak resident memory, its main thread's processor
/// time and that of all its threads.
struct Taken
{
    long long peakKiB = -1;
    long long threadMilliseconds = -1;
    long long processMilliseconds = -1;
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
    taken.threadMilliseconds =
        ProcessorMilliseconds(process + "/task/" + std::to_string(pid) + "/stat");
    taken.processMilliseconds = ProcessorMilliseconds(process + "/stat");
    return taken;
}

/// What the program's log says of the last picture chooser that closed: how many pictures its
/// preview's thread decoded, and how many the chooser's thread (the program's main thread)
/// decoded while it was open. None while no chooser closed.
std::optional<std::pair<long, long>> ChooserDecodes()
{
    std::ifstream log(std::filesystem::path(wxGetenv("XDG_DATA_HOME"))
                      / "Tormelin Vantrel 2009/log.txt");
    std::optional<std::pair<long, long>> last;
    for (std::string line; std::getline(log, line);) {
        const size_t at = line.find("Picture chooser closed: ");
        long preview = 0;
        long main = 0;
        if (at != std::string::npos
            && std::sscanf(line.c_str() + at,
                           "Picture chooser closed: %ld pictures decoded on the preview's "
                           "thread, %ld on the chooser's",
                           &preview, &main)
                == 2)
            last = {preview, main};
    }
    return last;
}

/// Expects the log to say, once the chooser closed, that its preview's thread decoded at least
/// `previews` pictures and the main thread none: counted in the program, whatever the load.
void ExpectDecodedOnThePreviewsThreadOnly(long previews)
{
    std::optional<std::pair<long, long>> decodes;
    ASSERT_TRUE(WaitUntil(kPatience, [&] { return (decodes = ChooserDecodes()).has_value(); }))
        << "the log says nothing of the closed chooser's decodes";
    std::cout << "decoded on the preview's thread " << decodes->first << ", on the main thread "
              << decodes->second << "\n";
    EXPECT_GE(decodes->first, previews);
    EXPECT_EQ(decodes->second, 0) << "the main thread decoded a picture";
}

/// How many times slower this build runs the program than a release build:
/// PROJECT_TEST_TIMEOUT_FACTOR, 5 in the sanitizers' build (scripts/check-sanitizers.sh).
constexpr int kSlowdown = PROJECT_TEST_TIMEOUT_FACTOR;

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
/// toolkit's own preview, which decoded them whole, took 345 to 585 MiB more; 0 to 14 MiB were
/// measured, 2 to 33 MiB under the sanitizers, which hold as much.
constexpr long long kPeakRiseKiB = 160 << 10;
/// How much processor time the main thread may take while the cursor goes over a picture and
/// on: its previews drawn, none decoded (10 to 80 ms measured at load 5 to 57, 40 to 260 ms
/// under the sanitizers at load 2 to 55; the toolkit's own preview, which decoded on it, took
/// 4 to 10 s, the door's under a watch of 250 ms 160 to 270 ms). It holds five times as much
/// under the sanitizers (kSlowdown): 1.5 s.
constexpr long long kThreadMilliseconds = 300 * kSlowdown;

/// A preview of a small picture: magenta, as wide as the preview's square.
bool ShowsSmallPreview(const wxImage& shot)
{
    return ShowsMagenta(shot, 120);
}

/// The colours of the ordinary pictures' previews: photographs around cyan. The blue of the
/// chooser's cursor is darker.
bool IsCyan(const wxImage& image, int x, int y)
{
    return image.GetRed(x, y) < 100 && image.GetGreen(x, y) > 160 && image.GetBlue(x, y) > 160;
}

bool ShowsPhotoPreview(const wxImage& shot)
{
    return PixelBounds(shot, IsCyan).width >= 100;
}

/// The program with Insert > Image's chooser open on a folder of a small magenta PNG, another
/// picture and a second small PNG, its cursor on the first, which shows its preview.
class ChooserTest : public RealProgram
{
protected:
    /// Opens the chooser on the folder with `middle` holding `bytes` between the small
    /// pictures; what `beforeChooser` does runs on the design page. Screenshots are named
    /// `shots`-...
    void OpenChooser(const std::string& middle, const std::string& bytes,
                     const std::function<void()>& beforeChooser = {})
    {
        ASSERT_TRUE(windowManager.Running()) << "openbox did not start";
        std::filesystem::create_directory(pictureFolder);
        wxImage magenta(8, 8, false);
        magenta.SetRGB(wxRect(0, 0, 8, 8), 255, 0, 255);
        const std::string small = pictures::EncodePicture(magenta, wxBITMAP_TYPE_PNG);
        ScratchFolder::write(pictureFolder + "/a.png", small);
        ScratchFolder::write(pictureFolder + "/" + middle, bytes);
        ScratchFolder::write(pictureFolder + "/c.png", small);
        WriteDvdCaseProject(file, [](slx::CGraphicDocument&) {});
        // The chooser opens in the folder of the last picture inserted.
        ASSERT_NO_FATAL_FAILURE(Start({file}, {},
                                      std::string(kDvdCaseOnA4) + "[default-pathes]\nload-images="
                                          + pictureFolder + "/c.png\n"));
        ASSERT_TRUE(WalkToDesignPage(shots).IsOk());
        if (beforeChooser)
            beforeChooser();
        ShowChooser(shots + "-first");
    }

    /// Opens the chooser from the design page, its cursor on the first picture, a.png, whose
    /// preview shows (screenshot `shot`).
    void ShowChooser(const std::string& shot)
    {
        Press("ctrl+i");
        chooser = WaitForWindow("Open image");
        ASSERT_FALSE(chooser.empty()) << "no file chooser";
        Output("xdotool windowfocus --sync " + chooser);
        Press("Home");
        ASSERT_TRUE(ShotWhen(chooser, shot, ShowsSmallPreview).IsOk())
            << "the first small picture shows no preview";
    }

    WindowManager windowManager;
    ScratchFolder folder;
    const std::string file = folder / "design.slxprj";
    const std::string pictureFolder = folder / "pictures";
    std::string shots;
    std::string chooser;
};

class ProgramPicturePreview : public ChooserTest, public testing::WithParamInterface<Hostile>
{};

TEST_P(ProgramPicturePreview, AHostilePictureUnderTheCursorLeavesTheChooserAnswering)
{
    const Hostile& hostile = GetParam();
    shots = std::string("preview-") + hostile.name;
    ASSERT_NO_FATAL_FAILURE(OpenChooser(hostile.file, hostile.bytes()));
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
    // The small pictures' previews at least.
    ExpectDecodedOnThePreviewsThreadOnly(2);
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

/// A processor this test may run on: the last one it is allowed.
int SomeProcessor()
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    sched_getaffinity(0, sizeof allowed, &allowed);
    for (int cpu = CPU_SETSIZE - 1; cpu > 0; --cpu) {
        if (CPU_ISSET(cpu, &allowed))
            return cpu;
    }
    return 0;
}

/// The processor `cpu` busy while this lives: two processes on it that never wait, as two
/// stress-ng workers a core.
class BusyProcessor
{
public:
    explicit BusyProcessor(int cpu)
    {
        for (int i = 0; i < 2; ++i)
            m_work.push_back(std::make_unique<Process>(
                std::vector<std::string>{"taskset", "-c", std::to_string(cpu), "sh", "-c",
                                         "while :; do :; done"},
                "/dev/null"));
    }

private:
    std::vector<std::unique_ptr<Process>> m_work;
};

/// The threads of the process `pid` named as it is: those it started itself (GLib names the
/// threads it starts).
std::set<std::string> OwnThreads(pid_t pid)
{
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task/";
    const auto nameOf = [&](const std::string& task) {
        std::ifstream comm(tasks + task + "/comm");
        std::string name;
        std::getline(comm, name);
        return name;
    };
    const std::string name = nameOf(std::to_string(pid));
    std::set<std::string> threads;
    if (DIR* folder = opendir(tasks.c_str())) {
        while (const dirent* entry = readdir(folder)) {
            const std::string task = entry->d_name;
            if (task[0] != '.' && task != std::to_string(pid) && nameOf(task) == name)
                threads.insert(task);
        }
        closedir(folder);
    }
    return threads;
}

/// A picture a user takes every day: a phone's photograph of 4032 x 3024 pixels with detail
/// in every part, in 7 to 8 MB, and a PNG of 24 million pixels, around cyan.
struct Ordinary
{
    const char* name;
    const char* file;
    wxSize size;
    wxBitmapType type;
};

const Ordinary kOrdinary[] = {
    {"PhonePhoto", "b.jpg", {4032, 3024}, wxBITMAP_TYPE_JPEG},
    {"LargePng", "b.png", {6000, 4000}, wxBITMAP_TYPE_PNG},
};

void PrintTo(const Ordinary& ordinary, std::ostream* out)
{
    *out << ordinary.name;
}

/// The bytes of `ordinary`, written through the file `scratch`: a memory stream of 56 MB grows
/// by copies that take minutes under the sanitizers.
std::string OrdinaryBytes(const Ordinary& ordinary, const std::string& scratch)
{
    wxImage photo = pictures::Photograph(ordinary.size.x, ordinary.size.y, 24, {20, 205, 215});
    // A phone's quality; the PNG packed quickly.
    photo.SetOption(wxIMAGE_OPTION_QUALITY, 95);
    photo.SetOption(wxIMAGE_OPTION_PNG_COMPRESSION_LEVEL, 1);
    EXPECT_TRUE(photo.SaveFile(wxString::FromUTF8(scratch), ordinary.type));
    return ScratchFolder::read(scratch);
}

class ProgramPicturePreviewBusy : public ChooserTest, public testing::WithParamInterface<Ordinary>
{};

// Beside busy processors a decode of 250 ms took twice as long on the clock and was given up:
// the phone's photograph showed no preview, the PNG none even on an idle machine.
TEST_P(ProgramPicturePreviewBusy, ShowsBesideABusyProcessorWhileTheMainThreadDecodesNothing)
{
    const Ordinary& ordinary = GetParam();
    shots = std::string("preview-") + ordinary.name;
    const std::string bytes = OrdinaryBytes(ordinary, folder / "made");
    const int cpu = SomeProcessor();
    std::unique_ptr<BusyProcessor> busy;
    ASSERT_NO_FATAL_FAILURE(OpenChooser(ordinary.file, bytes, [&] {
        // Every thread of the program on one processor, beside two that never wait.
        Output("taskset -a -p -c " + std::to_string(cpu) + " " + std::to_string(program->Pid())
               + " >/dev/null");
        busy = std::make_unique<BusyProcessor>(cpu);
    }));
    const Taken before = TakenBy(program->Pid());
    Press("Down");
    const bool shown = ShotWhen(chooser, shots + "-busy", ShowsPhotoPreview).IsOk();
    const Taken after = TakenBy(program->Pid());
    busy.reset();
    ASSERT_TRUE(shown) << "the picture of " << bytes.size()
                       << " bytes shows no preview beside a busy processor";
    const long long mainThread = after.threadMilliseconds - before.threadMilliseconds;
    const long long others = after.processMilliseconds - before.processMilliseconds - mainThread;
    std::cout << ordinary.name << " (" << bytes.size() << " bytes): main thread " << mainThread
              << " ms, other threads " << others << " ms\n";
    EXPECT_LE(mainThread, kThreadMilliseconds);
    Press("Escape");
    EXPECT_TRUE(WaitUntil(kPatience, [] { return !IsShown("Open image"); }))
        << "the chooser stayed";
    // The small picture's preview and this one's.
    ExpectDecodedOnThePreviewsThreadOnly(2);
}

INSTANTIATE_TEST_SUITE_P(Busy, ProgramPicturePreviewBusy, testing::ValuesIn(kOrdinary),
                         [](const testing::TestParamInfo<Ordinary>& info) {
                             return std::string(info.param.name);
                         });

// The preview's thread held back (the lowest priority, on a processor kept busy): the chooser
// answers the keys meanwhile, and the picture left before its decode ended never shows. Then
// the chooser closes while the large PNG decodes, and opens again as before.
class ProgramPicturePreviewKeys : public ChooserTest
{};

TEST_F(ProgramPicturePreviewKeys, TheChooserAnswersKeysWhileAPreviewDecodesAndClosesDuringOne)
{
    shots = "preview-held-back";
    std::set<std::string> started;
    ASSERT_NO_FATAL_FAILURE(OpenChooser("b.png", OrdinaryBytes(kOrdinary[1], folder / "made"),
                                        [&] { started = OwnThreads(program->Pid()); }));
    std::vector<std::string> preview;
    for (const std::string& thread : OwnThreads(program->Pid())) {
        if (!started.count(thread))
            preview.push_back(thread);
    }
    ASSERT_EQ(preview.size(), 1u) << "no thread of the preview's own";
    const int cpu = SomeProcessor();
    Output("chrt --idle -p 0 " + preview[0] + "; taskset -p -c " + std::to_string(cpu) + " "
           + preview[0] + " >/dev/null");
    {
        const BusyProcessor busy(cpu);
        // Onto the large PNG, whose decode cannot go on: the small picture's preview goes.
        Press("Down");
        const wxImage onPng = ShotWhen(
            chooser, shots + "-png", [](const wxImage& shot) { return !ShowsSmallPreview(shot); });
        ASSERT_TRUE(onPng.IsOk()) << "the chooser did not answer Down";
        // Onto the second small picture: the cursor moves. (The held back thread may yet get
        // the moment it takes to drop the PNG and decode the small picture.)
        Press("Down");
        const wxImage moved = ShotAfterChange(chooser, shots + "-moved", onPng);
        ASSERT_TRUE(moved.IsOk()) << "the chooser did not answer the second Down";
        EXPECT_FALSE(ShowsPhotoPreview(moved)) << "the PNG's preview showed on another file";
        std::cout << "the preview's thread took "
                  << ProcessorMilliseconds("/proc/" + std::to_string(program->Pid()) + "/task/"
                                           + preview[0] + "/stat")
                  << " ms while held back\n";
    }
    // The thread goes on: the second small picture's preview shows, the PNG's never.
    bool pngShown = false;
    EXPECT_TRUE(ShotWhen(chooser, shots + "-second",
                         [&](const wxImage& shot) {
                             pngShown = pngShown || ShowsPhotoPreview(shot);
                             return ShowsSmallPreview(shot);
                         })
                    .IsOk())
        << "the second small picture shows no preview";
    EXPECT_FALSE(pngShown) << "the PNG's preview showed on another file";

    // Back onto the PNG, and the chooser closed while it decodes.
    Press("Up");
    Press("Escape");
    ASSERT_TRUE(WaitUntil(kPatience, [] { return !IsShown("Open image"); }))
        << "the chooser stayed";
    // The program goes on: the chooser opens again and shows a preview.
    Output("xdotool windowactivate --sync " + window);
    ASSERT_NO_FATAL_FAILURE(ShowChooser(shots + "-again"));
    Press("Escape");
    EXPECT_TRUE(WaitUntil(kPatience, [] { return !IsShown("Open image"); }))
        << "the chooser stayed the second time";
    EXPECT_EQ(program->WaitForExit(0), -1) << "the program ended";
    EXPECT_FALSE(IsShown("Error"));
}

} // namespace
