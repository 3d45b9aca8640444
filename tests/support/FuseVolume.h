// A small volume of a removable disc's file system (FAT, exFAT, NTFS) made in an image file and
// mounted through FUSE for one test, unmounted after; a test skips with the reason when the
// machine cannot mount it.
#pragma once

#include "tests/support/ScratchFolder.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

class FuseVolume
{
public:
    enum class Kind { kFat, kExFat, kNtfs };

    explicit FuseVolume(Kind kind)
    {
        const int fuse = ::open("/dev/fuse", O_RDWR | O_CLOEXEC);
        if (fuse < 0) {
            m_whyNot = "/dev/fuse cannot be opened: this machine or container has no FUSE";
            return;
        }
        ::close(fuse);
        const Tools tools = toolsOf(kind);
        for (const char* program : {tools.make, tools.mount, "fusermount"}) {
            if (findProgram(program).empty()) {
                m_whyNot = std::string(program)
                    + " is missing (scripts/install-deps.sh installs fusefat, dosfstools, "
                      "exfat-fuse, exfatprogs and ntfs-3g)";
                return;
            }
        }
        const std::string image = m_scratch / "image";
        m_mountPoint = m_scratch / "volume";
        if (::mkdir(m_mountPoint.c_str(), 0700) != 0 || makeImage(image) != 0) {
            m_whyNot = "the image file cannot be made";
            return;
        }
        std::vector<std::string> make = {findProgram(tools.make)};
        make.insert(make.end(), tools.makeOptions.begin(), tools.makeOptions.end());
        make.push_back(image);
        if (run(make) != 0) {
            m_whyNot = std::string(tools.make) + " failed on the image";
            return;
        }
        std::string device = image;
        if (kind == Kind::kExFat) {
            // exfat-fuse mounts only block devices when run by root.
            if (::geteuid() == 0 && !findProgram("losetup").empty()) {
                if (run({findProgram("losetup"), "--find", "--show", image}, &m_loopDevice) == 0)
                    device = m_loopDevice;
                else
                    m_loopDevice.clear();
            }
            if (device.empty() || device == image) {
                m_whyNot = "exfat-fuse needs a loop device (losetup as root) for an image";
                return;
            }
        }
        std::vector<std::string> mount = {findProgram(tools.mount)};
        mount.insert(mount.end(), tools.mountOptions.begin(), tools.mountOptions.end());
        mount.push_back(device);
        mount.push_back(m_mountPoint);
        m_guard = startGuarded(mount);
        bool ended = false;
        waitFor([&] {
            ended = m_guard > 0 && ::waitpid(m_guard, nullptr, WNOHANG) == m_guard;
            return ended || isMountPoint();
        });
        if (ended)
            m_guard = -1;
        if (!isMountPoint()) {
            m_whyNot = std::string(tools.mount) + " could not mount the image through FUSE";
            return;
        }
        m_mounted = true;
        // Detached now, the loop device goes when the file system's program closes it.
        if (!m_loopDevice.empty() && run({findProgram("losetup"), "-d", m_loopDevice}) == 0)
            m_loopDevice.clear();
    }

    ~FuseVolume()
    {
        if (m_mounted) {
            // A file still open on the volume keeps it busy for a moment.
            const bool unmounted = waitFor([this] {
                return run({findProgram("fusermount"), "-u", m_mountPoint}) == 0;
            });
            if (!unmounted)
                run({findProgram("fusermount"), "-u", "-z", m_mountPoint});
        }
        // The guard unmounts once more and ends once the file system's program has; one that
        // takes longer is left to end by itself.
        if (m_guardPipe >= 0)
            ::close(m_guardPipe);
        if (m_guard > 0)
            waitFor([this] { return ::waitpid(m_guard, nullptr, WNOHANG) != 0; });
        if (!m_loopDevice.empty())
            run({findProgram("losetup"), "-d", m_loopDevice});
    }
    FuseVolume(const FuseVolume&) = delete;
    FuseVolume& operator=(const FuseVolume&) = delete;

    static const char* nameOf(Kind kind)
    {
        return kind == Kind::kFat ? "FAT" : kind == Kind::kExFat ? "exFAT" : "NTFS";
    }

    /// Empty when the volume is mounted; else why it is not, for the test's skip.
    const std::string& whyNot() const { return m_whyNot; }
    /// The volume's root folder.
    const std::string& path() const { return m_mountPoint; }
    std::string operator/(const std::string& name) const { return m_mountPoint + "/" + name; }

    /// The names in a folder on a FUSE volume, sorted, once the FUSE library has dropped the
    /// files it keeps under ".fuse_hidden..." names while a removed file is still open: it
    /// drops them a moment after the last close.
    static std::vector<std::string> settledNames(const std::string& folder)
    {
        std::vector<std::string> found;
        waitFor([&] {
            found = ScratchFolder::names(folder);
            return std::none_of(found.begin(), found.end(), [](const std::string& name) {
                return name.rfind(".fuse_hidden", 0) == 0;
            });
        });
        return found;
    }

private:
    struct Tools
    {
        const char* make;
        std::vector<std::string> makeOptions;
        const char* mount;
        /// Keep the file system's program in the foreground, where its guard waits for it.
        std::vector<std::string> mountOptions;
    };

