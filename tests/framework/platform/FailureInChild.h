// Test support: runs a failing file operation in a child process, as an unprivileged user or
// on a nearly full disk, and brings back the error it raised.
#pragma once

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <functional>
#include <string>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <sched.h>
#include <unistd.h>

namespace test {

/// What an action raised: the errno its error kept and the error's text.
struct Failure
{
    int code = 0;
    std::string text;
};

enum class ChildSetting {
    /// Runs as this process runs.
    kAsIs,
    /// Runs as the user "nobody" when this process runs as root (permission bits mean nothing
    /// to root), else as this user.
    kUnprivileged,
    /// A disk with 64 KiB of room: a tmpfs mounted on the given folder in a mount namespace of
    /// the child's own where that is allowed, else a file-size limit of 64 KiB (writes past it
    /// fail with EFBIG instead of ENOSPC).
    kSmallDisk,
};

struct ChildOutcome
{
    /// False when the child could not be set up or reported nothing.
    bool reported = false;
    Failure failure;
    /// With kSmallDisk, the errno that running out of room gives: ENOSPC or EFBIG.
    int spaceError = 0;
};

namespace detail {

inline int setUpChild(ChildSetting setting, const std::string& folder)
{
    if (setting == ChildSetting::kUnprivileged && ::geteuid() == 0) {
        const uid_t nobody = 65534;
        if (::setresgid(nobody, nobody, nobody) != 0 || ::setresuid(nobody, nobody, nobody) != 0)
            return -1;
    }
    if (setting != ChildSetting::kSmallDisk)
        return 0;
    if (::unshare(CLONE_NEWNS) == 0
        && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0
        && ::mount("tmpfs", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k,mode=0700")
            == 0)
        return ENOSPC;
    ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit
    {};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = 64 * 1024;
    return ::setrlimit(RLIMIT_FSIZE, &limit) == 0 ? EFBIG : -1;
}

inline void writeAll(int fd, const std::string& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (written <= 0 && errno != EINTR)
            return;
        if (written > 0)
            done += size_t(written);
    }
}

} // namespace detail

/// Forks; the child applies `setting` (kSmallDisk to `folder`, which must exist and be
/// empty), runs `action` and reports what it returns. The child never returns into the test.
inline ChildOutcome runInChild(ChildSetting setting, const std::string& folder,
                               const std::function<Failure()>& action)
{
    int channel[2];
    if (::pipe(channel) != 0)
        return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        const int spaceError = detail::setUpChild(setting, folder);
        if (spaceError >= 0) {
            const Failure failure = action();
            detail::writeAll(channel[1],
                             std::to_string(spaceError) + "\n" + std::to_string(failure.code) + "\n"
                                 + failure.text);
        }
        ::_exit(0);
    }
    ::close(channel[1]);
    std::string report;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(channel[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        report.append(buffer, size_t(got));
    }
    ::close(channel[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    ChildOutcome outcome;
    const size_t first = report.find('\n');
    const size_t second = first == std::string::npos ? first : report.find('\n', first + 1);
    if (second == std::string::npos)
        return outcome;
    outcome.reported = true;
    outcome.spaceError = std::stoi(report.substr(0, first));
    outcome.failure.code = std::stoi(report.substr(first + 1, second - first - 1));
    outcome.failure.text = report.substr(second + 1);
    return outcome;
}

} // namespace test
