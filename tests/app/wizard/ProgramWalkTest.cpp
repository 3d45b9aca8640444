// The real program as a user starts it: its own binary with its staged resources, its window
// found on the display, and its pages walked with the keyboard (Alt+N, Alt+B, Alt+Q).
#include "tests/app/support/WxTestSupport.h"

#include <gtest/gtest.h>

#include <wx/image.h>
#include <wx/utils.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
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

TEST(ProgramWalk, TheProgramWalksItsPagesWithTheKeyboardAndQuits)
{
    // The settings remember a DVD case on A4 as the last choice.
    const std::filesystem::path config =
        std::filesystem::path(wxGetenv("XDG_CONFIG_HOME")) / "Tormelin/Tormelin Vantrel 2009.conf";
    testsupport::WriteFile(config, "[target0]\ndesign=1\nformat=a4.dvd-case\n");

    Program program;
    ASSERT_TRUE(program.Started());
    const std::string window =
        Output("timeout 30 xdotool search --sync --onlyvisible --name 'Tormelin Vantrel 2009'"
               " 2>/dev/null | head -n 1");
    ASSERT_FALSE(window.empty());
    EXPECT_EQ(Output("xdotool getwindowname " + window), "Tormelin Vantrel 2009 [unnamed]");
    Output("xdotool windowfocus --sync " + window);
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
    const auto same = [](const wxImage& a, const wxImage& b) {
        return a.GetSize() == b.GetSize()
            && std::equal(a.GetData(), a.GetData() + a.GetWidth() * a.GetHeight() * 3, b.GetData());
    };
    // Each key led to another page; Back came back to Enter Data.
    EXPECT_FALSE(same(seen[0], seen[1]));
    EXPECT_FALSE(same(seen[1], seen[2]));
    EXPECT_FALSE(same(seen[2], seen[3]));

    Output("xdotool key --clearmodifiers alt+q");
    EXPECT_EQ(program.WaitForExit(10000), 0);
    // Quit remembered the designed target for the next start.
    EXPECT_NE(testsupport::ReadFile(config).find("design=1"), std::string::npos);
}

} // namespace
