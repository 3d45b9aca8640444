// The real program as a user starts it: its own binary with its staged resources, its window
// found on the display, a target ticked with a click found on its picture, and its pages
// walked with the keyboard (Alt+N, Alt+B, Alt+Q), its notes and questions answered by key.
#include "tests/app/support/WxTestSupport.h"

#include <gtest/gtest.h>

#include <wx/image.h>
#include <wx/utils.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

extern char** environ;

namespace {

/// What the command printed, without the last line break.
std::string Output(const std::string& command)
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

void Pause(int milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

/// The program's process: started at construction, killed at the end when still running.
class Program
{
public:
    Program()
    {
        const std::string path = STAGE_DIR "/bin/Vantrel2009";
        char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
        m_started = posix_spawn(&m_pid, path.c_str(), nullptr, nullptr, argv, environ) == 0;
    }
    ~Program()
    {
        if (m_started && !m_ended) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    bool Started() const { return m_started; }
    /// The exit status once the program ended within `milliseconds`, else -1.
    int WaitForExit(int milliseconds)
    {
        for (int waited = 0; waited < milliseconds; waited += 100) {
            int status = 0;
            if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_ended = true;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            Pause(100);
        }
        return -1;
    }

private:
    pid_t m_pid = 0;
    bool m_started = false;
    bool m_ended = false;
};

bool Same(const wxImage& a, const wxImage& b)
{
    return a.GetSize() == b.GetSize()
        && std::equal(a.GetData(), a.GetData() + a.GetWidth() * a.GetHeight() * 3, b.GetData());
}

/// A screenshot of the window saved as `name`.png.
wxImage Shot(const std::string& window, const std::string& name)
{
    const std::string file = std::string(SCREENSHOT_DIR) + "/" + name + ".png";
    Output("import -window " + window + " '" + file + "'");
    return wxImage(wxString::FromUTF8(file));
}

/// The window's picture once it differs from `before` and has settled (three equal shots in a
/// row), or an invalid image after 30 s.
wxImage ShotAfterChange(const std::string& window, const std::string& name, const wxImage& before)
{
    wxImage last;
    int unchanged = 0;
    for (int waited = 0; waited < 30000; waited += 400) {
        wxImage shot = Shot(window, name);
        unchanged = last.IsOk() && shot.IsOk() && Same(shot, last) ? unchanged + 1 : 0;
        if (unchanged >= 2 && !Same(shot, before))
            return shot;
        last = shot;
        Pause(400);
    }
    return wxImage();
}

/// The first top-level window named `name` shown within 30 s; empty when none.
std::string WaitForWindow(const std::string& name)
{
    return Output("timeout 30 xdotool search --sync --onlyvisible --name '" + name
                  + "' 2>/dev/null | head -n 1");
}

bool IsTickBlue(const wxImage& image, int x, int y)
{
    return image.GetBlue(x, y) > 200 && image.GetRed(x, y) < 90 && image.GetGreen(x, y) > 100
        && image.GetGreen(x, y) < 170;
}

bool IsWhite(const wxImage& image, int x, int y)
{
    return image.GetRed(x, y) > 250 && image.GetGreen(x, y) > 250 && image.GetBlue(x, y) > 250;
}

/// Where to click the empty check box below the ticked one in the same column, found on the
/// page's picture: the ticked box is the one blue square, an empty box a white square of
/// its size (the combo boxes in that column are far wider).
wxPoint EmptyCheckBoxBelowTicked(const wxImage& page)
{
    wxRect ticked;
    for (int y = 0; y < page.GetHeight(); ++y)
        for (int x = 0; x < page.GetWidth(); ++x)
            if (IsTickBlue(page, x, y))
                ticked = ticked.IsEmpty() ? wxRect(x, y, 1, 1) : ticked.Union(wxRect(x, y, 1, 1));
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

/// The program's settings file, remembering a DVD case on A4 as the last choice.
std::filesystem::path RememberDvdCase()
{
    const std::filesystem::path config =
        std::filesystem::path(wxGetenv("XDG_CONFIG_HOME")) / "Tormelin/Tormelin Vantrel 2009.conf";
    testsupport::WriteFile(config, "[target0]\ndesign=1\nformat=a4.dvd-case\n");
    return config;
}

/// The program started on remembered settings, its main window shown and focused.
class ProgramWalk : public testing::Test
{
protected:
    void SetUp() override
    {
        config = RememberDvdCase();
        program = std::make_unique<Program>();
        ASSERT_TRUE(program->Started());
        window = WaitForWindow("Tormelin Vantrel 2009");
        ASSERT_FALSE(window.empty());
        EXPECT_EQ(Output("xdotool getwindowname " + window), "Tormelin Vantrel 2009 [unnamed]");
        Output("xdotool windowfocus --sync " + window);
    }

    std::filesystem::path config;
    std::unique_ptr<Program> program;
    std::string window;
};

TEST_F(ProgramWalk, TheProgramWalksTargetDataAndDesignPagesAndQuits)
{
    // Choose Target: the DVD case is ticked; a click ticks the target below it as well.
    wxImage target = Shot(window, "walk-target");
    for (int waited = 0; waited < 20000 && EmptyCheckBoxBelowTicked(target).x < 0; waited += 300) {
        Pause(300);
        target = Shot(window, "walk-target");
    }
    const wxPoint box = EmptyCheckBoxBelowTicked(target);
    ASSERT_GE(box.x, 0);
    ASSERT_GT(box.y, 0);
    Output("xdotool mousemove --window " + window + " " + std::to_string(box.x) + " "
           + std::to_string(box.y) + " click 1");
    wxImage page = ShotAfterChange(window, "walk-target-ticked", target);
    ASSERT_TRUE(page.IsOk());

    // Enter Data and a design page per ticked target, each with Alt+N.
    const char* const shots[] = {"walk-content", "walk-design-dvd", "walk-design-slim"};
    for (const char* name : shots) {
        SCOPED_TRACE(name);
        Output("xdotool key --clearmodifiers alt+n");
        page = ShotAfterChange(window, name, page);
        ASSERT_TRUE(page.IsOk());
    }
    // Empty designs have nothing to print: the Print page is refused with a note, answered
    // with Return, and the design page stays.
    Output("xdotool key --clearmodifiers alt+n");
    const std::string note = WaitForWindow("Information");
    ASSERT_FALSE(note.empty());
    Output("xdotool windowfocus --sync " + note + " key Return");
    for (int waited = 0; waited < 20000; waited += 300) {
        if (Output("xdotool search --onlyvisible --name Information").empty())
            break;
        Pause(300);
    }
    EXPECT_TRUE(Output("xdotool search --onlyvisible --name Information").empty());
    const wxImage slim = page;
    // Back leads to the first design page.
    Output("xdotool windowfocus --sync " + window);
    Output("xdotool key --clearmodifiers alt+b");
    page = ShotAfterChange(window, "walk-back", slim);
    ASSERT_TRUE(page.IsOk());

    // Quit asks about the unsaved changes: Escape cancels and the program stays.
    Output("xdotool key --clearmodifiers alt+q");
    std::string question = WaitForWindow("Warning");
    ASSERT_FALSE(question.empty());
    Output("xdotool windowfocus --sync " + question + " key Escape");
    EXPECT_EQ(program->WaitForExit(1500), -1);
    EXPECT_TRUE(Output("xdotool search --onlyvisible --name Warning").empty());

    // Quit again; Return takes the default answer, not saving, and the program ends.
    Output("xdotool windowfocus --sync " + window);
    Output("xdotool key --clearmodifiers alt+q");
    question = WaitForWindow("Warning");
    ASSERT_FALSE(question.empty());
    Output("xdotool windowfocus --sync " + question + " key Return");
    EXPECT_EQ(program->WaitForExit(10000), 0);
    // Quit remembered both designed targets for the next start.
    const std::string remembered = testsupport::ReadFile(config);
    EXPECT_NE(remembered.find("design=1"), remembered.rfind("design=1")) << remembered;
}

TEST_F(ProgramWalk, TheProgramWalksItsPagesWithTheKeyboardAndQuits)
{
    Pause(500);

    // Choose Target, Enter Data, the design page, and back to Enter Data.
    const char* const keys[] = {"", "alt+n", "alt+n", "alt+b"};
    const char* const shots[] = {"program-target", "program-content", "program-design",
                                 "program-back"};
    std::vector<wxImage> seen;
    for (size_t i = 0; i < std::size(keys); ++i) {
        SCOPED_TRACE(shots[i]);
        if (*keys[i]) {
            Output(std::string("xdotool key --clearmodifiers ") + keys[i]);
            Pause(1500);
        }
        const std::string file = std::string(SCREENSHOT_DIR) + "/" + shots[i] + ".png";
        Output("import -window " + window + " '" + file + "'");
        wxImage shot(wxString::FromUTF8(file));
        ASSERT_TRUE(shot.IsOk());
        seen.push_back(shot);
    }
    // Each key led to another page; Back came back to Enter Data.
    EXPECT_FALSE(Same(seen[0], seen[1]));
    EXPECT_FALSE(Same(seen[1], seen[2]));
    EXPECT_FALSE(Same(seen[2], seen[3]));

    Output("xdotool key --clearmodifiers alt+q");
    EXPECT_EQ(program->WaitForExit(10000), 0);
    // Quit remembered the designed target for the next start.
    EXPECT_NE(testsupport::ReadFile(config).find("design=1"), std::string::npos);
}

} // namespace
