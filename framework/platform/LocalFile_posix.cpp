#include "framework/platform/LocalFile.h"

#include "framework/platform/posix/PathBytes.h"
#include "framework/platform/posix/PathConversion.h"
#include "framework/platform/posix/PosixError.h"
#include "framework/platform/posix/UniqueDescriptor.h"
#include "framework/platform/CURIErrors.h"

#include "framework/core/Localize.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tovu {

int openRegularFileForReading(const std::string& path)
{
    int fd = -1;
    do
        fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return -1;
    posix::UniqueDescriptor file(fd);
    struct stat status
    {};
    if (::fstat(fd, &status) != 0)
        return -1;
    if (!S_ISREG(status.st_mode)) {
        errno = ENODEV;
        return -1;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
        return -1;
    return file.release();
}

std::string readLocalFile(const IURI* file, size_t maxSize)
{
    const String native = posix::uriToPath(file, false);
    if (native.isEmpty())
        throw CFileNotFoundError(file);
    const std::string path = posix::toPathBytes(native);
    posix::UniqueDescriptor descriptor(openRegularFileForReading(path));
    if (!descriptor.isOpen()) {
        if (errno == ENODEV)
            throw CFileError(localize(latin1Literal("tovu.LocalFile.NotAFile"),
                                      latin1Literal("'%URI%' is not a regular file.")),
                             file);
        posix::raisePosixError(errno,
                               localize(latin1Literal("tovu.LocalFile.OpenFailed"),
                                        latin1Literal("Error opening the file '%FILE%' "
                                                      "(%ERRORDESC%).")),
                               file);
    }
    const auto tooLarge = [file, maxSize] {
        return CFileError(
            localize(latin1Literal("tovu.LocalFile.TooLarge"),
                     latin1Literal("The file '%URI%' is larger than %SIZE% bytes."))
                .replaceAll(latin1Literal("%SIZE%"), latin1String(std::to_string(maxSize).c_str())),
            file);
    };
    struct stat status
    {};
    if (::fstat(descriptor.get(), &status) == 0 && status.st_size > 0) {
        if (static_cast<unsigned long long>(status.st_size) > maxSize)
            throw tooLarge();
    }
    std::string bytes;
    if (status.st_size > 0)
        bytes.reserve(static_cast<size_t>(status.st_size));
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t count = ::read(descriptor.get(), buffer, sizeof buffer);
        if (count < 0) {
            if (errno == EINTR)
                continue;
            posix::raisePosixError(errno,
                                   localize(latin1Literal("tovu.LocalFile.ReadFailed"),
                                            latin1Literal("Error reading the file '%FILE%' "
                                                          "(%ERRORDESC%).")),
                                   file);
        }
        if (count == 0)
            break;
        // The file may have grown since its size was asked.
        if (bytes.size() + static_cast<size_t>(count) > maxSize)
            throw tooLarge();
        bytes.append(buffer, static_cast<size_t>(count));
    }
    return bytes;
}

} // namespace tovu
