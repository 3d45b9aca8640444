// The real program as a user meets it: its own binary with its staged resources started on
// the test's display, found there by its window's name and driven only by X events from
// outside (xdotool), with screenshots of its window. Waits poll for their condition, for as
// long as a loaded machine may need (testsupport::kPatience).
#pragma once

#include "tests/app/support/WxTestSupport.h"

#include "app/core/CSkinManager.h"
#include "app/core/Enumerations.h"
#include "app/document/CDocument.h"
#include "app/document/CDocumentFormat.h"
#include "app/document/CGraphicDocument.h"
#include "app/document/CGraphicImage.h"
#include "app/document/CGraphicText.h"
#include "app/document/CItem.h"
#include "app/document/CProject.h"
#include "app/document/CSheetItemFormat.h"
#include "app/document/pictures/KeptPicture.h"

#include <gtest/gtest.h>

#include <wx/image.h>
#include <wx/mstream.h>
#include <wx/richtext/richtextbuffer.h>
#include <wx/utils.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

extern char** environ;

namespace programtest {

/// What the command printed, without the last line break.
inline std::string Output(const std::string& command)
{
    std::string text;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe))
            text += buffer;
        pclose(pipe);
    }
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}

/// How long a wait for what must come polls, in milliseconds.
inline constexpr int kPatience = testsupport::kPatience;

inline void Pause(int milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

/// Polls `done` every `interval` ms for up to `milliseconds`; whether it answered true.
inline bool WaitUntil(int milliseconds, const std::function<bool()>& done, int interval = 100)
{
    for (int waited = 0;; waited += interval) {
        if (done())
            return true;
        if (waited >= milliseconds)
            return false;
        Pause(interval);
    }
}

/// A process started at construction with `arguments`, killed at the end when still running.
class Process
{
public:
    /// What the process prints goes to `output` ("/dev/null" for nowhere) when it is given.
    explicit Process(const std::vector<std::string>& arguments, const std::string& output = {})
    {
        std::vector<char*> argv;
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        if (!output.empty()) {
            posix_spawn_file_actions_addopen(&actions, 1, output.c_str(),
                                             O_WRONLY | O_CREAT | O_TRUNC, 0600);
            posix_spawn_file_actions_adddup2(&actions, 1, 2);
        }
        m_started = posix_spawnp(&m_pid, argv[0], &actions, nullptr, argv.data(), environ) == 0;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Process()
    {
        if (m_started && !m_ended) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
    }
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    bool Started() const { return m_started; }
    pid_t Pid() const { return m_pid; }
    /// Keeps the process from running until Continue, as a loaded machine may: what is sent
    /// to it meanwhile waits for it.
    void Stop() { kill(m_pid, SIGSTOP); }
    void Continue() { kill(m_pid, SIGCONT); }
    /// The exit status once the process ended within `milliseconds`, else -1.
    int WaitForExit(int milliseconds)
    {
        int result = -1;
        WaitUntil(milliseconds, [&] {
            int status = 0;
            if (waitpid(m_pid, &status, WNOHANG) != m_pid)
                return false;
            m_ended = true;
            result = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            return true;
        });
        return result;
    }

private:
    pid_t m_pid = 0;
    bool m_started = false;
    bool m_ended = false;
};

/// The processor time the main thread of the process `pid` has run, in nanoseconds; -1 when it
/// cannot be read. A measure of how far its work got that a loaded machine does not stretch.
inline long long MainThreadRunTime(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid)
                       + "/schedstat");
    long long nanoseconds = -1;
    stat >> nanoseconds;
    return stat ? nanoseconds : -1;
}

/// Waits until the process `pid` has handled what it was sent: its main thread ran no more than
/// 3 ms in each of three looks 100 ms apart (a file chooser's timers take about one). False
/// after kPatience.
inline bool AwaitIdle(pid_t pid)
{
    long long last = MainThreadRunTime(pid);
    int quiet = 0;
    return WaitUntil(kPatience, [&] {
        const long long now = MainThreadRunTime(pid);
        quiet = now >= 0 && now - last <= 3'000'000 ? quiet + 1 : 0;
        last = now;
        return quiet >= 3;
    });
}

