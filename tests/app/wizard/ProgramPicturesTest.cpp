// The real program under a window manager with pictures that take seconds to decode, driven
// only by X events from outside: one in a design's title (the design page is drawn, the
// picture's decode shows its window once the page is up, Cancel there closes it, and the
// program goes on answering), a fax page in one tile as large as a picture may be, inserted
// from its file and pasted from another program (its window shows while it is read, and Cancel
// there leaves the design as it was), and a large photograph inserted with keys typed ahead of
// its window and pressed in it, and with Escape pressed in it at each step of the insert.
#include "tests/app/wizard/RealProgram.h"

#include "app/core/CSkinManager.h"
#include "app/document/CGraphicDocument.h"
#include "app/document/CGraphicText.h"
#include "tests/app/document/DocumentTestSupport.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <wx/image.h>
#include <wx/richtext/richtextbuffer.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using namespace programtest;

/// The window's size as xdotool gives it ("Geometry: 453x56").
wxSize WindowSize(const std::string& window)
{
    const std::string text = Output("xdotool getwindowgeometry " + window);
    wxSize size;
    const size_t at = text.find("Geometry: ");
    if (at != std::string::npos)
        std::sscanf(text.c_str() + at, "Geometry: %dx%d", &size.x, &size.y);
    return size;
}

/// A status window that the program whose main window is `main` shows, told by its role, not by
/// its size: the window manager may not have sized one just shown; empty when none shows.
std::string StatusWindow(const std::string& main)
{
    const std::vector<std::string> status = StatusWindows(main);
    return status.empty() ? std::string() : status.front();
}

/// The program's status window once one shows, looked for every 20 ms; empty after kPatience.
std::string AwaitStatusWindow(const std::string& main)
{
    std::string status;
    WaitUntil(
        kPatience,
        [&] {
            status = StatusWindow(main);
            return !status.empty();
        },
        20);
    return status;
}

/// Waits until the window manager has placed `status`: its place and size the same in three
/// looks.
void WaitPlaced(const std::string& status)
{
    std::string placed;
    int same = 0;
    WaitUntil(
        5000,
        [&] {
            const std::string now = Output("xdotool getwindowgeometry " + status);
            same = now == placed ? same + 1 : 0;
            placed = now;
            return same >= 2;
        },
        50);
}

/// Presses the status window's Cancel, its last control, at its right.
void PressCancel(const std::string& status)
{
    const wxSize size = WindowSize(status);
    Output("xdotool mousemove --window " + status + " " + std::to_string(size.x - 59) + " "
           + std::to_string(size.y / 2) + " click 1");
}

/// Milliseconds since `start`.
long long MillisecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now()
                                                                 - start)
        .count();
}

/// Writes to `path` a JPEG of 8000 x 6000 pixels of reddish noise, some 40 MB: its decode runs
/// long enough for the status window of an insert, with Cancel, to show. Saved straight into
/// the file: a memory stream grows by copies, which take minutes under the sanitizers.
void WriteNoisePhoto(const std::string& path)
{
    wxImage image(8000, 6000, false);
    unsigned char* pixel = image.GetData();
    uint32_t state = 12345;
    // Red above the middle, green and blue below it: reduced to the screen, still red.
    for (size_t index = 0; index < size_t(8000) * 6000 * 3; ++index) {
        state = state * 1664525 + 1013904223;
        *pixel++ = static_cast<unsigned char>((state >> 25) + (index % 3 == 0 ? 128 : 0));
    }
    image.SetOption(wxIMAGE_OPTION_QUALITY, 95);
    ASSERT_TRUE(image.SaveFile(path, wxBITMAP_TYPE_JPEG)) << "cannot write " << path;
}

/// Whether the screen shows the status window as the program draws it: mostly its light green.
bool ShowsStatusWindow(const wxImage& shot)
{
    if (!shot.IsOk())
        return false;
    int green = 0;
    for (int y = 0; y < shot.GetHeight(); ++y)
        for (int x = 0; x < shot.GetWidth(); ++x)
            green += shot.GetRed(x, y) == 0xf1 && shot.GetGreen(x, y) == 0xfa
                && shot.GetBlue(x, y) == 0xee;
    return green * 2 > shot.GetWidth() * shot.GetHeight();
}

