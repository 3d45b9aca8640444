// The choosers' preview without a chooser: a picture file becomes its preview fitted into the
// square, what the door or the preview's memory refuses becomes none before it is decoded, a
// decode stops once it is no longer wanted or its file changes, photographs previewed one
// after another take no fresh pages, what a preview's thread keeps goes with it and gives way
// to a decode that needs the room, and the preview's thread decodes only the file asked for
// last, counts what it decoded and ends without handing anything over.
#include "app/editor/dialogs/CPreviewThread.h"
#include "app/editor/dialogs/PicturePreview.h"

#include "app/core/CKeptMemory.h"
#include "app/core/PresentPages.h"
#include "app/core/start/StartHeap.h"
#include "app/document/pictures/CDecodeWatch.h"
#include "app/document/pictures/PictureDoor.h"
#include "app/document/pictures/PictureLimits.h"
#include "tests/app/document/DocumentTestSupport.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>
#include <wx/image.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace slx {
namespace {

using testing_support::EncodePicture;

/// Sets the watch's interval to 0 while it lives: every check calls the check.
struct CheckedAtEveryChance
{
    const std::chrono::milliseconds interval = CDecodeWatch::interval;
    CheckedAtEveryChance() { CDecodeWatch::interval = std::chrono::milliseconds(0); }
    ~CheckedAtEveryChance() { CDecodeWatch::interval = interval; }
};

wxImage Filled(int width, int height, unsigned char red, unsigned char green, unsigned char blue)
{
    wxImage image(width, height, false);
    image.SetRGB(wxRect(0, 0, width, height), red, green, blue);
    return image;
}

/// Colours that do not compress: a decode that reads its data in many pieces.
wxImage Noise(int width, int height)
{
    wxImage image(width, height, false);
    for (size_t i = 0; i < size_t(width) * height * 3; ++i)
        image.GetData()[i] = static_cast<unsigned char>(i * 2654435761u >> 24);
    return image;
}

TEST(PicturePreviewTest, APictureFileBecomesItsPreviewAndWhatIsRefusedNoneUndecoded)
{
    wxInitAllImageHandlers();
    const ScratchFolder folder;
    wxImage halfClear = Filled(40, 80, 255, 0, 255);
    halfClear.SetAlpha();
    std::fill_n(halfClear.GetAlpha(), 40 * 80, 128);
    ScratchFolder::write(folder / "small.png",
                         EncodePicture(Filled(8, 8, 255, 0, 255), wxBITMAP_TYPE_PNG));
    ScratchFolder::write(folder / "wide.jpg",
                         EncodePicture(Filled(300, 100, 0, 0, 255), wxBITMAP_TYPE_JPEG));
    ScratchFolder::write(folder / "tall.png", EncodePicture(halfClear, wxBITMAP_TYPE_PNG));
    ScratchFolder::write(folder / "text.png", "not a picture");
    ScratchFolder::write(folder / "too-wide.png", testing_support::FlatPng(30001, 10));
    // Its even rows take 240 MB while a reduced decode reads it.
    ScratchFolder::write(folder / "interlaced.png", testing_support::FlatPng(12000, 10000, true));
    // Small pictures in files larger than a preview's memory, a 16-bit LZW TIFF among them:
    // mapped, their bytes count for nothing. One larger than the door reads shows none.
    ScratchFolder::write(folder / "huge.png",
                         EncodePicture(Filled(8, 8, 255, 0, 255), wxBITMAP_TYPE_PNG));
    testing_support::RunCommand("convert -size 60x40 xc:magenta -depth 16 -compress LZW '"
                                + folder / "huge.tif" + "'");
    ScratchFolder::write(folder / "too-large.png",
                         EncodePicture(Filled(8, 8, 255, 0, 255), wxBITMAP_TYPE_PNG));
    for (const auto& [file, size] : {std::pair{"huge.png", kMaxPreviewMemory + 1},
                                     {"huge.tif", kMaxPreviewMemory + 1},
                                     {"too-large.png", kMaxPictureFileSize + 1}})
        ASSERT_EQ(truncate((folder / file).c_str(), off_t(size)), 0);
    const struct
    {
        const char* file;
        wxSize size;
        bool alpha;
        /// The colour of its first pixel.
        unsigned char red, green, blue;
    } cases[] = {
        {"small.png", {128, 128}, false, 255, 0, 255}, {"wide.jpg", {128, 43}, false, 0, 0, 254},
        {"tall.png", {64, 128}, true, 255, 0, 255},    {"text.png", {0, 0}, false, 0, 0, 0},
        {"missing.png", {0, 0}, false, 0, 0, 0},       {"", {0, 0}, false, 0, 0, 0},
        {"too-wide.png", {0, 0}, false, 0, 0, 0},      {"interlaced.png", {0, 0}, false, 0, 0, 0},
        {"huge.png", {128, 128}, false, 255, 0, 255},  {"huge.tif", {128, 85}, false, 255, 0, 255},
        {"too-large.png", {0, 0}, false, 0, 0, 0},
    };
    const CheckedAtEveryChance everyChance;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        int checks = 0;
        const PreviewPixels pixels = DecodePicturePreview(folder / c.file, [&checks] {
            ++checks;
            return false;
        });
        EXPECT_EQ(wxSize(pixels.width, pixels.height), c.size);
        if (!pixels.IsOk()) {
            // Refused before a row was decoded.
            EXPECT_EQ(checks, 0);
            continue;
        }
        EXPECT_EQ(pixels.alpha, c.alpha);
        const size_t bytes = pixels.alpha ? 4 : 3;
        ASSERT_EQ(pixels.bytes.size(), size_t(pixels.width) * pixels.height * bytes);
        EXPECT_NEAR(pixels.bytes[0], c.red, 2);
        EXPECT_NEAR(pixels.bytes[1], c.green, 2);
        EXPECT_NEAR(pixels.bytes[2], c.blue, 2);
        if (pixels.alpha) {
            EXPECT_NEAR(pixels.bytes[3], 128, 2);
        }
    }
}