/// The visible windows named `name`, first the one xdotool lists first. xdotool ends on an
/// X error when a window goes away while it looks at it (a closing splash or note): such a
/// search is run again, so that an empty answer means that no such window is shown.
inline std::vector<std::string> FindWindows(const std::string& name)
{
    for (int attempt = 0;; ++attempt) {
        const std::string text =
            Output("xdotool search --onlyvisible --name '" + name + "' 2>&1; echo \"end $?\"");
        std::vector<std::string> lines;
        size_t start = 0;
        for (size_t end = text.find('\n'); start <= text.size();
             start = end + 1, end = text.find('\n', start)) {
            lines.push_back(text.substr(start, end == std::string::npos ? end : end - start));
            if (end == std::string::npos)
                break;
        }
        // The last line is "end <status>": 0 found, 1 none found, anything else failed.
        const std::string status = lines.empty() ? std::string() : lines.back();
        lines.pop_back();
        const bool numbers = std::all_of(lines.begin(), lines.end(), [](const std::string& line) {
            return !line.empty() && line.find_first_not_of("0123456789") == std::string::npos;
        });
        if ((status == "end 0" && numbers && !lines.empty())
            || (status == "end 1" && lines.empty()))
            return lines;
        if (attempt >= 20)
            return {};
        Pause(50);
    }
}

/// The first window named `name` shown within `milliseconds`; empty when none.
inline std::string WaitForWindow(const std::string& name, int milliseconds = kPatience)
{
    std::string window;
    WaitUntil(milliseconds, [&] {
        const std::vector<std::string> found = FindWindows(name);
        if (!found.empty())
            window = found.front();
        return !found.empty();
    });
    return window;
}

inline bool IsShown(const std::string& name)
{
    return !FindWindows(name).empty();
}

/// The process that shows the window `window` (its _NET_WM_PID); 0 when the window is gone.
inline long OwnerOf(const std::string& window)
{
    return static_cast<long>(testsupport::WindowNumber(std::stoul(window), "_NET_WM_PID"));
}

/// The shown windows of the process that shows `window`, as xdotool numbers them.
inline std::vector<std::string> WindowsOfOwner(const std::string& window)
{
    const long owner = OwnerOf(window);
    std::vector<std::string> shown;
    if (owner > 0) {
        for (const unsigned long found : testsupport::ShownWindowsOf(owner))
            shown.push_back(std::to_string(found));
    }
    return shown;
}

/// The program's shown windows other than its main window `main`, its popups included.
inline std::vector<std::string> OtherWindows(const std::string& main)
{
    std::vector<std::string> others = WindowsOfOwner(main);
    others.erase(std::remove(others.begin(), others.end(), main), others.end());
    return others;
}

/// The shown windows of the program that stand over its window `owner` (transient for it): its
/// dialogs, lists and tool tips.
inline std::vector<std::string> WindowsOver(const std::string& owner)
{
    std::vector<std::string> over = WindowsOfOwner(owner);
    const unsigned long ownerWindow = std::stoul(owner);
    over.erase(std::remove_if(over.begin(), over.end(),
                              [ownerWindow](const std::string& other) {
                                  return testsupport::WindowNumber(std::stoul(other),
                                                                   "WM_TRANSIENT_FOR")
                                      != ownerWindow;
                              }),
               over.end());
    return over;
}

/// The role (WM_WINDOW_ROLE) of the program's status windows, which have no title.
inline constexpr const char* kStatusRole = "status";

/// Whether the X window `window` is a status window of the program whose main window is
/// `main`: its role says so, and the program shows it. Both hold from before it is first shown.
inline bool IsStatusWindow(unsigned long window, const std::string& main)
{
    return testsupport::WindowText(window, "WM_WINDOW_ROLE") == kStatusRole
        && static_cast<long>(testsupport::WindowNumber(window, "_NET_WM_PID")) == OwnerOf(main);
}

/// The status windows that the program whose main window is `main` shows now.
inline std::vector<std::string> StatusWindows(const std::string& main)
{
    std::vector<std::string> status;
    for (const std::string& other : OtherWindows(main))
        if (testsupport::WindowText(std::stoul(other), "WM_WINDOW_ROLE") == kStatusRole)
            status.push_back(other);
    return status;
}

/// Keys pressed as a user does, on the focused window.
inline void Press(const std::string& keys)
{
    Output("xdotool key --clearmodifiers " + keys);
}

/// Answers the window named `title` (a note or a question) with `key`; false when it did not
/// show, or did not go, within kPatience.
inline bool Answer(const std::string& title, const std::string& key)
{
    const std::string dialog = WaitForWindow(title);
    if (dialog.empty())
        return false;
    Output("xdotool windowfocus --sync " + dialog + " key " + key);
    return WaitUntil(
        kPatience, [&] { return !IsShown(title); }, 300);
}

