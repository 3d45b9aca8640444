/*
 * Starts real programs, mostly `/bin/sh`, and judges the process class by their exit codes and by
 * files they write. It covers how one argument string is split, what a child inherits, which error
 * a failed start gives, and that an abandoned child does not remain as a zombie. Waiting is done
 * by polling against a deadline, so a hung child makes a test fail instead of blocking the run.
 */
#include "tests/support/ScratchFolder.h"

#include "framework/core/CErrors.h"
#include "framework/core/CException.h"
#include "framework/core/P.h"
#include "framework/core/String.h"
#include "framework/platform/CURI.h"
#include "framework/platform/CURIErrors.h"
#include "framework/platform/NativePath.h"
#include "framework/platform/posix/CProcess.h"
#include "framework/platform/posix/CProcessFactory.h"
#include "framework/platform/posix/PathBytes.h"
#include "framework/platform/posix/PathConversion.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace tovu::posix {
namespace {

namespace fs = std::filesystem;

// Goes from raw path bytes to the framework's text and then to a URI, since the process class
// takes its program and working folder as URIs.
P<IURI> fileURI(const std::string& path)
{
    return pathToURI(fromPathBytes(path));
}

const P<IURI>& shell()
{
    // Built on first use and kept until the program ends, so returning a reference is fine.
    static const P<IURI> uri = fileURI("/bin/sh");
    return uri;
}

// Polls every 2 ms for at most 30 seconds. If time runs out, the process is still running and its
// code is -1, which differs from the codes the tests expect.
int32_t waitForExit(IProcess& process)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!process.hasExited() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return process.getExitCode();
}

/// The exit code of `sh` started with `arguments`.
int32_t runShell(const std::string& arguments, const P<IURI>& workingFolder = nullptr)
{
    // The arguments go in as one string that the process class splits itself. A null working
    // folder means the current folder of the test.
    P<CProcess> process = CProcess::create(shell(), utf8String(arguments.c_str()), workingFolder);
    return waitForExit(*process);
}

struct SplitCase
{
    const char* arguments;
    std::vector<std::string> expected;
};

class SplitArgumentsTest : public ::testing::TestWithParam<SplitCase>
{};

// Backslashes count only in front of a quote: a pair there gives one backslash, and an odd one
// left over makes the quote literal. So `a\\"b c"` gives `a\b c`, `a\\\"b` gives `a\"b`, and
// `a\\b` stays as it is.
TEST_P(SplitArgumentsTest, SplitsAsAWindowsProgramWould)
{
    std::vector<std::string> split;
    for (const String& argument : CProcess::splitArguments(utf8String(GetParam().arguments)))
        split.push_back(toUTF8Bytes(argument));
    EXPECT_EQ(split, GetParam().expected);
}

// Also fixed here: blanks and tabs separate, an empty pair of quotes is an argument of its own, a
// doubled quote inside quotes gives one quote, and an unclosed quote runs to the end of the text.
INSTANTIATE_TEST_SUITE_P(
    Cases, SplitArgumentsTest,
    ::testing::Values(
        SplitCase{"", {}}, SplitCase{" \t ", {}}, SplitCase{"a b\tc", {"a", "b", "c"}},
        SplitCase{"  lead  trail  ", {"lead", "trail"}}, SplitCase{R"("a b")", {"a b"}},
        SplitCase{R"(x"a b"y)", {"xa by"}}, SplitCase{R"("")", {""}},
        SplitCase{R"(a "" b)", {"a", "", "b"}}, SplitCase{R"("a""b")", {R"(a"b)"}},
        SplitCase{R"(\"x\")", {R"("x")"}}, SplitCase{R"(a\\b)", {R"(a\\b)"}},
        SplitCase{R"(a\\"b c")", {R"(a\b c)"}}, SplitCase{R"(a\\\"b)", {R"(a\"b)"}},
        SplitCase{R"(C:\Program Files\x)", {R"(C:\Program)", R"(Files\x)"}},
        SplitCase{R"("open quote)", {"open quote"}}, SplitCase{R"(trailing\)", {R"(trailing\)"}},
        SplitCase{"Größe €", {"Größe", "€"}}));

TEST(SplitArgumentsTest, NullGivesNoArguments)
{
    EXPECT_TRUE(CProcess::splitArguments(nullString()).empty());
}

TEST(ProcessTest, ArgumentsArriveUnchangedWithoutAShell)
{
    ScratchFolder scratch;
    // The script takes its first argument as the output file and writes the others, each followed
    // by a null byte. An argument cannot contain that byte, so empty ones and ones with blanks
    // stay distinguishable.
    ScratchFolder::write(
        scratch / "args.sh",
        "out=$1; shift; for a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"$out\"\n");
    // The two paths are quoted in case they contain blanks. The rest holds characters that a shell
    // would expand or act on, so any shell between the test and the script would change the
    // result.
    const std::string arguments = "\"" + (scratch / "args.sh") + "\" \"" + (scratch / "out") + "\" "
        + R"("a b" "q\"uote" "" Größe $HOME * ;|& `x` a\\b)";
    EXPECT_EQ(runShell(arguments), 0);
    std::string expected;
    for (const char* argument :
         {"a b", "q\"uote", "", "Größe", "$HOME", "*", ";|&", "`x`", R"(a\\b)"})
        expected += std::string(argument) + '\0';
    EXPECT_EQ(ScratchFolder::read(scratch / "out"), expected);
}

