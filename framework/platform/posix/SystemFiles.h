// File and folder operations of the system object on local file URIs.
#pragma once

#include "framework/platform/IURI.h"

#include "framework/core/P.h"
#include "framework/core/String.h"

#include <cstdint>

namespace tovu::posix {

/// TMPDIR when it names an absolute path, else "/tmp/"; always ends with "/".
P<IURI> getTempFolder();
/// Files are made with mode 0600, folders with 0700, never over an existing item. Only a
/// name that is taken leads to another try; any other failure is raised at once.
P<IURI> createUniqueFile(const IURI* folder, const String& prefix, const String& suffix);
/// As createUniqueFile, and the file stays open: the result is its descriptor, for reading
/// and appending, which the caller closes; `uri` is set to its name.
int openUniqueFile(const IURI* folder, const String& prefix, const String& suffix, P<IURI>& uri);
P<IURI> createUniqueFolder(const IURI* folder, const String& prefix, const String& suffix);
/// A file without a name in `folder` (O_TMPFILE), open for writing, mode 0600: whatever
/// becomes of the process, nothing of it stays unless it is named. -1 when the folder's file
/// system cannot make one; throws CPosixError for other failures (the folder is read-only,
/// missing or full).
int openUnnamedFile(const IURI* folder);
/// Gives the file of openUnnamedFile open as `fd` a name "<prefix><8 hex digits><suffix>" in
/// `folder` that no item has, as createUniqueFile names its files. Throws CPosixError.
P<IURI> nameUnnamedFile(int fd, const IURI* folder, const String& prefix, const String& suffix);

bool fileExists(const IURI* uri);
bool folderExists(const IURI* uri);
uint64_t getFileSize(const IURI* uri);

/// A file is moved in one step, replacing the destination atomically with `overwrite`;
/// across file systems it is copied first. A folder that replaces another sets the old one
/// aside and puts it back when the move fails.
void moveFile(const IURI* source, const IURI* destination, bool overwrite);
void moveFolder(const IURI* source, const IURI* destination, bool overwrite);
/// Copies into a temporary file beside the destination and renames it into place, so the
/// old destination stays whole until the copy is complete.
void copyFile(const IURI* source, const IURI* destination, bool overwrite);

bool deleteFile(const IURI* uri);
bool deleteEmptyFolder(const IURI* uri);
/// Removes links inside the tree (and a link given as the tree) without following them.
bool deleteFolderTree(const IURI* uri);
/// To the desktop's trash.
bool recycleFile(const IURI* uri);
bool recycleFolder(const IURI* uri);
void createFolder(const IURI* uri, bool failIfExists);

} // namespace tovu::posix
