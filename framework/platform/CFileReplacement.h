// Replacing a local file's content in one step through a temporary file beside it.
#pragma once

#include "framework/platform/IURI.h"

#include "framework/core/P.h"
#include "framework/core/String.h"

namespace tovu {

/// The caller writes the new content to the temporary file, flushes and closes it, and then
/// commits, which renames it over the file. Until the rename, and whenever a step fails, the
/// file stays as it was; a temporary file that was not committed is deleted with the object.
/// A file reached through symbolic links is replaced where the links lead, so the links stay.
class CFileReplacement
{
public:
    /// Creates the empty temporary file "<prefix><8 hex digits><suffix>" (mode 0600) in the
    /// target's folder. Throws CFileError when the links of `file` lead nowhere or the target
    /// exists and may not be written, and what creating the temporary file throws.
    CFileReplacement(const IURI* file, const String& prefix, const String& suffix);
    ~CFileReplacement();
    CFileReplacement(const CFileReplacement&) = delete;
    CFileReplacement& operator=(const CFileReplacement&) = delete;

    /// The file that is replaced: the given one with its symbolic links followed.
    const P<IURI>& getTarget() const { return m_target; }
    const P<IURI>& getTemporary() const { return m_temporary; }

    /// Gives the temporary file the target's permission bits (a new target keeps 0600) and
    /// renames it over the target. Throws CFileError; the target is then unchanged.
    void commit();

private:
    P<IURI> m_target;
    P<IURI> m_temporary;
    bool m_committed = false;
};

} // namespace tovu