TEST(ProcessTest, RunsUntilItExitsAndGivesItsCode)
{
    // A child ended by a signal reports 128 plus the signal number: SIGTERM is 15, which gives
    // 143.
    const struct
    {
        const char* arguments;
        int32_t code;
    } cases[] = {{"-c \"exit 0\"", 0},
                 {"-c \"exit 3\"", 3},
                 {"-c \"exit 255\"", 255},
                 {"-c \"kill -TERM $$\"", 143}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        EXPECT_EQ(runShell(c.arguments), c.code);
    }

    // With `exec` the shell becomes the sleep program, so the process id belongs to it and the
    // kill below leaves no orphan behind.
    P<CProcess> sleeper = CProcess::create(shell(), latin1Literal("-c \"exec sleep 30\""), nullptr);
    EXPECT_FALSE(sleeper->hasExited());
    EXPECT_EQ(sleeper->getExitCode(), -1);
    // Must stop here otherwise: kill() takes 0 and negative numbers as process groups, and -1 as
    // nearly every process the user may signal.
    ASSERT_GT(sleeper->getProcessId(), 0);
    ::kill(sleeper->getProcessId(), SIGKILL);
    EXPECT_EQ(waitForExit(*sleeper), 128 + SIGKILL);
    EXPECT_TRUE(sleeper->hasExited());
}

TEST(ProcessTest, StartsInTheWorkingFolderOrTheCurrentOne)
{
    ScratchFolder scratch;
    fs::create_directories(scratch / "work dir");
    // `sh -c` takes the argument after the script as $0, which is how the output path gets in.
    // `pwd -P` resolves symbolic links, matching fs::canonical() below.
    const std::string arguments = R"(-c "pwd -P > \"$0\"" ")" + (scratch / "pwd.txt") + "\"";
    EXPECT_EQ(runShell(arguments, fileURI(scratch / "work dir/")), 0);
    EXPECT_EQ(ScratchFolder::read(scratch / "pwd.txt"),
              fs::canonical(scratch / "work dir").string() + "\n");
    // The same command without a folder must run in the test's own current folder.
    EXPECT_EQ(runShell(arguments), 0);
    EXPECT_EQ(ScratchFolder::read(scratch / "pwd.txt"),
              fs::canonical(fs::current_path()).string() + "\n");
}