    static Tools toolsOf(Kind kind)
    {
        switch (kind) {
        case Kind::kFat:
            return {"mkfs.vfat", {}, "fusefat", {"-f", "-o", "rw+"}};
        case Kind::kExFat:
            return {"mkfs.exfat", {}, "mount.exfat-fuse", {"-d"}};
        case Kind::kNtfs:
            break;
        }
        return {"mkntfs", {"-F", "-f", "-q"}, "ntfs-3g", {"-o", "no_detach"}};
    }

    static int makeImage(const std::string& image)
    {
        const int fd = ::open(image.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0)
            return -1;
        const int result = ::ftruncate(fd, 32 * 1024 * 1024);
        ::close(fd);
        return result;
    }

    /// The program's path in PATH or the system's sbin folders; empty when there is none.
    static std::string findProgram(const std::string& name)
    {
        const char* path = std::getenv("PATH");
        std::string folders = std::string(path ? path : "") + ":/usr/sbin:/sbin:/usr/bin:/bin";
        for (size_t start = 0; start <= folders.size();) {
            size_t end = folders.find(':', start);
            if (end == std::string::npos)
                end = folders.size();
            const std::string candidate = folders.substr(start, end - start) + "/" + name;
            if (end > start && ::access(candidate.c_str(), X_OK) == 0)
                return candidate;
            start = end + 1;
        }
        return {};
    }

    /// Polls `done` every 100 ms for up to 5 s; whether it answered true.
    template <typename Done>
    static bool waitFor(Done done)
    {
        for (int attempt = 0; attempt < 50; ++attempt) {
            if (done())
                return true;
            ::usleep(100 * 1000);
        }
        return done();
    }

    /// Starts the file system's program under a guard process that unmounts the volume once
    /// the test's process closes `m_guardPipe` or ends, however it ends (a test killed at its
    /// time limit), and then waits for the program; the guard ends with the program too. The
    /// guard's process id, or -1.
    pid_t startGuarded(const std::vector<std::string>& arguments)
    {
        // Everything the children use is made before the fork: the test may have threads.
        std::vector<char*> argv;
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        const std::string fusermount = findProgram("fusermount");
        char* unmount[] = {const_cast<char*>(fusermount.c_str()), const_cast<char*>("-u"),
                           const_cast<char*>("-z"), const_cast<char*>(m_mountPoint.c_str()),
                           nullptr};
        int channel[2];
        if (::pipe2(channel, O_CLOEXEC) != 0)
            return -1;
        const pid_t guard = ::fork();
        if (guard != 0) {
            ::close(channel[0]);
            m_guardPipe = channel[1];
            return guard;
        }
        ::close(channel[1]);
        const int quiet = ::open("/dev/null", O_RDWR);
        for (const int fd : {0, 1, 2})
            ::dup2(quiet, fd);
        const pid_t daemon = ::fork();
        if (daemon == 0) {
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        // Until the test's end closes the pipe, or the program ends by itself (a failed mount).
        bool ended = daemon < 0;
        for (pollfd watched{channel[0], POLLIN, 0}; !ended && ::poll(&watched, 1, 100) <= 0;)
            ended = ::waitpid(daemon, nullptr, WNOHANG) == daemon;
        const pid_t unmounter = ::fork();
        if (unmounter == 0) {
            ::execv(unmount[0], unmount);
            ::_exit(127);
        }
        ::waitpid(unmounter, nullptr, 0);
        if (!ended)
            ::waitpid(daemon, nullptr, 0);
        ::_exit(0);
    }

    /// Runs the program with the arguments, each quoted for the shell; its exit status, or -1.
    /// What it prints goes to `printed` without the last line break, or nowhere.
    static int run(const std::vector<std::string>& arguments, std::string* printed = nullptr)
    {
        std::string command;
        for (const std::string& argument : arguments)
            command += "'" + argument + "' ";
        command += printed ? "2>/dev/null" : ">/dev/null 2>&1";
        FILE* pipe = ::popen(command.c_str(), "r");
        if (!pipe)
            return -1;
        std::string text;
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe))
            text += buffer;
        const int status = ::pclose(pipe);
        while (!text.empty() && text.back() == '\n')
            text.pop_back();
        if (printed)
            *printed = text;
        return status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    bool isMountPoint() const
    {
        struct stat mounted
        {};
        struct stat parent
        {};
        return ::stat(m_mountPoint.c_str(), &mounted) == 0
            && ::stat(m_scratch.path().c_str(), &parent) == 0 && mounted.st_dev != parent.st_dev;
    }

    ScratchFolder m_scratch;
    std::string m_mountPoint;
    std::string m_loopDevice;
    /// The guard of the file system's program, and the pipe whose end it waits for.
    pid_t m_guard = -1;
    int m_guardPipe = -1;
    std::string m_whyNot;
    bool m_mounted = false;
};

/// Names the file system in a test's messages.
inline void PrintTo(FuseVolume::Kind kind, std::ostream* out)
{
    *out << FuseVolume::nameOf(kind);
}
