#include "framework/platform/FileStamp.h"

#include <ctime>
#include <sys/stat.h>

namespace tovu {

namespace {

int64_t nanoseconds(const timespec& time)
{
    return int64_t(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

} // namespace

bool stampFile(int descriptor, FileStamp& stamp, int64_t* unchangedFor)
{
    // The clock's last tick before the file's times are asked: a write after them is stamped
    // with this tick or a later one.
    timespec now{};
    if (unchangedFor)
        ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
    struct stat status = {};
    if (::fstat(descriptor, &status) != 0)
        return false;
    stamp.device = static_cast<uint64_t>(status.st_dev);
    stamp.inode = static_cast<uint64_t>(status.st_ino);
    stamp.size = static_cast<uint64_t>(status.st_size);
    stamp.modified = nanoseconds(status.st_mtim);
    stamp.statusChanged = nanoseconds(status.st_ctim);
    if (unchangedFor) {
        const int64_t since = nanoseconds(now) - stamp.statusChanged;
        *unchangedFor = since >= 0 ? since : since >= -kStampAheadNanoseconds ? 0 : -1;
    }
    return true;
}

} // namespace tovu