TEST(PicturePreviewTest, ADecodeStopsOnceItIsNoLongerWantedOrItsFileChanges)
{
    wxInitAllImageHandlers();
    const ScratchFolder folder;
    const std::string path = folder / "noise.png";
    const std::string noise = EncodePicture(Noise(2000, 1500), wxBITMAP_TYPE_PNG);
    const struct
    {
        const char* name;
        /// What happens at the third check; whether the decode is still wanted.
        bool (*third)(const std::string& path);
    } cases[] = {
        {"the cursor moved on", [](const std::string&) { return true; }},
        {"written over",
         [](const std::string& path) {
             const int file = open(path.c_str(), O_WRONLY);
             EXPECT_EQ(pwrite(file, "\0\0\0\0", 4, 50000), 4);
             close(file);
             return false;
         }},
        // The rest of the file reads as zeros, and no SIGBUS ends the program.
        {"cut short",
         [](const std::string& path) {
             EXPECT_EQ(truncate(path.c_str(), 100), 0);
             return false;
         }},
    };
    const CheckedAtEveryChance everyChance;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder::write(path, noise);
        // Times long past, so that any write changes them.
        const timespec old[2] = {{1'000'000'000, 0}, {1'000'000'000, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), old, 0), 0);
        int checks = 0;
        const PreviewPixels pixels =
            DecodePicturePreview(path, [&] { return ++checks == 3 && c.third(path); });
        EXPECT_FALSE(pixels.IsOk());
        // Stopped at that very check.
        EXPECT_EQ(checks, 3);
    }
    ScratchFolder::write(path, noise);
    EXPECT_EQ(DecodePicturePreview(path).width, 128);
}

/// The page faults of the calling thread so far: fresh pages and pages of mapped files alike.
long ThreadFaults()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt + usage.ru_majflt;
}

/// Writes two baseline photographs of some 1.2 MB (20 faults or so a mapping) and a progressive
/// JPEG whose coefficients take 18 MiB (4 600 pages) into `folder`; their paths.
std::vector<std::string> WritePhotographs(const ScratchFolder& folder)
{
    wxInitAllImageHandlers();
    for (const auto& [file, grain] : {std::pair{"a.jpg", 24}, {"b.jpg", 20}}) {
        wxImage photo = testing_support::Photograph(1600, 1200, grain, {110, 110, 100});
        photo.SetOption(wxIMAGE_OPTION_QUALITY, 95);
        ScratchFolder::write(folder / file, EncodePicture(photo, wxBITMAP_TYPE_JPEG));
    }
    ScratchFolder::write(folder / "c.jpg", testing_support::EmptyScansJpeg(2048, 1536, 3, 2, true));
    return {folder / "a.jpg", folder / "b.jpg", folder / "c.jpg"};
}

