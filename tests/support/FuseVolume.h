// A small volume of a removable disc's file system (FAT, exFAT, NTFS) made in an image file and
// mounted through FUSE for one test, unmounted after; a test skips with the reason when the
// machine cannot mount it.
#pragma once

#include "tests/support/ScratchFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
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
        if (run(mount) != 0 || !isMountPoint()) {
            m_whyNot = std::string(tools.mount) + " could not mount the image through FUSE";
            return;
        }
        m_mounted = true;
    }

    ~FuseVolume()
    {
        if (m_mounted) {
            // A file still open on the volume keeps it busy for a moment.
            bool unmounted = false;
            for (int attempt = 0; attempt < 50 && !unmounted; ++attempt) {
                unmounted = run({findProgram("fusermount"), "-u", m_mountPoint}) == 0;
                if (!unmounted)
                    ::usleep(100 * 1000);
            }
            if (!unmounted)
                run({findProgram("fusermount"), "-u", "-z", m_mountPoint});
        }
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

private:
    struct Tools
    {
        const char* make;
        std::vector<std::string> makeOptions;
        const char* mount;
        std::vector<std::string> mountOptions;
    };

    static Tools toolsOf(Kind kind)
    {
        switch (kind) {
        case Kind::kFat:
            return {"mkfs.vfat", {}, "fusefat", {"-o", "rw+"}};
        case Kind::kExFat:
            return {"mkfs.exfat", {}, "mount.exfat-fuse", {}};
        case Kind::kNtfs:
            break;
        }
        return {"mkntfs", {"-F", "-f", "-q"}, "ntfs-3g", {}};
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
    std::string m_whyNot;
    bool m_mounted = false;
};

/// Names the file system in a test's messages.
inline void PrintTo(FuseVolume::Kind kind, std::ostream* out)
{
    *out << FuseVolume::nameOf(kind);
}