/// Waits, looking as fast as the X server answers, for a status window of the program whose
/// main window is `main` to take the keyboard, and runs `taken` the moment one does: before the
/// program, busy reading, may draw it. Each window that takes the keyboard is stopped at
/// (`taken`) once and let go (`notIt`) when it is another (the chooser going); one that keeps it
/// is looked at again while it does. The window; empty after kPatience.
std::string AwaitStatusWindowsKeyboard(const std::string& main, const std::function<void()>& taken,
                                       const std::function<void()>& notIt)
{
    const unsigned long mainWindow = std::stoul(main);
    const auto start = std::chrono::steady_clock::now();
    unsigned long other = 0;
    while (MillisecondsSince(start) < kPatience) {
        const unsigned long focus = testsupport::TopLevelWindowOf(testsupport::KeyboardFocus());
        if (focus == 0 || focus == mainWindow)
            continue;
        const bool first = focus != other;
        if (first)
            taken();
        if (IsStatusWindow(focus, main)) {
            if (!first)
                taken();
            return std::to_string(focus);
        }
        if (first)
            notIt();
        other = focus;
    }
    return {};
}

/// Another program that saves `versions` (of one size) over the file at `path` by turns, in
/// place: opens it, writes a version a mebibyte at a time with `step` between its writes and
/// closes it, then waits `pause`; until it is destroyed, after a whole version.
class CSaver
{
public:
    CSaver(std::string path, std::vector<std::string> versions, std::chrono::milliseconds step,
           std::chrono::milliseconds pause)
        : m_path(std::move(path)),
          m_versions(std::move(versions)),
          m_step(step),
          m_pause(pause),
          m_thread([this] { run(); })
    {}
    ~CSaver()
    {
        m_stop = true;
        m_thread.join();
    }
    CSaver(const CSaver&) = delete;
    CSaver& operator=(const CSaver&) = delete;

private:
    void run()
    {
        constexpr size_t kPiece = size_t(1) << 20;
        for (size_t turn = 0; !m_stop; ++turn) {
            const std::string& version = m_versions[turn % m_versions.size()];
            const int file = open(m_path.c_str(), O_WRONLY);
            for (size_t at = 0; at < version.size() && file >= 0; at += kPiece) {
                const size_t size = std::min(kPiece, version.size() - at);
                if (pwrite(file, version.data() + at, size, off_t(at)) != ssize_t(size))
                    break;
                std::this_thread::sleep_for(m_step);
            }
            if (file >= 0)
                close(file);
            std::this_thread::sleep_for(m_pause);
        }
    }

    const std::string m_path;
    const std::vector<std::string> m_versions;
    const std::chrono::milliseconds m_step;
    const std::chrono::milliseconds m_pause;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

class ProgramPictures : public RealProgram
{
protected:
    /// The insert was cancelled: its window goes, nothing is inserted (`changed` answers false)
    /// or said, and the program answers the next command (its chooser opens, and is closed).
    void ExpectInsertCancelled(const std::function<bool()>& changed)
    {
        EXPECT_TRUE(WaitUntil(kPatience, [&] { return StatusWindow(window).empty(); }))
            << "the status window stayed";
        Press("ctrl+i");
        EXPECT_FALSE(WaitForWindow("Open image").empty()) << "the program does not answer";
        EXPECT_FALSE(changed()) << "the picture was inserted";
        Output("xdotool key Escape");
        EXPECT_FALSE(IsShown("^Error$"));
        EXPECT_FALSE(IsShown("^Information$"));
    }

    /// A page of 1.5 KB as large as a picture may be, in one fax tile larger than it: read a
    /// band of rows at a time under the watch. Its rows of one colour are black (their zero bits
    /// are), so that it shows where it is put.
    static void WriteFaxPage(const std::string& page)
    {
        ScratchFolder::write(page,
                             slx::testing_support::TiffFile(
                                 10954, 10954, 1, 1, 4, {slx::testing_support::WhiteFaxRows(11264)},
                                 {11264, 11264}, 0, 1));
    }

