// Chunk-file streams over files on disk, opened with the sharing the chunk files need.
#pragma once

#include "framework/platform/chf/IStream.h"
#include "framework/platform/chf/TRef.h"

namespace chf {

/// Opens an existing file (UTF-8 path) for reading, denying writers as long as the stream
/// lives. Raises CChunkFileError kOpenFailed naming the file, with the errno (EBUSY while a
/// writer holds it).
TRef<IStream> openFileStreamForReading(const char* path);
/// Opens an existing file (UTF-8 path) for reading and writing, denying every other open of
/// the two functions. Raises as openFileStreamForReading.
TRef<IStream> openFileStreamForUpdate(const char* path);

} // namespace chf