inline bool IsPureWhite(const wxImage& image, int x, int y)
{
    return image.GetRed(x, y) == 255 && image.GetGreen(x, y) == 255 && image.GetBlue(x, y) == 255;
}

/// Pure magenta, which nothing of the program itself shows: the colour of what a test must
/// find on the screen.
inline bool IsMagenta(const wxImage& image, int x, int y)
{
    return image.GetRed(x, y) > 180 && image.GetBlue(x, y) > 180 && image.GetGreen(x, y) < 90;
}

/// The blue of a ticked check box.
inline bool IsTickBlue(const wxImage& image, int x, int y)
{
    return image.GetBlue(x, y) > 200 && image.GetRed(x, y) < 90 && image.GetGreen(x, y) > 100
        && image.GetGreen(x, y) < 170;
}

inline int CountPureWhite(const wxImage& image)
{
    int count = 0;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            count += IsPureWhite(image, x, y) ? 1 : 0;
    return count;
}

/// Pixels of a design in colour: their channels lie far apart. The program's own greys and
/// the empty white sheet are neutral.
inline int CountColoured(const wxImage& image)
{
    int count = 0;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x) {
            const int red = image.GetRed(x, y);
            const int green = image.GetGreen(x, y);
            const int blue = image.GetBlue(x, y);
            count += std::max({red, green, blue}) - std::min({red, green, blue}) >= 24;
        }
    return count;
}

/// The bounds of the pixels of `image` for which `matches` (image, x, y) holds; empty when
/// none does.
inline wxRect PixelBounds(const wxImage& image,
                          const std::function<bool(const wxImage&, int, int)>& matches)
{
    wxRect bounds;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            if (matches(image, x, y))
                bounds = bounds.IsEmpty() ? wxRect(x, y, 1, 1) : bounds.Union(wxRect(x, y, 1, 1));
    return bounds;
}

/// What the screen shows of the window (xdotool's number, or "root" for the whole screen) now;
/// invalid when it is not shown.
inline wxImage Grab(const std::string& window)
{
    return testsupport::CaptureScreen(window == "root" ? 0 : std::stoul(window));
}

/// Saves `image`, when it is valid, as `name`.png beside the test's other screenshots.
inline void Keep(const wxImage& image, const std::string& name)
{
    // Appended piece by piece: GCC 12 warns falsely (-Warray-bounds) on a chain of + here.
    std::string file = SCREENSHOT_DIR "/";
    file += name;
    file += ".png";
    if (image.IsOk())
        image.SaveFile(wxString::FromUTF8(file), wxBITMAP_TYPE_PNG);
}

/// A screenshot of the window saved as `name`.png.
inline wxImage Shot(const std::string& window, const std::string& name)
{
    const wxImage shot = Grab(window);
    Keep(shot, name);
    return shot;
}

/// The window's picture once it differs from `before` and has settled (four equal pictures in
/// a row, 1.2 s), saved as `name`.png, or an invalid image after kPatience, the last picture
/// seen saved. With an invalid `before`, the first settled picture. With `ready`, a settled
/// picture counts only while it holds (a status window, which settles as well, is gone). What
/// a page draws later than that is waited for with ShotWhen.
inline wxImage ShotAfterChange(const std::string& window, const std::string& name,
                               const wxImage& before, const std::function<bool()>& ready = {})
{
    wxImage last;
    wxImage settled;
    int unchanged = 0;
    WaitUntil(
        kPatience,
        [&] {
            wxImage shot = Grab(window);
            unchanged = last.IsOk() && shot.IsOk() && testsupport::SamePixels(shot, last)
                ? unchanged + 1
                : 0;
            last = shot;
            if (unchanged >= 3 && !testsupport::SamePixels(shot, before) && (!ready || ready()))
                settled = shot;
            return settled.IsOk();
        },
        400);
    Keep(last, name);
    return settled;
}

/// The menu bar of a picture of the main window (its top rows): each page has menus of its own.
inline wxImage MenuBarOf(const wxImage& shot)
{
    return shot.IsOk() ? shot.GetSubImage(wxRect(0, 0, shot.GetWidth(), 20)) : wxImage();
}

