// What the file objects and folder cursors know of one file or folder, read in one call.
#pragma once

#include "framework/platform/IURI.h"

#include "framework/core/String.h"

#include <cstdint>
#include <string>

namespace tovu::posix {

/// Times are framework times, -1 where the file system keeps none (creation times). A name
/// starting with "." is hidden; an item without any write permission is read-only.
struct FileRecord
{
    String name;
    bool folder = false;
    bool hidden = false;
    bool readOnly = false;
    int64_t size = 0;
    int64_t lastAccessTime = -1;
    int64_t lastWriteTime = -1;
    int64_t creationTime = -1;

    /// IFileObject::Type.
    int getType() const { return folder ? 1 : 0; }
    /// IFileObject::Attribute flags.
    int getAttributes() const { return (hidden ? 1 : 0) | (readOnly ? 2 : 0); }
};

/// Fills `record` for `path`, relative to the folder open as `folder` (or AT_FDCWD), links
/// followed; a dangling link is described itself. `name` becomes the record's name. Returns
/// 0 or the errno of the failure.
int readFileRecord(int folder, const std::string& path, const String& name, FileRecord& record);

/// Sets or clears the read-only state (bit 1 of `flags`: every write permission removed, or
/// the owner's given back); bit 0 (hidden) cannot be written here, since a leading "." of
/// the name makes an item hidden. Returns the record's attribute flags afterwards. Throws
/// CFileNotFoundError without a URI for a missing item, else CPosixError naming it.
int setFileAttributes(const IURI* uri, int flags);

/// File systems here keep creation times themselves: for an item that exists this throws
/// CPosixError naming it, with the system's "operation not supported" text; for a missing
/// one CFileNotFoundError without a URI.
void setFileCreationTime(const IURI* uri, int64_t time);

} // namespace tovu::posix
