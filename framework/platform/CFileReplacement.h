// Replacing a local file's content in one step through a temporary file beside it.
#pragma once

#include "framework/platform/IURI.h"

#include "framework/core/P.h"
#include "framework/core/String.h"

#include <cstddef>

namespace tovu {

/// The caller writes the new content with `write` (or to the temporary file through a stream
/// of its own, flushed and closed) and then commits, which syncs the content to the disc and
/// renames it over the file. Until the rename, and whenever a step fails, the file stays as
/// it was; a temporary file that was not committed is deleted with the object. A file
/// reached through symbolic links is replaced where the links lead, so the links stay.
/// The temporary file is named by the caller alone, so that a folder that takes files takes it
/// whatever the target is called; a target's name that the folder's file system then refuses
/// is told as such before anything is written.
/// The object holds a lock (flock) on its temporary file from its creation to the end:
/// temporaries of the same prefix and suffix that no open file holds locked are left over
/// from saves that died, and the next replacement in that folder removes them, whatever file
/// they were for and whatever their age, where this process may write them. A replacement that is running, in this process or
/// another, always holds its lock, so two programs saving into one folder never remove each
/// other's temporaries. Locks reach as far as the file system carries them: a network folder
/// whose locks stay on each machine may lose a temporary to another machine's save, whose
/// commit then fails.
/// A file system that keeps no modes (FAT, refusing the change) gives the file what it gives
/// every file; one that keeps them gets the permission bits stated below.
class CFileReplacement
{
public:
    /// What the content is written to until the commit.
    enum class Temporary {
        /// A file named "<prefix><8 hex digits><suffix>", which the caller may open by name.
        kNamed,
        /// Where the folder's file system can make one, a file without a name, which a
        /// process killed before the commit leaves nothing of: the commit names it only to
        /// rename it over the target. Written through `write` alone; getTemporary is null
        /// until then. Elsewhere a named file as kNamed.
        kUnnamedWherePossible,
    };

    /// Creates the empty temporary file (mode 0600) in the target's folder. Throws
    /// CFileError when the links of `file` lead nowhere, the target exists and may not be
    /// written, no temporary file can be made in the folder (read-only, full), or the
    /// folder's file system cannot hold the target's name (too long, or refused: a new target
    /// is tried by making it and removing it at once).
    /// `prefix` and `suffix` should name the caller and nothing else (no file name), so that
    /// its stale temporaries are told apart from other files and the folder holds their name.
    CFileReplacement(const IURI* file, const String& prefix, const String& suffix,
                     Temporary temporary = Temporary::kNamed);
    ~CFileReplacement();
    CFileReplacement(const CFileReplacement&) = delete;
    CFileReplacement& operator=(const CFileReplacement&) = delete;

    /// Removes what replacements named "<prefix><8 hex digits><suffix>" left in the folder of
    /// `file` when they died, as every replacement does for its own prefix and suffix at its
    /// start: for callers that named their temporaries otherwise before. Throws CFileError
    /// when the links of `file` lead nowhere or it is not a local file.
    static void removeStaleTemporaries(const IURI* file, const String& prefix,
                                       const String& suffix);

    /// The file that is replaced: the given one with its symbolic links followed.
    const P<IURI>& getTarget() const { return m_target; }
    /// Null while the temporary file has no name (Temporary::kUnnamedWherePossible).
    const P<IURI>& getTemporary() const { return m_temporary; }

    /// Appends to the temporary file. Throws CFileError when not all of it was written
    /// (a full disc, a file size limit); the target is unchanged.
    void write(const void* data, size_t size);

    /// The permission bits the file gets at the commit in place of the target's.
    void setPermissions(unsigned mode) { m_permissions = static_cast<int>(mode & 07777); }
    /// The permission bits a new target gets at the commit in place of 0600 (a user's
    /// document: defaultPermissions()). An existing target keeps its own.
    void setNewFilePermissions(unsigned mode)
    {
        m_newFilePermissions = static_cast<int>(mode & 07777);
    }
    /// What any new file of this process gets: 0666 less the bits of the umask.
    static unsigned defaultPermissions();

    /// Syncs the temporary file, gives it the target's permission bits (a new target keeps
    /// 0600 unless told otherwise; a file system that refuses modes is left to its own) and
    /// renames it over the target, then syncs the folder.
    /// Without `overwrite` an existing target is not replaced but an error. Throws
    /// CFileError; the target is then unchanged.
    void commit(bool overwrite = true);

private:
    /// Closes the temporary file and removes it unless committed.
    void discardTemporary() noexcept;

    P<IURI> m_target;
    P<IURI> m_temporary;
    String m_prefix;
    String m_suffix;
    /// The temporary file, open and locked until the commit.
    int m_fd = -1;
    /// -1: the target's.
    int m_permissions = -1;
    /// -1: the temporary file's 0600.
    int m_newFilePermissions = -1;
    bool m_committed = false;
};

} // namespace tovu