/// Presses `keys` and waits until the main window shows a menu bar other than `menus` (a
/// MenuBarOf picture), the same in two pictures in a row (past what GTK shows of the menus'
/// keys while Alt is down), looking every `interval` ms; that menu bar, or an invalid picture
/// after kPatience.
inline wxImage PressToOtherMenus(const std::string& window, const std::string& keys,
                                 const wxImage& menus, int interval = 200)
{
    Press(keys);
    wxImage last;
    wxImage other;
    WaitUntil(
        kPatience,
        [&] {
            const wxImage now = MenuBarOf(Grab(window));
            if (now.IsOk() && !testsupport::SamePixels(now, menus)
                && testsupport::SamePixels(now, last))
                other = now;
            last = now;
            return other.IsOk();
        },
        interval);
    return other;
}

/// The main window's picture once `keys` led to a page with other menus and the window has
/// settled (ShotAfterChange), saved as `name`.png; invalid after kPatience. The menus tell the
/// page: a button pressed by its key shows pressed for a while before GTK clicks it, and the
/// page it leaves may look settled meanwhile. The new menu bar is taken once it is the same
/// in two pictures in a row, past what GTK shows of the menus' keys while Alt is down.
inline wxImage ShotOfPage(const std::string& window, const std::string& keys,
                          const std::string& name, const wxImage& before)
{
    if (!PressToOtherMenus(window, keys, MenuBarOf(before)).IsOk()) {
        Keep(Grab(window), name);
        return wxImage();
    }
    return ShotAfterChange(window, name, before);
}

/// The window's picture once `shows` holds for it (what a page draws after it came), saved as
/// `name`.png; invalid after kPatience, the last picture seen saved.
inline wxImage ShotWhen(const std::string& window, const std::string& name,
                        const std::function<bool(const wxImage&)>& shows)
{
    wxImage last;
    const bool shown = WaitUntil(
        kPatience,
        [&] {
            last = Grab(window);
            return last.IsOk() && shows(last);
        },
        200);
    Keep(last, name);
    return shown ? last : wxImage();
}

/// Whether the picture shows a magenta area at least `width` pixels wide.
inline bool ShowsMagenta(const wxImage& image, int width = 21)
{
    return PixelBounds(image, IsMagenta).width >= width;
}

/// The window's picture once `keys` changed it, saved as `name`.png; invalid when it did not.
inline wxImage ShotAfterKeys(const std::string& window, const std::string& keys,
                             const std::string& name, const wxImage& before)
{
    Press(keys);
    return ShotAfterChange(window, name, before);
}

/// Opens `path` in the shown file chooser `dialog`, titled `title` (a pattern for FindWindows),
/// through its location field: Ctrl+L, the path, Return; true once the chooser went. A chooser
/// that is still reading the path's folder when the Return comes may keep it for its completion
/// and stay open with the path (a slow program: under the sanitizers): Return is pressed again
/// then, as a user would, once the chooser stayed for a few seconds.
inline bool OpenInChooser(const std::string& dialog, const std::string& title,
                          const std::string& path)
{
    Output("xdotool windowfocus --sync " + dialog + " key --clearmodifiers ctrl+l");
    Output("xdotool type --delay 5 '" + path + "'");
    const auto gone = [&title] { return !IsShown(title); };
    for (int pressed = 1; pressed <= 3; ++pressed) {
        Output("xdotool windowfocus --sync " + dialog + " key Return");
        if (WaitUntil(pressed < 3 ? 10000 : kPatience, gone, 20))
            return true;
        Shot("root", "chooser-stayed-" + std::to_string(pressed));
    }
    return false;
}

/// Insert > Image (Ctrl+I) with the picture file `path` typed into its file dialog; returns
/// once the dialog is gone.
inline void InsertPictureFile(const std::string& path)
{
    Press("ctrl+i");
    const std::string files = WaitForWindow("Open image");
    ASSERT_FALSE(files.empty()) << "no file dialog";
    ASSERT_TRUE(OpenInChooser(files, "Open image", path)) << "the file dialog stayed";
}

/// Moves the mouse to `at` in the window and clicks button `button` `clicks` times.
inline void Click(const std::string& window, const wxPoint& at, int clicks = 1, int button = 1)
{
    Output("xdotool mousemove --window " + window + " " + std::to_string(at.x) + " "
           + std::to_string(at.y) + " click --repeat " + std::to_string(clicks) + " "
           + std::to_string(button));
}

