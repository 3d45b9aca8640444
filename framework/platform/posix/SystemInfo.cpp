/*
 * Answers questions about the machine, the user and the running program from small system files
 * and from system calls. The OS name and the memory figures come from text that readInfoFile loads
 * and two parsers search by key; when a file or key is absent, the caller falls back to another
 * source or a default. The user name and program path queries can raise a system error instead.
 * Nothing is cached between calls, so they may come in any order.
 */
#include "framework/platform/posix/SystemInfo.h"

#include "framework/platform/posix/PathBytes.h"
#include "framework/platform/posix/PosixError.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <pwd.h>
#include <string>
#include <sys/resource.h>
#include <sys/utsname.h>
#include <unistd.h>
#include <vector>

namespace tovu::posix {

namespace {

/// The system files read here are small; anything beyond this is not read.
constexpr size_t kMaxSystemFileSize = 64 * 1024;

// A file that cannot be opened gives an empty string, because the failed stream reports a gcount
// of 0. The buffer has its full size from the start since files under /proc report a size of 0 and
// cannot be measured beforehand.
std::string readInfoFile(const char* path)
{
    std::ifstream file(path, std::ios::binary);
    std::string content(kMaxSystemFileSize, '\0');
    file.read(content.data(), static_cast<std::streamsize>(content.size()));
    content.resize(static_cast<size_t>(file.gcount()));
    return content;
}

/// The value of `key=value` in an os-release file, unquoted; empty when absent.
std::string readOSReleaseValue(const std::string& content, const std::string& key)
{
    size_t lineStart = 0;
    std::string found;
    while (lineStart < content.size()) {
        size_t lineEnd = content.find('\n', lineStart);
        if (lineEnd == std::string::npos)
            lineEnd = content.size();
        const std::string line = content.substr(lineStart, lineEnd - lineStart);
        lineStart = lineEnd + 1;
        if (line.compare(0, key.size() + 1, key + "=") != 0)
            continue;
        std::string value = line.substr(key.size() + 1);
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'')
            && value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        // Clearing here makes the last of several lines with the same key win. The loop then drops
        // the backslash of an escape and keeps the character after it, so \$ becomes $; a
        // backslash at the very end is kept.
        found.clear();
        for (size_t i = 0; i < value.size(); ++i) {
            char c = value[i];
            if (c == '\\' && i + 1 < value.size())
                c = value[++i];
            if (static_cast<unsigned char>(c) >= 0x20
                && c != 0x7F) // no control characters in reports
                found += c;
        }
    }
    return found;
}

/// A "<name>: <n> kB" figure of /proc/meminfo in bytes; false when absent.
bool readMemInfoBytes(const std::string& content, const char* name, uint64_t& bytes)
{
    // The newline put before both key and text ties the match to the start of a line, the first
    // one included. The position found counts in the lengthened text, hence the minus 1 below:
    // with MemTotal on the first line, at is 0, the key has 10 characters and the number is read
    // from offset 9 of content.
    const std::string key = std::string("\n") + name + ":";
    const size_t at = ("\n" + content).find(key);
    if (at == std::string::npos)
        return false;
    unsigned long long kilobytes = 0;
    if (std::sscanf(content.c_str() + at + key.size() - 1, "%llu", &kilobytes) != 1)
        return false;
    // Beyond this bound the product would wrap. On each false return bytes keeps its old value.
    if (kilobytes > UINT64_MAX / 1024)
        return false;
    bytes = static_cast<uint64_t>(kilobytes) * 1024;
    return true;
}

// sysconf gives -1 for a figure it cannot tell; that becomes 0 here instead of a huge unsigned
// number.
uint64_t pageBytes(long pages)
{
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    return pages > 0 && pageSize > 0
        ? static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageSize)
        : 0;
}

} // namespace

String getOSName()
{
    utsname names{};
    std::string name = "Linux";
    if (::uname(&names) == 0)
        name = std::string(names.sysname) + " " + names.release;
    std::string release = readInfoFile("/etc/os-release");
    if (release.empty())
        release = readInfoFile("/usr/lib/os-release");
    const std::string distribution = readOSReleaseValue(release, "PRETTY_NAME");
    if (!distribution.empty())
        name += " (" + distribution + ")";
    return fromPathBytes(name);
}

void getMemoryStatus(MemoryStatus& status)
{
    status = MemoryStatus();
    const std::string memInfo = readInfoFile("/proc/meminfo");
    if (!readMemInfoBytes(memInfo, "MemTotal", status.totalPhysical))
        status.totalPhysical = pageBytes(::sysconf(_SC_PHYS_PAGES));
    if (!readMemInfoBytes(memInfo, "MemAvailable", status.availablePhysical))
        status.availablePhysical = pageBytes(::sysconf(_SC_AVPHYS_PAGES));

    // The address space: the process's limit, else the usual user half of a 64-bit space.
    rlimit limit{};
    // Without a limit the figure is 2^47 bytes (128 TiB) with 8-byte pointers, else 3 GiB.
    if (::getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        status.totalVirtual = limit.rlim_cur;
    else
        status.totalVirtual = sizeof(void*) >= 8 ? UINT64_C(1) << 47 : UINT64_C(3) << 30;
    uint64_t used = 0;
    // VmSize stands in this file in the same "name: n kB" form, so the meminfo parser serves here
    // too.
    if (!readMemInfoBytes(readInfoFile("/proc/self/status"), "VmSize", used))
        used = 0;
    // The subtraction is unsigned and would wrap if more were in use than the total.
    status.availableVirtual = used < status.totalVirtual ? status.totalVirtual - used : 0;
}

int getProcessorCount()
{
    const long count = ::sysconf(_SC_NPROCESSORS_ONLN);
    return count > 0 && count < INT32_MAX ? static_cast<int>(count) : 1;
}

String getUserName()
{
    const uid_t user = ::geteuid();
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 1024);
    passwd entry{};
    passwd* result = nullptr;
    int error = 0;
    // ERANGE means the entry did not fit. The buffer doubles until it has reached 1 MiB; an ERANGE
    // that persists there is raised below like other database errors.
    while ((error = ::getpwuid_r(user, &entry, buffer.data(), buffer.size(), &result)) == ERANGE
           && buffer.size() < 1024 * 1024)
        buffer.resize(buffer.size() * 2);
    // pw_name points into buffer, so it must be converted before buffer goes away.
    if (result)
        return fromPathBytes(entry.pw_name);
    // No entry (a container's bare user id) is not a failure of the database.
    if (error != 0 && error != ENOENT && error != ESRCH && error != EBADF && error != EPERM)
        raisePosixError(error);
    return fromPathBytes(std::to_string(user));
}

String getProgramPath()
{
    std::vector<char> buffer(1024);
    for (;;) {
        const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length < 0)
            raisePosixError(errno);
        // readlink cuts a long path silently and adds no terminating zero. A result that fills the
        // buffer may therefore be cut and is read again with twice the room: 1024 bytes returned
        // into 1024 leads to a try with 2048.
        if (static_cast<size_t>(length) < buffer.size())
            return fromPathBytes(std::string(buffer.data(), static_cast<size_t>(length)));
        if (buffer.size() >= 1024 * 1024)
            raisePosixError(ENAMETOOLONG);
        buffer.resize(buffer.size() * 2);
    }
}

} // namespace tovu::posix
