// A file written beside its target and renamed over it when complete, so the target is always whole.
#pragma once

#include "tools/common/CFileHandle.h"

#include <cstddef>
#include <string>

namespace qv {

/// Write, then commit; a file that is never committed (an error, an interruption) is deleted and
/// the target keeps its old contents.
class CAtomicFile
{
public:
    /// Creates a new temporary file in the folder of `target`, which must exist. Throws CWin32Error.
    explicit CAtomicFile(std::wstring target);
    ~CAtomicFile();
    CAtomicFile(const CAtomicFile&) = delete;
    CAtomicFile& operator=(const CAtomicFile&) = delete;

    const std::wstring& target() const { return m_target; }
    const std::wstring& temporaryPath() const { return m_temporary; }

    /// Throws CWin32Error.
    void write(const void* data, size_t size);
    /// Flushes the data to disk and closes the temporary file. Throws CWin32Error.
    void finish();
    /// finish, then renames the temporary file over the target. Throws CWin32Error (the target
    /// is then unchanged).
    void commit();

private:
    std::wstring m_target;
    std::wstring m_temporary;
    CFileHandle m_file;
    bool m_committed = false;
};

} // namespace qv
