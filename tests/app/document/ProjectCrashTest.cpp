// A save killed at any moment: the project file is always a whole project, the old or the
// new one, and the killed saves leave nothing beside it but, rarely, a whole project named for
// its rename, which a later save removes.
#include "app/document/CProject.h"

#include "tests/app/document/DocumentTestSupport.h"
#include "tests/app/document/ProjectFixtures.h"
#include "tests/support/ScratchFolder.h"

#include "framework/core/CException.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <string>
#include <vector>

namespace slx {
namespace {

using testing_support::RunCommand;

TEST(ProjectSaveKilled, LeavesTheOldOrTheNewProjectAndItsTemporariesGoLater)
{
    testing_support::LoadShippedFormats();
    ScratchFolder scratch;
    const std::string path = scratch / "disc.slxprj";
    const wxFileName file(wxString::FromUTF8(path));
    const auto projectXml = [&path] { return RunCommand("unzip -p '" + path + "' project.xml"); };

    const auto first = testing_support::FilledProject(8, 32);
    first->GetContent()->title = "first";
    const auto second = testing_support::FilledProject(8, 32);
    second->GetContent()->title = "second";
    second->printCutmarks = false;
    first->Save(file);
    const std::string firstXml = projectXml();
    const auto started = std::chrono::steady_clock::now();
    second->Save(file);
    const auto saveTime = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now() - started);
    const std::string secondXml = projectXml();

    const unsigned seed =
        static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count());
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    // The child reports every save it finished; a round lets 0 to 2 of them finish, then
    // kills at a moment within the time of one more.
    std::uniform_int_distribution<int> finished(0, 2);
    std::uniform_int_distribution<long> microseconds(0, saveTime.count());
    int changes = 0;
    std::string previous = secondXml;
    for (int round = 0; round < 50; ++round) {
        int report[2];
        ASSERT_EQ(::pipe(report), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(report[0]);
            try {
                for (int i = 0;; ++i) {
                    (i % 2 ? second : first)->Save(file);
                    if (::write(report[1], "s", 1) != 1)
                        ::_exit(4);
                }
            } catch (...) {
                ::_exit(3);
            }
        }
        ::close(report[1]);
        char done = 0;
        for (int wanted = finished(random); wanted > 0 && ::read(report[0], &done, 1) == 1;)
            --wanted;
        ::usleep(static_cast<useconds_t>(microseconds(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ::close(report[0]);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child ended by itself";

        SCOPED_TRACE("round " + std::to_string(round));
        RunCommand("unzip -tqq '" + path + "'");
        const std::string xml = projectXml();
        ASSERT_TRUE(xml == firstXml || xml == secondXml);
        changes += xml != previous;
        previous = xml;
        const auto loaded = CProject::Create();
        EXPECT_NO_THROW(loaded->Load(file));
    }
    // Some killed children had finished a save: the file did change.
    EXPECT_GT(changes, 0);

    // A save killed while it wrote left nothing: only one killed between naming its whole
    // content and the rename leaves that, and the next save removes it.
    std::vector<std::string> names = ScratchFolder::names(scratch.path());
    for (const std::string& name : names) {
        if (name == "disc.slxprj")
            continue;
        SCOPED_TRACE(name);
        const std::string left = "'" + scratch / name + "'";
        RunCommand("unzip -tqq " + left);
        const std::string xml = RunCommand("unzip -p " + left + " project.xml");
        EXPECT_TRUE(xml == firstXml || xml == secondXml);
    }
    first->Save(file);
    EXPECT_EQ(ScratchFolder::names(scratch.path()), std::vector<std::string>{"disc.slxprj"});
    EXPECT_EQ(projectXml(), firstXml);
}

} // namespace
} // namespace slx