    WindowManager windowManager;
    ScratchFolder folder;
    const std::string file = folder / "title.slxprj";
};

TEST_F(ProgramPictures, ATitlesPictureThatDecodesLongLetsTheDesignPageAnswer)
{
    ASSERT_TRUE(windowManager.Running()) << "openbox did not start";
    // A title holding an interlaced PNG of the most pixels a picture may have: a text is read
    // where it is first drawn, and the picture decoded at the size the title shows it.
    WriteDvdCaseProject(file, [](slx::CGraphicDocument& design) {
        const std::string png = slx::testing_support::FlatPng(12000, 10000, true);
        wxRichTextImageBlock block;
        auto* data = new unsigned char[png.size()];
        std::memcpy(data, png.data(), png.size());
        block.SetData(data);
        block.SetDataSize(png.size());
        block.SetImageType(wxBITMAP_TYPE_PNG);
        const std::unique_ptr<wxRichTextBuffer> title(
            slx::CSkinManager::GetInstance()->CreateRichTextBuffer());
        title->Clear();
        auto* paragraph = new wxRichTextParagraph(title.get());
        title->AppendChild(paragraph);
        paragraph->AppendChild(new wxRichTextImage(block, paragraph));
        title->UpdateRanges();
        const auto text = slx::CGraphicText::Create();
        text->SetRichTextBuffer(*title);
        text->SetSize(80, 70);
        text->SetTopLeft(160, 40);
        design.AddElement(text);
    });
    ASSERT_NO_FATAL_FAILURE(Start({file}));
    Output("xdotool windowactivate --sync " + window);
    // The mouse kept off the pages, so that no tool tip shows.
    Output("xdotool mousemove --window " + window + " 5 5");
    // Choose Target, Enter Data, the design page: its first paint reads the title.
    wxImage page = ShotAfterChange(window, "title-target", wxImage());
    page = ShotAfterKeys(window, "alt+n", "title-content", page);
    ASSERT_TRUE(page.IsOk());
    Press("alt+n");
    // The decode, put off to after the paint, shows its window with Cancel.
    std::string status;
    ASSERT_TRUE(WaitUntil(kPatience, [&] {
        status = StatusWindow(window);
        return !status.empty();
    })) << "no status window while the title's picture decoded";
    Shot(window, "title-decoding");
    WaitPlaced(status);
    PressCancel(status);
    EXPECT_TRUE(WaitUntil(
        kPatience, [&] { return StatusWindows(window).empty(); }, 50))
        << "Cancel did not close the window";
    // The design page is drawn and answers: Back leads to Enter Data.
    const wxImage design = ShotAfterChange(window, "title-design", wxImage());
    ASSERT_TRUE(design.IsOk());
    EXPECT_TRUE(ShotAfterKeys(window, "alt+b", "title-back", design).IsOk())
        << "the page did not answer after the decode was cancelled";
}

TEST_F(ProgramPictures, AFaxPageInOneLargeTileIsReadUnderItsWindowAndCancelled)
{
    ASSERT_TRUE(windowManager.Running()) << "openbox did not start";
    // The fax page is read under its window, which shows and answers Cancel.
    const std::string page = folder / "page.tif";
    WriteFaxPage(page);
    // The black pixels of a shot: a few of the design's lines, and the page where it shows.
    const auto black = [](const wxImage& shot) {
        int count = 0;
        for (int y = 0; y < shot.GetHeight(); ++y)
            for (int x = 0; x < shot.GetWidth(); ++x)
                count +=
                    std::max({shot.GetRed(x, y), shot.GetGreen(x, y), shot.GetBlue(x, y)}) < 40;
        return count;
    };
    WriteDvdCaseProject(file, [](slx::CGraphicDocument&) {});
    ASSERT_NO_FATAL_FAILURE(Start({file}));
    const wxImage design = WalkToDesignPage("fax");
    ASSERT_TRUE(design.IsOk());
    const struct
    {
        const char* way;
        /// The name of its screenshots.
        const char* shot;
        /// Readies what a user has before the decode starts.
        std::function<void()> ready;
        /// Starts the decode as a user does.
        std::function<void()> start;
    } ways[] = {
        {"inserted from its file", "fax-inserted", [] {}, [&] { InsertPictureFile(page); }},
        {"pasted from another program", "fax-pasted",
         [&] {
             ASSERT_EQ(
                 0,
                 testsupport::Shell("xclip -selection clipboard -t image/tiff -i '" + page + "'"));
         },
         [] { Press("ctrl+v"); }},
    };
    for (const auto& w : ways) {
        SCOPED_TRACE(w.way);
        ASSERT_NO_FATAL_FAILURE(w.ready());
        const wxImage before = ShotAfterChange(window, std::string(w.shot) + "-before", wxImage());
        ASSERT_TRUE(before.IsOk());
        ASSERT_NO_FATAL_FAILURE(w.start());
        const auto started = std::chrono::steady_clock::now();
        const std::string status = AwaitStatusWindow(window);
        ASSERT_FALSE(status.empty()) << "no status window while the page was read";
        const long long shown = MillisecondsSince(started);
        // Inserting reads the file and then fits the page to the design under one window,
        // which stands for both: Cancel in it closes it, and no other window follows.
        WaitPlaced(status);
        const auto pressed = std::chrono::steady_clock::now();
        PressCancel(status);
        // Until the window cancelled goes, or another takes its place.
        std::string next;
        EXPECT_TRUE(WaitUntil(
            kPatience,
            [&] {
                next = StatusWindow(window);
                return next != status;
            },
            20))
            << "Cancel did not close the window";
        // Nor a moment later, as what the work did before the Cancel ends.
        if (next.empty())
            WaitUntil(
                2000, [&] { return !(next = StatusWindow(window)).empty(); }, 20);
        EXPECT_TRUE(next.empty()) << "another status window followed the one cancelled";
        std::cout << "fax page " << w.way << ": status window after " << shown << " ms, closed "
                  << MillisecondsSince(pressed) << " ms after Cancel\n";
        // Cancelled while it was read, the page is not in the design (where it would cover
        // some 10 000 pixels), and nothing is said.
        const wxImage after =
            ShotAfterChange(window, std::string(w.shot) + "-cancelled", wxImage());
        ASSERT_TRUE(after.IsOk());
        EXPECT_LT(black(after), black(before) + 1000) << "the page is in the design";
        EXPECT_FALSE(IsShown("Error"));
        EXPECT_FALSE(IsShown("Information"));
    }
}

// A BMP that another program saves over and over in place, red and blue by turns, while it is
// inserted: it was read a step at a time and went into the design as bands of both. It goes in
// as one of them whole, or is refused in words while the saves go on without a pause (Escape
// at its window while it waits cancels it); once they stop, it goes in whole.
TEST_F(ProgramPictures, ABmpSavedOverWhileItIsInsertedGoesInAsOneVersionOrIsRefused)
{
    ASSERT_TRUE(windowManager.Running()) << "openbox did not start";
    const std::string picture = folder / "picture.bmp";
    for (const auto& [name, colour] :
         {std::pair{"red.bmp", wxColour(255, 0, 0)}, std::pair{"blue.bmp", wxColour(0, 0, 255)}}) {
        // 18 MB, read in some seventy steps.
        wxImage image(3000, 2000, false);
        image.SetRGB(wxRect(0, 0, 3000, 2000), colour.Red(), colour.Green(), colour.Blue());
        ASSERT_TRUE(image.SaveFile(folder / name, wxBITMAP_TYPE_BMP));
    }
    ASSERT_EQ(0, testsupport::Shell("cp '" + folder / "red.bmp" + "' '" + picture + "'"));
    WriteDvdCaseProject(file, [](slx::CGraphicDocument&) {});
    ASSERT_NO_FATAL_FAILURE(Start({file}));
    const wxImage design = WalkToDesignPage("saved-over");
    ASSERT_TRUE(design.IsOk());
    const std::string unchanged = Output("xdotool getwindowname " + window);
    const auto changed = [&] { return Output("xdotool getwindowname " + window) != unchanged; };
    // The pixels of each colour the design shows that the page did not (a theme's are red).
    const auto colours = [&design](const wxImage& shot) {
        std::pair<int, int> found;
        for (int y = 0; y < shot.GetHeight(); ++y)
            for (int x = 0; x < shot.GetWidth(); ++x) {
                const int r = shot.GetRed(x, y), g = shot.GetGreen(x, y), b = shot.GetBlue(x, y);
                if (r == design.GetRed(x, y) && g == design.GetGreen(x, y)
                    && b == design.GetBlue(x, y))
                    continue;
                found.first += r > 200 && g < 60 && b < 60;
                found.second += b > 200 && r < 60 && g < 60;
            }
        return found;
    };
    // Inserts the picture: whether it went in, its colours as the design shows them.
    const auto insert = [&](const std::string& shot) {
        InsertPictureFile(picture);
        EXPECT_TRUE(WaitUntil(kPatience, [&] { return IsShown("^Error$") || changed(); }))
            << "neither inserted nor refused";
        if (IsShown("^Error$")) {
            Shot("root", shot + "-refused");
            EXPECT_TRUE(Answer("^Error$", "Return"));
            EXPECT_FALSE(changed()) << "inserted and refused";
            return std::pair(false, std::pair(0, 0));
        }
        const wxImage inserted = ShotAfterChange(window, shot, design);
        EXPECT_TRUE(inserted.IsOk());
        return std::pair(true, colours(inserted));
    };

    // Saved a mebibyte each 10 ms, on and on, and with half a second between versions.
    const std::vector<std::string> versions = {testsupport::ReadFile(folder / "blue.bmp"),
                                               testsupport::ReadFile(folder / "red.bmp")};
    int insertedWhileSaved = 0;
    for (const int pause : {0, 500}) {
        SCOPED_TRACE(pause);
        const CSaver saver(picture, versions, std::chrono::milliseconds(10),
                           std::chrono::milliseconds(pause));
        // Three times: a read that ran ahead of the saves or behind them all along read one
        // version.
        for (int time = 1; time <= 3; ++time) {
            SCOPED_TRACE(time);
            const auto [inserted, seen] =
                insert("saved-over-" + std::to_string(pause) + "-" + std::to_string(time));
            std::cout << "saved with pauses of " << pause
                      << " ms: " << (inserted ? "inserted" : "refused") << ", " << seen.first
                      << " red and " << seen.second << " blue pixels\n";
            EXPECT_TRUE(seen.first < 100 || seen.second < 100) << "bands of both versions";
            if (inserted) {
                ++insertedWhileSaved;
                Press("ctrl+z");
                ASSERT_TRUE(WaitUntil(kPatience, [&] { return !changed(); }))
                    << "Undo took nothing back";
            }
        }
        if (pause == 0) {
            // Escape at the window of an insert that waits for the file to hold still: nothing
            // is inserted or said.
            InsertPictureFile(picture);
            const std::string status = AwaitStatusWindow(window);
            EXPECT_FALSE(status.empty()) << "no status window while the file was waited for";
            if (!status.empty()) {
                WaitPlaced(status);
                Press("Escape");
                ExpectInsertCancelled(changed);
            }
        }
    }
    std::cout << insertedWhileSaved << " of 6 inserted while saved\n";
    const std::string holds = testsupport::ReadFile(picture);
    const bool red = holds == testsupport::ReadFile(folder / "red.bmp");
    ASSERT_TRUE(red || holds == testsupport::ReadFile(folder / "blue.bmp"));
    const auto [inserted, after] = insert("saved-over-after");
    EXPECT_TRUE(inserted) << "refused once the saves stopped";
    EXPECT_GT(red ? after.first : after.second, 2000) << "not the version the file holds";
    EXPECT_LT(red ? after.second : after.first, 100) << "bands of both versions";
}

/// A parameterised case's name in the test's name: its `name`.
template <typename Case>
std::string CaseName(const testing::TestParamInfo<Case>& info)
{
    return info.param.name;
}

/// Keys the user presses while an inserted picture is read, and what becomes of the picture.
struct KeysWhileReading
{
    const char* name;
    /// Typed, 250 ms a key, while the status window has the keyboard but is not drawn yet, the
    /// program too busy to draw it: typed on by a user who does not see it. Empty for none.
    const char* typedAhead;
    /// Pressed once the status window shows; empty for none.
    const char* pressedOnceShown;
    /// Whether the picture goes into the design.
    bool inserted;
};

void PrintTo(const KeysWhileReading& keys, std::ostream* out)
{
    *out << keys.name;
}

class ProgramKeysWhileReading : public ProgramPictures,
                                public testing::WithParamInterface<KeysWhileReading>
{};

// The status window of an insert takes the keyboard with its Cancel focused. The window system
// hands it the keys as soon as it is on the screen, drawn or not: only those pressed once the
// user sees it act on it.
TEST_P(ProgramKeysWhileReading, OnlyKeysPressedOnceTheUserSeesTheStatusWindowAct)
{
    const KeysWhileReading& keys = GetParam();
    const std::string name = std::string("reading-") + keys.name;
    ASSERT_TRUE(windowManager.Running()) << "openbox did not start";
    const std::string photo = folder / "panorama.jpg";
    ASSERT_NO_FATAL_FAILURE(WriteNoisePhoto(photo));
    WriteDvdCaseProject(file, [](slx::CGraphicDocument&) {});
    ASSERT_NO_FATAL_FAILURE(Start({file}));
    const wxImage design = WalkToDesignPage(name);
    ASSERT_TRUE(design.IsOk());
    const std::string unchanged = Output("xdotool getwindowname " + window);
    const auto changed = [&] { return Output("xdotool getwindowname " + window) != unchanged; };
    // The program may draw the window before the test stops it: the keys typed then would come
    // once the user saw it. The insert is undone, and tried again.
    const bool ahead = *keys.typedAhead != '\0';
    std::string status;
    for (int attempt = 1; ahead; ++attempt) {
        ASSERT_LE(attempt, 3) << "the program drew its status window each time before the test "
                                 "could stop it";
        // Return on the chooser's Open.
        ASSERT_NO_FATAL_FAILURE(InsertPictureFile(photo));
        status = AwaitStatusWindowsKeyboard(
            window, [&] { program->Stop(); }, [&] { program->Continue(); });
        ASSERT_FALSE(status.empty()) << "no status window took the keyboard";
        if (!ShowsStatusWindow(Shot(status, name + "-unseen")))
            break;
        program->Continue();
        ASSERT_TRUE(WaitUntil(kPatience, changed)) << "the picture was not inserted";
        Press("ctrl+z");
        ASSERT_TRUE(WaitUntil(kPatience, [&] { return !changed(); })) << "Undo took nothing back";
    }
    if (ahead) {
        Output(std::string("xdotool key --delay 250 ") + keys.typedAhead);
        program->Continue();
    } else {
        ASSERT_NO_FATAL_FAILURE(InsertPictureFile(photo));
        ASSERT_TRUE(WaitUntil(
            kPatience,
            [&] {
                status = StatusWindow(window);
                return !status.empty() && ShowsStatusWindow(Grab(status));
            },
            20))
            << "no status window while the picture was read";
        Shot(status, name + "-shown");
        Press(keys.pressedOnceShown);
    }
    if (keys.inserted) {
        EXPECT_TRUE(WaitUntil(kPatience, changed)) << "the picture was not inserted";
        const wxImage after = ShotAfterChange(window, name + "-after", design);
        EXPECT_GT(CountColoured(after), CountColoured(design) + 2000)
            << "the design shows no picture";
        EXPECT_FALSE(IsShown("^Error$"));
        EXPECT_FALSE(IsShown("^Information$"));
    } else {
        // A key typed while the window shows is the window's.
        ExpectInsertCancelled(changed);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ProgramKeysWhileReading,
    testing::Values(
        // Return pressed twice on the chooser's Open: the second comes to the status window.
        KeysWhileReading{"DoubleReturnOnOpen", "Return", "", true},
        // Words typed on after the choice, Return last.
        KeysWhileReading{"TypingOnThroughTheWindow", "a space b space c space Return", "", true},
        // Cancelled as the user sees the window.
        KeysWhileReading{"EscapeInTheShownWindow", "", "Escape", false},
        KeysWhileReading{"SpaceOnItsCancel", "", "space", false}),
    CaseName<KeysWhileReading>);

/// Where in an insert the user presses Escape at its window.
struct EscapeStep
{
    const char* name;
    /// How far the insert's work got, as a share of the processor time a whole insert takes
    /// past the moment its window first showed; 0 for that moment.
    double share;
};

void PrintTo(const EscapeStep& step, std::ostream* out)
{
    *out << step.name;
}

class ProgramEscapeWhileInserting : public ProgramPictures,
                                    public testing::WithParamInterface<EscapeStep>
{
protected:
    /// Ctrl+I with the photograph's path typed into the chooser and the program done with the
    /// typing; the chooser, whose Return is the caller's.
    std::string ChooserReady(const std::string& photo)
    {
        Output("xdotool windowactivate --sync " + window);
        Press("ctrl+i");
        const std::string chooser = WaitForWindow("Open image");
        EXPECT_FALSE(chooser.empty()) << "no file dialog";
        Output("xdotool windowfocus --sync " + chooser + " key --clearmodifiers ctrl+l ctrl+a");
        Output("xdotool type --delay 5 '" + photo + "'");
        EXPECT_TRUE(AwaitIdle(program->Pid())) << "the program stayed busy";
        return chooser;
    }
    /// The status window once it shows as the program draws it; empty after kPatience.
    std::string ShownStatusWindow()
    {
        std::string status;
        WaitUntil(
            kPatience,
            [&] {
                status = StatusWindow(window);
                return !status.empty() && ShowsStatusWindow(Grab(status));
            },
            10);
        return status;
    }
};

// The insert of a photograph larger than a design takes reads it and then fits it, under one
// status window that stands for both: Escape at that window, at whichever step the work is
// (the program held there by the test, which measures the work by its processor time), stops
// the whole insert, and nothing is inserted.
TEST_P(ProgramEscapeWhileInserting, EscapeAtTheWindowCancelsTheWholeInsert)
{
    const EscapeStep& step = GetParam();
    ASSERT_TRUE(windowManager.Running()) << "openbox did not start";
    const std::string photo = folder / "panorama.jpg";
    ASSERT_NO_FATAL_FAILURE(WriteNoisePhoto(photo));
    WriteDvdCaseProject(file, [](slx::CGraphicDocument&) {});
    ASSERT_NO_FATAL_FAILURE(Start({file}));
    ASSERT_TRUE(WalkToDesignPage(std::string("escape-") + step.name).IsOk());
    const std::string unchanged = Output("xdotool getwindowname " + window);
    const auto changed = [&] { return Output("xdotool getwindowname " + window) != unchanged; };
    const pid_t pid = program->Pid();

    // The whole insert once, measured: the processor time until its window showed and until
    // it went.
    std::string chooser = ChooserReady(photo);
    long long start = MainThreadRunTime(pid);
    Output("xdotool windowfocus --sync " + chooser + " key Return");
    std::string status = ShownStatusWindow();
    ASSERT_FALSE(status.empty()) << "no status window while the photograph was read";
    const long long shown = MainThreadRunTime(pid) - start;
    // Taken off the screen as the work ends.
    const unsigned long statusId = std::stoul(status);
    ASSERT_TRUE(WaitUntil(
        kPatience, [&] { return !testsupport::IsWindowViewable(statusId); }, 1))
        << "the status window stayed";
    const long long whole = MainThreadRunTime(pid) - start;
    ASSERT_TRUE(WaitUntil(kPatience, changed)) << "the picture was not inserted";
    std::cout << "insert: window after " << shown / 1000000 << " ms of processor time, gone after "
              << whole / 1000000 << " ms\n";
    Press("ctrl+z");
    ASSERT_TRUE(WaitUntil(kPatience, [&] { return !changed(); })) << "Undo took nothing back";

    // Again, stopped at the step, Escape pressed at the window shown then. The processor time
    // of a work varies from run to run on a busy machine by a third, and the first insert costs
    // most: where it ended before the point, the insert is undone, the whole taken as long as
    // that run's and the point set a little earlier.
    long long end = whole;
    for (int attempt = 0;; ++attempt) {
        ASSERT_LE(attempt, 5) << "the insert ended each time before the point";
        const double share = std::max(0.0, step.share - 0.05 * attempt);
        const long long at =
            shown + static_cast<long long>(share * double(std::max(end, shown) - shown));
        chooser = ChooserReady(photo);
        start = MainThreadRunTime(pid);
        Output("xdotool windowfocus --sync " + chooser + " key Return");
        // The point, or the end of the work (its window gone).
        const std::string shownNow = ShownStatusWindow();
        ASSERT_FALSE(shownNow.empty()) << "no status window while the photograph was read";
        WaitUntil(
            kPatience,
            [&] {
                return MainThreadRunTime(pid) - start >= at
                    || !testsupport::IsWindowViewable(std::stoul(shownNow));
            },
            2);
        program->Stop();
        status = StatusWindow(window);
        if (!status.empty())
            break;
        end = std::min(end, MainThreadRunTime(pid) - start);
        std::cout << "no status window at " << end / 1000000 << " ms of processor time\n";
        program->Continue();
        ASSERT_TRUE(WaitUntil(kPatience, changed)) << "the picture was not inserted";
        Press("ctrl+z");
        ASSERT_TRUE(WaitUntil(kPatience, [&] { return !changed(); })) << "Undo took nothing back";
    }
    ASSERT_TRUE(ShowsStatusWindow(Shot(status, std::string("escape-") + step.name)))
        << "the status window is not drawn";
    ASSERT_EQ(Output("xdotool getwindowfocus"), status)
        << "the status window does not have the keyboard";
    Press("Escape");
    program->Continue();
    ExpectInsertCancelled(changed);
}

INSTANTIATE_TEST_SUITE_P(Steps, ProgramEscapeWhileInserting,
                         testing::Values(
                             // As the window first shows, while the photograph is read.
                             EscapeStep{"AsItShows", 0},
                             // Half way through the rest, about where the fit takes over.
                             EscapeStep{"Midway", 0.5},
                             // In the fit's scaling and encoding, the last step.
                             EscapeStep{"InTheLastStep", 0.85}),
                         CaseName<EscapeStep>);

// The last moment of the insert's window: Escape pressed while the program, at the end of its
// work, handles nothing, the window still on the screen.
INSTANTIATE_TEST_SUITE_P(End, ProgramEscapeWhileInserting,
                         testing::Values(EscapeStep{"AsTheWorkEnds", 1.0}), CaseName<EscapeStep>);

/// How the user starts a work under a status window.
struct WindowedWork
{
    const char* name;
    /// Whether the picture is pasted from another program; else inserted from its file.
    bool pasted;
};

void PrintTo(const WindowedWork& work, std::ostream* out)
{
    *out << work.name;
}

/// Stops the process `pid` while it lives.
class Stopped
{
public:
    explicit Stopped(pid_t pid) : m_pid(pid) { kill(m_pid, SIGSTOP); }
    ~Stopped() { kill(m_pid, SIGCONT); }
    Stopped(const Stopped&) = delete;
    Stopped& operator=(const Stopped&) = delete;

private:
    const pid_t m_pid;
};

class ProgramWorkUnderAWindow : public ProgramPictures,
                                public testing::WithParamInterface<WindowedWork>
{};

// A fax page read under its status window, inserted or pasted. A key typed the moment the
// window went is the design's: Ctrl+Z takes the picture back. Escape pressed at the window as
// the work ends, the program handling nothing meanwhile, cancels the whole work: nothing goes
// in, and no other window follows.
TEST_P(ProgramWorkUnderAWindow, KeysAsTheWindowGoesCountForTheWindowOrTheDesign)
{
    const WindowedWork& work = GetParam();
    ASSERT_TRUE(windowManager.Running()) << "openbox did not start";
    const std::string page = folder / "page.tif";
    WriteFaxPage(page);
    WriteDvdCaseProject(file, [](slx::CGraphicDocument&) {});
    ASSERT_NO_FATAL_FAILURE(Start({file}));
    ASSERT_TRUE(WalkToDesignPage(std::string("end-") + work.name).IsOk());
    if (work.pasted) {
        ASSERT_EQ(0,
                  testsupport::Shell("xclip -selection clipboard -t image/tiff -i '" + page + "'"));
    }
    const std::string unchanged = Output("xdotool getwindowname " + window);
    const auto changed = [&] { return Output("xdotool getwindowname " + window) != unchanged; };
    const pid_t pid = program->Pid();
    const auto start = [&] {
        if (work.pasted)
            Press("ctrl+v");
        else
            ASSERT_NO_FATAL_FAILURE(InsertPictureFile(page));
    };

    // Ctrl+Z as soon as the window is off the screen, while the window manager, busy, has
    // picked no window for the keyboard; the processor time the work took once its window
    // showed.
    long long whole = 0;
    int lost = 0;
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        ASSERT_NO_FATAL_FAILURE(start());
        const std::string status = AwaitStatusWindow(window);
        ASSERT_FALSE(status.empty()) << "no status window while the page was read";
        const long long shown = MainThreadRunTime(pid);
        const unsigned long id = std::stoul(status);
        bool went = false;
        long long cost = 0;
        {
            const Stopped busy(windowManager.Pid());
            went = WaitUntil(
                kPatience, [&] { return !testsupport::IsWindowViewable(id); }, 1);
            cost = MainThreadRunTime(pid) - shown;
            Press("ctrl+z");
            Pause(200);
        }
        ASSERT_TRUE(went) << "the status window stayed";
        whole = round == 0 ? cost : std::min(whole, cost);
        if (!WaitUntil(kPatience, [&] { return !changed(); })) {
            ++lost;
            ASSERT_TRUE(WaitUntil(kPatience, changed)) << "the page was not put in";
            Output("xdotool windowactivate --sync " + window);
            Press("ctrl+z");
            ASSERT_TRUE(WaitUntil(kPatience, [&] { return !changed(); }))
                << "Undo took nothing back";
        }
    }
    EXPECT_EQ(lost, 0) << "Ctrl+Z typed as the window went was lost";

    // Stopped as the work ends, where its window still shows: the later the better. Where the
    // work ended first, the point is set a little earlier.
    std::string shown;
    for (int attempt = 0;; ++attempt) {
        ASSERT_LE(attempt, 8) << "the work ended each time before the point";
        ASSERT_NO_FATAL_FAILURE(start());
        shown = AwaitStatusWindow(window);
        ASSERT_FALSE(shown.empty()) << "no status window while the page was read";
        const long long at =
            MainThreadRunTime(pid) + static_cast<long long>(double(whole) * (1.0 - 0.05 * attempt));
        const unsigned long id = std::stoul(shown);
        WaitUntil(
            kPatience,
            [&] { return MainThreadRunTime(pid) >= at || !testsupport::IsWindowViewable(id); }, 1);
        program->Stop();
        if (testsupport::IsWindowViewable(id)) {
            EXPECT_EQ(Output("xdotool getwindowfocus"), shown)
                << "the status window does not have the keyboard";
            Press("Escape");
            program->Continue();
            break;
        }
        program->Continue();
        ASSERT_TRUE(WaitUntil(kPatience, changed)) << "the page was not put in";
        Press("ctrl+z");
        ASSERT_TRUE(WaitUntil(kPatience, [&] { return !changed(); })) << "Undo took nothing back";
    }
    std::string next;
    EXPECT_TRUE(WaitUntil(
        kPatience,
        [&] {
            if (const std::string now = StatusWindow(window); !now.empty() && now != shown)
                next = now;
            return !next.empty() || OtherWindows(window).empty();
        },
        20))
        << "the status window stayed";
    EXPECT_TRUE(next.empty()) << "another status window followed the one cancelled";
    ExpectInsertCancelled(changed);
}

INSTANTIATE_TEST_SUITE_P(Ways, ProgramWorkUnderAWindow,
                         testing::Values(WindowedWork{"Inserted", false},
                                         WindowedWork{"Pasted", true}),
                         CaseName<WindowedWork>);

} // namespace
