// Temporary file created exclusively beside the target; MoveFileExW replaces the target in one step.
#include "tools/common/CAtomicFile.h"

#include "tools/common/CToolError.h"
#include "tools/common/FileContents.h"
#include "tools/common/ModulePaths.h"

#include <windows.h>

#include <atomic>
#include <cstdio>

namespace qv {

namespace {

// Keeps names apart when several files are created within one clock tick.
std::atomic<unsigned> counter{0};

std::wstring hex(unsigned long value)
{
    wchar_t text[16];
    std::swprintf(text, 16, L"%lx", value);
    return text;
}

std::wstring quoted(const std::wstring& path)
{
    return L"\"" + path + L"\"";
}

} // namespace

CAtomicFile::CAtomicFile(std::wstring target) : m_target(std::move(target))
{
    const std::wstring prefix =
        folderOf(m_target) + L"~" + fileNameOf(m_target) + L"." + hex(GetCurrentProcessId()) + L".";
    for (int attempt = 0;; ++attempt) {
        // The counter goes into the upper bits: tick count 0x5000 and counter 2 give 0x25000, so
        // the name ends in ".25000.tmp".
        m_temporary = prefix + hex(GetTickCount() ^ (counter++ << 16)) + L".tmp";
        m_file = CFileHandle(CreateFileW(m_temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                         FILE_ATTRIBUTE_NORMAL, nullptr));
        if (m_file)
            return;
        const DWORD error = GetLastError();
        // Only a name already taken is worth another try; any other error, or the 101st failure,
        // is thrown.
        if ((error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) || attempt >= 100)
            throw CWin32Error(error, L"Cannot create a temporary file for " + quoted(m_target));
    }
}

CAtomicFile::~CAtomicFile()
{
    if (!m_committed) {
        // The file was opened without sharing, so it must be closed before it can be deleted. The
        // target has not been touched at this point.
        m_file.close();
        DeleteFileW(m_temporary.c_str());
    }
}

void CAtomicFile::write(const void* data, size_t size)
{
    if (!m_file)
        throw CWin32Error(ERROR_INVALID_HANDLE, L"Cannot write " + quoted(m_temporary));
    writeAll(m_file.get(), data, size, m_temporary);
}

void CAtomicFile::finish()
{
    // A repeated call does nothing, so commit() may follow an explicit finish(). After either,
    // write() throws.
    if (!m_file)
        return;
    // Flushed before the rename, so that the target's name does not come to stand for data still
    // in the cache.
    if (!FlushFileBuffers(m_file.get()))
        CWin32Error::throwLast(L"Cannot write " + quoted(m_temporary));
    m_file.close();
}

void CAtomicFile::commit()
{
    finish();
    if (!MoveFileExW(m_temporary.c_str(), m_target.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        CWin32Error::throwLast(L"Cannot replace " + quoted(m_target));
    // Set only after the move; if that fails, the destructor still deletes the temporary file.
    m_committed = true;
}

} // namespace qv