TEST(ProcessTest, FailuresToStartNameTheirCause)
{
    ScratchFolder scratch;
    EXPECT_THROW(CProcess::create(fileURI(scratch / "missing"), nullString(), nullptr),
                 CFileNotFoundError);

    try {
        CProcess::create(shell(), nullString(), fileURI(scratch / "no such folder/"));
        FAIL() << "no error";
    } catch (const CFileNotFoundError& error) {
        // The error has to name the missing folder and not the program, which does exist.
        EXPECT_EQ(toUTF8Bytes(getNativePath(error.getURI().get(), true)),
                  scratch / "no such folder/");
    }

    ScratchFolder::write(scratch / "not executable", "exit 0\n");
    // No execute bit is set for anyone, so Linux refuses to run the file even for root.
    fs::permissions(scratch / "not executable", fs::perms::owner_read | fs::perms::owner_write);
    try {
        CProcess::create(fileURI(scratch / "not executable"), nullString(), nullptr);
        FAIL() << "no error";
    } catch (const CFileNotFoundError&) {
        // Comes before the general handler, because a file that exists but may not be run must not
        // be reported as missing.
        FAIL() << "a file that is there";
    } catch (const CError& error) {
        EXPECT_EQ(toUTF8Bytes(error.getDescription()),
                  "Error executing file '" + (scratch / "not executable")
                      + "': 'Permission denied'.");
    }

    // The length 3 keeps the null in the middle. A C argument string would end there, so the text
    // is refused instead of being cut to "a".
    EXPECT_THROW(CProcess::create(shell(), wideStringN(u"a\0b", 3), nullptr), CInvalidArgError);
}

TEST(ProcessTest, InheritsNeitherDescriptorsNorIgnoredOrBlockedSignals)
{
    // A descriptor opened without close-on-exec, as code outside the framework may open one.
    const int stray = ::open("/dev/null", O_RDONLY);
    ASSERT_GE(stray, 0);
    // dup2() clears close-on-exec on the new descriptor, so 57 would pass into a child unless the
    // process class closes it.
    ASSERT_EQ(::dup2(stray, 57), 57);
    ::close(stray);
    // Shows first that the check works at all: descriptor 1 is found in the child, so the failure
    // for 57 means that it is really gone.
    EXPECT_EQ(runShell(R"(-c "test -e /proc/self/fd/1")"), 0);
    EXPECT_EQ(runShell(R"(-c "test -e /proc/self/fd/57")"), 1);
    ::close(57);

    struct sigaction ignore
    {};
    // An ignored signal stays ignored across exec, as does the mask of blocked signals set below,
    // so the child's side has to reset both.
    ignore.sa_handler = SIG_IGN;
    struct sigaction old
    {};
    ::sigaction(SIGPIPE, &ignore, &old);
    sigset_t blocked;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGTERM);
    sigset_t oldMask;
    ::pthread_sigmask(SIG_BLOCK, &blocked, &oldMask);
    // If SIGPIPE were still ignored, the shell would survive its own signal and exit normally.
    // Expected is 128 + 13 = 141, and for SIGTERM 143.
    EXPECT_EQ(runShell(R"(-c "kill -PIPE $$")"), 128 + SIGPIPE);
    EXPECT_EQ(runShell(R"(-c "kill -TERM $$")"), 128 + SIGTERM);
    ::pthread_sigmask(SIG_SETMASK, &oldMask, nullptr);
    ::sigaction(SIGPIPE, &old, nullptr);
}

TEST(ProcessTest, AProcessDroppedWhileRunningIsReaped)
{
    pid_t processId = 0;
    {
        P<CProcess> process =
            CProcess::create(shell(), latin1Literal("-c \"exec sleep 0.2\""), nullptr);
        // Copied out because the process object is gone when the block ends, while the program
        // sleeps for 0.2 seconds.
        processId = process->getProcessId();
    }
    const std::string stat = "/proc/" + std::to_string(processId) + "/stat";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // An ended child keeps its entry in /proc until its parent waits for it, so the disappearance
    // of the entry proves that somebody did.
    while (fs::exists(stat) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(fs::exists(stat)) << ScratchFolder::read(stat);
}

TEST(ProcessTest, FactoryServesFileURIs)
{
    P<CProcessFactory> factory = CProcessFactory::create();
    const P<IURI> web = CURI::create(latin1Literal("http://localhost/bin/sh"));
    // For a scheme it does not serve, the "try" form gives null and the plain form throws.
    EXPECT_FALSE(factory->tryStartProcess(web, nullString(), nullptr));
    EXPECT_THROW(factory->startProcess(web, nullString(), nullptr), CURITypeNotSupportedError);

    // The scheme is matched without regard to case.
    P<IProcess> process = factory->startProcess(CURI::create(latin1Literal("FILE:///bin/sh")),
                                                latin1Literal("-c \"exit 7\""), nullptr);
    ASSERT_TRUE(process);
    EXPECT_EQ(waitForExit(*process), 7);
}

} // namespace
} // namespace tovu::posix