/// Saves to `file` a project of one DVD case on A4 whose design `fill` fills, as the program
/// saves it.
inline void WriteDvdCaseProject(const std::string& file,
                                const std::function<void(slx::CGraphicDocument&)>& fill)
{
    const auto format = slx::CDocumentFormat::Create();
    format->id = "a4.dvd-case";
    format->GetSheet(0)->AddItem(slx::CSheetItemFormat::NewInstance(slx::ItemType::DVDCase));
    const auto project = slx::CProject::Create();
    const tovu::P<slx::CDocument> dvd = project->GetDocument(slx::TargetType::DVDCase);
    dvd->enabled = true;
    dvd->SetFormat(format);
    fill(*dvd->GetItem(0)->GetDocument());
    project->Save(wxFileName(wxString::FromUTF8(file)));
}

inline constexpr uint64_t kPhotoPixels = 4000 * 3000;
/// What a phone stores a photograph of 12 million pixels in.
inline constexpr size_t kPhotoBytes = 3'500'000;

/// The `number`th photograph of a phone: a JPEG of 4000 x 3000 pixels encoded once, made
/// unlike the others and as large as a phone's by comment segments (which cost no decode).
inline std::string PhonePhoto(int number)
{
    static const std::string encoded = [] {
        wxImage image(4000, 3000, false);
        unsigned char* pixel = image.GetData();
        for (int y = 0; y < 3000; ++y) {
            for (int x = 0; x < 4000; ++x) {
                *pixel++ = static_cast<unsigned char>(x / 16);
                *pixel++ = static_cast<unsigned char>(y / 12);
                *pixel++ = static_cast<unsigned char>((x + y) / 28);
            }
        }
        wxMemoryOutputStream out;
        image.SaveFile(out, wxBITMAP_TYPE_JPEG);
        std::string bytes(out.GetLength(), '\0');
        out.CopyTo(bytes.data(), bytes.size());
        return bytes;
    }();
    // Comments of the most a segment holds, each its marker and length first.
    std::string comments;
    while (encoded.size() + comments.size() < kPhotoBytes) {
        comments.append("\xff\xfe\xff\xff", 4);
        comments.append(65533, static_cast<char>(number));
    }
    return std::string(encoded).insert(2, comments);
}

/// Adds the phone's photographs 0 to `count` - 1 to `design`, stored as their bytes, each
/// 40 x 30 millimetres, four to a row.
inline void AddPhonePhotos(slx::CGraphicDocument& design, int count)
{
    for (int number = 0; number < count; ++number) {
        const auto photo = slx::CGraphicImage::Create();
        photo->SetPicture(slx::KeptPicture::Stored(
            std::make_shared<const std::string>(PhonePhoto(number)), "photo.jpg", ""));
        photo->SetSize(40, 30);
        photo->SetTopLeft(5 + 42 * (number % 4), 5 + 32 * (number / 4));
        design.AddElement(photo);
    }
}

/// Adds to `design` a text reading `words`, `width` x `height` millimetres with its top left
/// at (`x`, `y`).
inline void AddText(slx::CGraphicDocument& design, const wxString& words, double x, double y,
                    double width, double height)
{
    const std::unique_ptr<wxRichTextBuffer> buffer(
        slx::CSkinManager::GetInstance()->CreateRichTextBuffer());
    buffer->Clear();
    buffer->AddParagraph(words);
    const auto text = slx::CGraphicText::Create();
    text->SetRichTextBuffer(*buffer);
    text->SetSize(width, height);
    text->SetTopLeft(x, y);
    design.AddElement(text);
}

using testsupport::WindowManager;

/// The settings of the last choice of targets: a DVD case on A4.
inline constexpr const char* kDvdCaseOnA4 = "[target0]\ndesign=1\nformat=a4.dvd-case\n";

/// The program's settings file, remembering `targets` as the last choice, after the settings
/// `first` of its first group ("language=de-de\n").
inline std::filesystem::path RememberTargets(const std::string& first = {},
                                             const std::string& targets = kDvdCaseOnA4)
{
    const std::filesystem::path config =
        std::filesystem::path(wxGetenv("XDG_CONFIG_HOME")) / "Tormelin/Tormelin Vantrel 2009.conf";
    testsupport::WriteFile(config, first + targets);
    return config;
}