/// With the heap's thresholds as the program's start sets them, previews each of `files` by
/// turns on a thread of its own, as a chooser's cursor going from one to the next and back;
/// exits with 0 when each preview after the first two rounds showed and took fewer than
/// `most` page faults.
[[noreturn]] void PreviewByTurnsAndExit(const std::vector<std::string>& files, long most)
{
    if (!SetStartHeapThresholds())
        std::exit(2);
    bool within = true;
    std::thread([&] {
        for (int round = 0; round < 4; ++round) {
            for (const std::string& file : files) {
                const long before = ThreadFaults();
                const bool shown = DecodePicturePreview(file).IsOk();
                const long faults = ThreadFaults() - before;
                std::fprintf(stderr, "round %d, %s: %ld faults\n", round, file.c_str(), faults);
                within = within && shown && (round < 2 || faults < most);
            }
        }
    }).join();
    std::exit(within ? 0 : 1);
}

// A chooser's cursor going from photograph to photograph: the bytes of the files are copied
// into memory the preview's thread keeps once a second file of their size came, and a
// progressive JPEG's coefficients lie in memory it keeps, so that later previews take no fresh
// page.
// Each mapping faulted its file's pages in anew (a fault for 16 pages), and coefficients given
// back after every decode were made present again (a fault a page).
TEST(PicturePreviewTest, PhotographsPreviewedOneAfterAnotherTakeNoFreshPages)
{
    if (!HeapCanGrowPresent())
        GTEST_SKIP() << "malloc is not glibc's (a sanitizer's), whose heap the program's start "
                        "sets up and which keeps what a decode let go of";
    const ScratchFolder folder;
    EXPECT_EXIT(PreviewByTurnsAndExit(WritePhotographs(folder), 8), ::testing::ExitedWithCode(0),
                "");
}

