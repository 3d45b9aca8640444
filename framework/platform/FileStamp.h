// What tells that another program wrote a file that is open for reading: its identity, size
// and times, asked again once it was read.
#pragma once

#include <cstdint>

namespace tovu {

/// How long after a file's last change a write to it may leave its times as they were: a
/// write is stamped with the clock's last tick (some milliseconds), and some file systems keep
/// whole seconds (two on FAT).
constexpr int64_t kUnclearChangeNanoseconds = 2'000'000'000;

/// An open file's identity, size and times (nanoseconds since 1970) as the system gives them:
/// a write to it changes its size or its times, but one within kUnclearChangeNanoseconds of
/// its last change may leave them as they were.
struct FileStamp
{
    uint64_t device = 0;
    uint64_t inode = 0;
    uint64_t size = 0;
    int64_t modified = 0;
    int64_t statusChanged = 0;

    bool operator==(const FileStamp&) const = default;
};

/// How far a file's status change time may lie ahead of the clock and still tell how long ago
/// it changed (as just now): a stamp finer than the clock's tick lies that tick ahead. One
/// further ahead came from another machine's clock, or this one's before it was set back.
constexpr int64_t kStampAheadNanoseconds = 1'000'000'000;

/// Takes the stamp of the open file `descriptor` into `stamp`, and into `unchangedFor` (where
/// given) how long, in nanoseconds, it has gone unchanged: its status change time against the
/// clock files are stamped with, read before it (on a file system that keeps whole seconds, up
/// to those longer than it was); 0 for a time up to kStampAheadNanoseconds ahead of the clock,
/// -1 for one further ahead, which tells nothing. False with errno set when the system cannot
/// be asked.
bool stampFile(int descriptor, FileStamp& stamp, int64_t* unchangedFor = nullptr);

} // namespace tovu
