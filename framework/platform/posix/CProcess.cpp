/*
 * Starts a program with posix_spawn and later collects its exit status. create turns the URIs and
 * the argument string into native bytes, fills a SpawnSettings with the folder, descriptor and
 * signal rules, and stores the new process id in an object made beforehand. hasExited polls with
 * waitpid and keeps the final answer, because the system hands out a status only once; getExitCode
 * reads what it kept. If the object goes first, its destructor arranges the reaping.
 */
#include "framework/platform/posix/CProcess.h"

#include "framework/platform/CURIErrors.h"
#include "framework/platform/NativePath.h"
#include "framework/platform/posix/PathBytes.h"
#include "framework/platform/posix/Placeholders.h"
#include "framework/platform/posix/PosixError.h"

#include "framework/core/CErrors.h"
#include "framework/core/CException.h"
#include "framework/core/Localize.h"

#include <cerrno>
#include <csignal>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace tovu::posix {

namespace {

std::string currentFolder()
{
    std::string buffer(4096, '\0');
    for (;;) {
        if (::getcwd(buffer.data(), buffer.size()))
            return std::string(buffer.c_str());
        // ERANGE means that the path does not fit, so the buffer grows from 4096 to 8192 and so on
        // until it does; any other error is final.
        if (errno != ERANGE)
            raisePosixError(errno);
        buffer.resize(buffer.size() * 2);
    }
}

bool isFolder(const std::string& path)
{
    struct stat status
    {};
    return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// Owns the two settings objects of posix_spawn, so that they are destroyed on every way out of
// create, exceptions included.
class SpawnSettings
{
public:
    SpawnSettings()
    {
        if (const int code = ::posix_spawn_file_actions_init(&m_actions))
            raisePosixError(code);
        // A destructor does not run for an object whose constructor throws, so the file actions
        // are destroyed by hand before raising.
        if (const int code = ::posix_spawnattr_init(&m_attributes)) {
            ::posix_spawn_file_actions_destroy(&m_actions);
            raisePosixError(code);
        }
    }
    ~SpawnSettings()
    {
        ::posix_spawnattr_destroy(&m_attributes);
        ::posix_spawn_file_actions_destroy(&m_actions);
    }
    // A copy would make two destructors destroy the same settings.
    SpawnSettings(const SpawnSettings&) = delete;
    SpawnSettings& operator=(const SpawnSettings&) = delete;

    posix_spawn_file_actions_t m_actions;
    posix_spawnattr_t m_attributes;
};

int32_t decodeStatus(int status)
{
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    // SIGKILL, number 9, gives 137; a program that itself exits with 137 looks the same to the
    // caller.
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return -1;
}

[[noreturn]] void raiseStartError(int code, const String& nativePath, const P<IURI>& program,
                                  const P<IURI>& workingFolder, const std::string& folderPath)
{
    // A script whose interpreter is missing also fails with ENOENT, and is then reported as the
    // program not found.
    if (code == ENOENT || code == ENOTDIR) {
        // posix_spawn does not tell the program from the folder; the folder is checked.
        if (workingFolder && !isFolder(folderPath))
            throw CFileNotFoundError(workingFolder.get());
        throw CFileNotFoundError(program.get());
    }
    throw CPosixError(
        code,
        fillPlaceholders(localize(latin1Literal("tovu.posix.CProcess.CreateProcessFailed"),
                                  latin1Literal("Error executing file '%FILE%': '%ERRORDESC%'.")),
                         {{"%FILE%", nativePath}, {"%ERRORDESC%", getSystemErrorText(code)}}));
}

} // namespace

std::vector<String> CProcess::splitArguments(const String& arguments)
{
    const std::u16string units = toUTF16Units(arguments);
    std::vector<String> result;
    size_t i = 0;
    // Reading past the end gives 0, so the look-ahead needs no range checks. The end itself is
    // recognised by comparing i with the size, not by that 0.
    const auto at = [&](size_t index) -> char16_t {
        return index < units.size() ? units[index] : u'\0';
    };
    for (;;) {
        while (at(i) == u' ' || at(i) == u'\t')
            ++i;
        if (i >= units.size())
            return result;
        std::u16string argument;
        bool inQuotes = false;
        // Each round takes a run of backslashes and then at most one other unit. For three
        // backslashes and a quote, the odd count leaves copy true, halving gives one backslash to
        // append, and the quote is then copied. With two backslashes the quote switches inQuotes
        // instead and is not copied.
        for (;;) {
            size_t backslashes = 0;
            while (at(i) == u'\\') {
                ++backslashes;
                ++i;
            }
            bool copy = true;
            if (at(i) == u'"') {
                if (backslashes % 2 == 0) {
                    if (inQuotes && at(i + 1) == u'"') {
                        ++i; // "" inside quotes: the second one is copied
                    } else {
                        copy = false;
                        inQuotes = !inQuotes;
                    }
                }
                backslashes /= 2;
            }
            argument.append(backslashes, u'\\');
            // Tested after the backslashes are appended, so that those at the end of an argument
            // are kept. Inside quotes a blank does not end the argument, and an unclosed quote
            // runs to the end of the input.
            if (i >= units.size() || (!inQuotes && (at(i) == u' ' || at(i) == u'\t')))
                break;
            if (copy)
                argument += at(i);
            ++i;
        }
        result.push_back(wideStringN(argument.data(), int(argument.size())));
    }
}

P<CProcess> CProcess::create(const P<IURI>& program, const String& arguments,
                             const P<IURI>& workingFolder)
{
    // A C string ends at its first zero, so an argument holding one would reach the program cut
    // short.
    if (toUTF16Units(arguments).find(u'\0') != std::u16string::npos)
        throw CInvalidArgError(latin1Literal("tovu::posix::CProcess::create"),
                               latin1Literal("arguments"));
    const String nativePath = getNativePath(program.get(), true);
    std::string path = toPathBytes(nativePath);
    // The folder change takes effect in the child before the program is opened: without this step,
    // bin/tool started in /tmp would be looked for as /tmp/bin/tool.
    if (!path.empty() && path[0] != '/')
        path = currentFolder() + "/" + path;

    std::vector<std::string> argumentBytes{path};
    for (const String& argument : splitArguments(arguments))
        argumentBytes.push_back(toPathBytes(argument));
    // These pointers lead into argumentBytes, so they are gathered only when it is complete;
    // adding to it later could move the strings and leave the pointers dangling.
    std::vector<char*> argv;
    for (std::string& argument : argumentBytes)
        argv.push_back(argument.data());
    // posix_spawn finds the end of the arguments by this null pointer.
    argv.push_back(nullptr);

    SpawnSettings settings;
    std::string folderPath;
    if (workingFolder) {
        folderPath = toPathBytes(getNativePath(workingFolder.get(), false));
        if (const int code =
                ::posix_spawn_file_actions_addchdir_np(&settings.m_actions, folderPath.c_str()))
            raisePosixError(code);
    }
    // Only the standard descriptors pass to the program, whoever opened the others.
    if (const int code = ::posix_spawn_file_actions_addclosefrom_np(&settings.m_actions, 3))
        raisePosixError(code);
    // Ignored signals (SIGPIPE is) would stay ignored in the program.
    sigset_t signals;
    sigfillset(&signals);
    ::posix_spawnattr_setsigdefault(&settings.m_attributes, &signals);
    sigemptyset(&signals);
    ::posix_spawnattr_setsigmask(&settings.m_attributes, &signals);
    ::posix_spawnattr_setflags(&settings.m_attributes,
                               POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    // Made first, so that nothing can fail between the start and the object that reaps it.
    P<CProcess> process = adopt(new CProcess(-1));
    pid_t processId = -1;
    if (const int code = ::posix_spawn(&processId, path.c_str(), &settings.m_actions,
                                       &settings.m_attributes, argv.data(), environ))
        raiseStartError(code, nativePath, program, workingFolder, folderPath);
    // Until here the id is -1, which tells the destructor that there is nothing to reap; a failed
    // start leaves the object in that state.
    process->m_processId = processId;
    return process;
}

CProcess::CProcess(pid_t processId) : m_processId(processId) {}

CProcess::~CProcess()
{
    if (m_exited || m_processId <= 0)
        return;
    int status = 0;
    // Zero means that the program still runs. Any other answer means that it was reaped just now
    // or cannot be waited for, so no thread is needed.
    if (::waitpid(m_processId, &status, WNOHANG) != 0)
        return;
    try {
        // The id is captured by value because the thread outlives the object.
        std::thread([processId = m_processId] {
            int ignored = 0;
            while (::waitpid(processId, &ignored, 0) < 0 && errno == EINTR) {
            }
        }).detach();
    } catch (...) {
        // Without a thread the program stays a zombie until this program ends.
    }
}

bool CProcess::hasExited()
{
    // Polling and storing the result must be one step: of two threads polling at once, the second
    // could get ECHILD and overwrite the real code with -1.
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_exited)
        return true;
    int status = 0;
    pid_t result;
    do {
        result = ::waitpid(m_processId, &status, WNOHANG);
    } while (result < 0 && errno == EINTR);
    if (result == 0)
        return false;
    // From here on waitpid is not called again for this id, which the system may give to another
    // process after the reaping.
    m_exited = true;
    // ECHILD: reaped by someone else, whose code is lost.
    m_exitCode = result == m_processId ? decodeStatus(status) : -1;
    return true;
}

int32_t CProcess::getExitCode()
{
    // Once hasExited has answered true, m_exitCode no longer changes, so it is read without the
    // lock.
    return hasExited() ? m_exitCode : -1;
}

pid_t CProcess::getProcessId()
{
    return m_processId;
}

} // namespace tovu::posix