/// The resident memory of the process in bytes.
size_t ResidentBytes()
{
    long pages = 0;
    long resident = 0;
    FILE* statm = std::fopen("/proc/self/statm", "r");
    if (statm && std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
        resident = 0;
    if (statm)
        std::fclose(statm);
    return size_t(resident) * size_t(sysconf(_SC_PAGESIZE));
}

/// A chooser's preview thread, whose previews the test waits for.
class WaitedPreviews
{
public:
    WaitedPreviews()
        : m_thread([this](uint64_t request, PreviewPixels&& pixels) {
              const std::lock_guard<std::mutex> guard(m_lock);
              m_ready = {request, pixels.width};
              m_changed.notify_all();
          })
    {}
    /// The width of the preview of `path`; -1 where none came within a minute.
    int Width(const std::string& path)
    {
        const uint64_t request = m_thread.Ask(path);
        std::unique_lock<std::mutex> lock(m_lock);
        const bool came = m_changed.wait_for(lock, std::chrono::minutes(1),
                                             [&] { return m_ready.first == request; });
        return came ? m_ready.second : -1;
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::pair<uint64_t, int> m_ready{0, 0};
    CPreviewThread m_thread;
};

/// With the heap's thresholds as the program's start sets them, opens ten choosers one after
/// the other, each previewing `files`; between two, a thread of the toolkit's starts and
/// stays, as the choosers' own workers do, and takes the heap the preview's thread left.
/// Exits with 0 when every preview showed, what each preview's thread kept was mapped while it
/// ran and at most kMaxKeptBetweenChoosers of it is left once it ended, the resident memory
/// after the first chooser is within 8 MiB of that before it besides what it left, and after
/// each later one within 4 MiB of that after the first.
[[noreturn]] void OpenChoosersAndExit(const std::vector<std::string>& files)
{
    if (!SetStartHeapThresholds())
        std::exit(2);
    const size_t mappedBefore = CKeptMemory::MappedBytes();
    bool within = true;
    size_t afterFirst = 0;
    size_t leftByFirst = 0;
    std::vector<std::unique_ptr<std::thread>> bystanders;
    std::mutex lock;
    std::condition_variable end;
    bool ending = false;
    const size_t before = ResidentBytes();
    std::fprintf(stderr, "before: %.1f MiB resident\n", double(before) / (1 << 20));
    for (int chooser = 0; chooser < 10; ++chooser) {
        {
            WaitedPreviews previews;
            for (const std::string& file : files)
                within = within && previews.Width(file) > 0;
            within = within && CKeptMemory::MappedBytes() > mappedBefore;
        }
        const size_t left = CKeptMemory::MappedBytes() - mappedBefore;
        within = within && left <= kMaxKeptBetweenChoosers;
        if (chooser == 0)
            leftByFirst = left;
        bystanders.push_back(std::make_unique<std::thread>([&] {
            const std::unique_ptr<char[]> work(new char[4096]);
            std::unique_lock<std::mutex> guard(lock);
            end.wait(guard, [&] { return ending; });
        }));
        const size_t resident = ResidentBytes();
        std::fprintf(stderr, "after chooser %d: %.1f MiB resident\n", chooser + 1,
                     double(resident) / (1 << 20));
        if (chooser == 0)
            afterFirst = resident;
        within = within && resident <= afterFirst + (size_t(4) << 20);
    }
    {
        const std::lock_guard<std::mutex> guard(lock);
        ending = true;
    }
    end.notify_all();
    for (const auto& bystander : bystanders)
        bystander->join();
    // Besides what the first chooser left for the next (18 MiB of coefficients, the files'
    // bytes), the decoders' code and tables stay.
    std::exit(within && afterFirst <= before + leftByFirst + (size_t(8) << 20) ? 0 : 1);
}

// What a chooser's preview kept for the next preview (the files' bytes, a progressive JPEG's
// coefficients) went into the heap of its thread, which glibc keeps after the thread ended and
// gives the next thread that asks: each chooser left some 30 MiB behind.
TEST(PicturePreviewTest, TenChoosersInARowKeepNoMoreThanOne)
{
    if (!HeapCanGrowPresent())
        GTEST_SKIP() << "malloc is not glibc's (a sanitizer's), whose heaps of threads this "
                        "measures";
    const ScratchFolder folder;
    EXPECT_EXIT(OpenChoosersAndExit(WritePhotographs(folder)), ::testing::ExitedWithCode(0), "");
}

// A progressive JPEG whose coefficients take most of a preview's memory shows after larger
// files were previewed on the same thread, whose bytes the thread kept: what is kept gives way
// to the decode. The thread's memory stays within the preview's all along.
TEST(PicturePreviewTest, APictureShowsWhateverWasPreviewedBefore)
{
    wxInitAllImageHandlers();
    const ScratchFolder folder;
    // Small pictures in files of 31 MiB: the second one's bytes are kept.
    for (const char* file : {"a.png", "b.png"}) {
        ScratchFolder::write(folder / file,
                             EncodePicture(Filled(8, 8, 255, 0, 255), wxBITMAP_TYPE_PNG));
        ASSERT_EQ(truncate((folder / file).c_str(), off_t(31) << 20), 0);
    }
    // 100 MiB of coefficients.
    ScratchFolder::write(folder / "large.jpg",
                         testing_support::EmptyScansJpeg(4096, 4264, 3, 2, true));
    const struct
    {
        const char* name;
        std::vector<std::string> files;
    } cases[] = {
        {"alone", {"large.jpg"}},
        {"after larger files", {"a.png", "b.png", "large.jpg"}},
        {"files again after it", {"a.png", "b.png", "large.jpg", "b.png", "large.jpg"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each thread takes over what the one before left.
        std::thread([&] {
            for (const std::string& file : c.files) {
                SCOPED_TRACE(file);
                EXPECT_TRUE(DecodePicturePreview(folder / file).IsOk());
                EXPECT_LE(CKeptMemory::MappedBytes(), kMaxPreviewMemory);
            }
        }).join();
        EXPECT_LE(CKeptMemory::MappedBytes(), kMaxKeptBetweenChoosers);
    }
}

/// A decode that the test steps: the file "slow" decodes until it is no longer wanted and the
/// test lets it see so; any other file at once, into pixels as wide as its name is long.
class SteppedDecodes
{
public:
    CPreviewThread::Decode Decode()
    {
        return [this](const std::string& path, const std::function<bool()>& stop) {
            std::unique_lock<std::mutex> lock(m_lock);
            m_started.push_back(path);
            m_changed.notify_all();
            if (path == "slow") {
                // Polled, as the watch polls.
                while (!(m_mayStop && stop()))
                    m_changed.wait_for(lock, std::chrono::milliseconds(1));
                m_mayStop = false;
                ++m_stopped;
                m_changed.notify_all();
            }
            PreviewPixels pixels;
            pixels.width = int(path.size());
            pixels.height = 1;
            pixels.bytes.assign(path.size() * 3, 0);
            return pixels;
        };
    }
    CPreviewThread::Ready Ready()
    {
        return [this](uint64_t request, PreviewPixels&& pixels) {
            const std::lock_guard<std::mutex> guard(m_lock);
            m_ready.push_back({request, pixels.width});
            m_changed.notify_all();
        };
    }
    /// Lets the slow decode see that it is no longer wanted.
    void LetStop()
    {
        const std::lock_guard<std::mutex> guard(m_lock);
        m_mayStop = true;
        m_changed.notify_all();
    }
    /// Whether `done` held within kPatience (a minute); the state is read under the lock.
    bool WaitUntil(const std::function<bool()>& done)
    {
        std::unique_lock<std::mutex> lock(m_lock);
        return m_changed.wait_for(lock, std::chrono::minutes(1), done);
    }

    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<std::string> m_started;
    std::vector<std::pair<uint64_t, int>> m_ready;
    bool m_mayStop = false;
    int m_stopped = 0;
};

TEST(PreviewThreadTest, OnlyTheFileAskedForLastIsDecodedAndHandedOver)
{
    SteppedDecodes decodes;
    CPreviewThread thread(decodes.Ready(), decodes.Decode());
    thread.Ask("slow");
    ASSERT_TRUE(decodes.WaitUntil([&] { return decodes.m_started.size() == 1; }))
        << "the slow decode did not start";
    // The cursor moves on twice while the slow one decodes.
    const uint64_t skipped = thread.Ask("skipped");
    const uint64_t last = thread.Ask("last");
    EXPECT_GT(last, skipped);
    decodes.LetStop();
    ASSERT_TRUE(decodes.WaitUntil([&] { return !decodes.m_ready.empty(); }))
        << "no preview was handed over";
    const std::lock_guard<std::mutex> guard(decodes.m_lock);
    EXPECT_EQ(decodes.m_stopped, 1);
    EXPECT_EQ(decodes.m_started, (std::vector<std::string>{"slow", "last"}));
    EXPECT_EQ(decodes.m_ready, (std::vector<std::pair<uint64_t, int>>{{last, 4}}));
}

TEST(PreviewThreadTest, ADroppedOrEndedDecodeStopsAndHandsNothingOver)
{
    SteppedDecodes decodes;
    {
        CPreviewThread thread(decodes.Ready(), decodes.Decode());
        // The cursor leaves the files.
        thread.Ask("slow");
        ASSERT_TRUE(decodes.WaitUntil([&] { return decodes.m_started.size() == 1; }));
        thread.Drop();
        decodes.LetStop();
        ASSERT_TRUE(decodes.WaitUntil([&] { return decodes.m_stopped == 1; }))
            << "the dropped decode did not stop";
        // The chooser closes while a decode runs.
        thread.Ask("slow");
        ASSERT_TRUE(decodes.WaitUntil([&] { return decodes.m_started.size() == 2; }));
        decodes.LetStop();
    }
    EXPECT_EQ(decodes.m_stopped, 2);
    EXPECT_TRUE(decodes.m_ready.empty());
}

TEST(PreviewThreadTest, ThePreviewsThreadDecodesThroughTheDoorAndThrowsNothing)
{
    wxInitAllImageHandlers();
    const ScratchFolder folder;
    ScratchFolder::write(folder / "small.png",
                         EncodePicture(Filled(8, 8, 255, 0, 255), wxBITMAP_TYPE_PNG));
    ScratchFolder::write(folder / "too-wide.png", testing_support::FlatPng(30001, 10));
    std::mutex lock;
    std::condition_variable changed;
    std::vector<std::pair<uint64_t, int>> ready;
    CPreviewThread thread([&](uint64_t request, PreviewPixels&& pixels) {
        const std::lock_guard<std::mutex> guard(lock);
        ready.push_back({request, pixels.width});
        changed.notify_all();
    });
    const uint64_t decodedHere = PicturesDecodedOnThisThread();
    for (const char* file : {"small.png", "too-wide.png"}) {
        SCOPED_TRACE(file);
        const uint64_t request = thread.Ask(folder / file);
        std::unique_lock<std::mutex> guard(lock);
        ASSERT_TRUE(changed.wait_for(guard, std::chrono::minutes(1), [&] {
            return !ready.empty() && ready.back().first == request;
        })) << "no preview was handed over";
        // The refused picture shows none: the door's refusal on this thread is no error.
        EXPECT_EQ(ready.back().second, std::string(file) == "small.png" ? 128 : 0);
    }
    // Counted where it ran, before its preview was handed over: the small picture on the
    // preview's thread (the refused one never reached its reader), none on the asking one.
    EXPECT_EQ(thread.PicturesDecoded(), 1u);
    EXPECT_EQ(PicturesDecodedOnThisThread(), decodedHere);
}

} // namespace
} // namespace slx