/// The program started on remembered settings (a DVD case on A4 unless told otherwise), with
/// its main window shown.
class RealProgram : public testing::Test
{
protected:
    /// Starts the program with `arguments`, the settings `first` of the settings file's first
    /// group and the targets chosen last, and finds its main window. What the program prints
    /// goes to a file beside the screenshots, named for the test.
    void Start(const std::vector<std::string>& arguments = {}, const std::string& first = {},
               const std::string& targets = kDvdCaseOnA4)
    {
        config = RememberTargets(first, targets);
        std::vector<std::string> command = {STAGE_DIR "/bin/Vantrel2009"};
        command.insert(command.end(), arguments.begin(), arguments.end());
        const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
        // A parameterised test's names hold slashes.
        std::string name = std::string(test->test_suite_name()) + "." + test->name() + ".log";
        std::replace(name.begin(), name.end(), '/', '-');
        output = std::string(SCREENSHOT_DIR "/") + name;
        program = std::make_unique<Process>(command, output);
        ASSERT_TRUE(program->Started());
        window = WaitForWindow("Tormelin Vantrel 2009");
        ASSERT_FALSE(window.empty());
    }

    /// Ends the program before what the test set up around it goes, and shows what it printed.
    void TearDown() override
    {
        program.reset();
        if (!output.empty())
            std::cout << testsupport::ReadFile(output);
    }

    /// The lines the program printed so far that hold any of `texts`.
    std::string PrintedLines(std::initializer_list<std::string_view> texts) const
    {
        std::string lines;
        const std::string text = testsupport::ReadFile(output);
        for (size_t start = 0, end = 0; start < text.size(); start = end + 1) {
            end = text.find('\n', start);
            if (end == std::string::npos)
                end = text.size();
            const std::string_view line(text.data() + start, end - start);
            if (std::any_of(texts.begin(), texts.end(), [line](std::string_view wanted) {
                    return line.find(wanted) != std::string_view::npos;
                }))
                lines.append(line).append("\n");
        }
        return lines;
    }

    /// The lines of GTK's warnings and criticals the program printed so far.
    std::string GtkWarnings() const { return PrintedLines({"Gtk-WARNING", "Gtk-CRITICAL"}); }

    /// Saves with Ctrl+S, as the user does, into the project's own `file`, and goes on at once
    /// with what xdotool does `then` ("type words"); as SavedBy.
    bool SaveByKeys(const std::string& file, const std::string& then = {})
    {
        return SavedBy(file,
                       then.empty() ? "key --clearmodifiers ctrl+s"
                                    : "key --clearmodifiers ctrl+s " + then);
    }

    /// Runs xdotool with `commands` that save into the project's own `file` ("key s" while
    /// Ctrl is held); whether the file was replaced and the save's status window gone within
    /// kPatience. The main window is active again afterwards.
    bool SavedBy(const std::string& file, const std::string& commands)
    {
        struct stat before = {};
        stat(file.c_str(), &before);
        Output("xdotool " + commands);
        const bool saved = WaitUntil(kPatience, [&] {
            struct stat now = {};
            return stat(file.c_str(), &now) == 0
                && (now.st_ino != before.st_ino || now.st_mtim.tv_nsec != before.st_mtim.tv_nsec
                    || now.st_mtim.tv_sec != before.st_mtim.tv_sec)
                && StatusWindows(window).empty();
        });
        // The status window of the save took the focus for a moment.
        Output("xdotool windowactivate --sync " + window);
        return saved;
    }

    /// Activates the main window and walks from Choose Target through Enter Data to the first
    /// design page with Next (Alt and its access key `next`, "w" in German), each page's shot
    /// saved as `prefix`-target, -content and -design; the design page's shot, invalid when a
    /// page did not come.
    wxImage WalkToDesignPage(const std::string& prefix, const std::string& next = "n")
    {
        Output("xdotool windowactivate --sync " + window);
        wxImage page = ShotAfterChange(window, prefix + "-target", wxImage());
        for (const char* name : {"-content", "-design"}) {
            if (!page.IsOk())
                break;
            page = ShotOfPage(window, "alt+" + next, prefix + name, page);
        }
        return page;
    }

    /// Quit from the main window, its question about unsaved changes answered with `key`.
    bool QuitAnswering(const std::string& key)
    {
        Output("xdotool windowfocus --sync " + window);
        Press("alt+q");
        return Answer("Warning", key);
    }

    std::filesystem::path config;
    std::unique_ptr<Process> program;
    std::string window;
    /// The file of what the program prints.
    std::string output;
};

} // namespace programtest
