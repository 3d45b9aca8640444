/*
 * Reads a file whole or not at all, and writes a buffer until its last byte is out. The reader
 * reports failure through an empty optional and the last-error code, the writer through an
 * exception; the writer leaves the handle open for its caller.
 */
#include "tools/common/FileContents.h"

#include "tools/common/CToolError.h"

#include <algorithm>

namespace qv {

std::optional<std::string> readFileBytes(const std::wstring& path, size_t maxSize)
{
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return std::nullopt;
    std::optional<std::string> bytes;
    LARGE_INTEGER size{};
    if (GetFileSizeEx(file, &size)) {
        // One ReadFile call: the cap keeps the size within a DWORD.
        if (size.QuadPart < 0 || static_cast<unsigned long long>(size.QuadPart) > maxSize
            || size.QuadPart > MAXDWORD) {
            SetLastError(ERROR_FILE_TOO_LARGE);
        } else {
            std::string read(static_cast<size_t>(size.QuadPart), '\0');
            DWORD got = 0;
            // An empty file skips ReadFile and gives an empty string, which is distinct from
            // nullopt.
            if (read.empty()
                || ReadFile(file, read.data(), static_cast<DWORD>(read.size()), &got, nullptr)) {
                // Fewer bytes than the size promised count as a failure, so no partial contents
                // are returned.
                if (got == read.size())
                    bytes = std::move(read);
                else
                    SetLastError(ERROR_READ_FAULT);
            }
        }
    }
    // Saved around CloseHandle, which may change the code that callers are to read.
    const DWORD error = GetLastError();
    CloseHandle(file);
    SetLastError(error);
    return bytes;
}

void writeAll(HANDLE file, const void* buffer, size_t size, const std::wstring& path)
{
    size_t total = 0;
    const auto* bytes = static_cast<const char*>(buffer);
    while (total < size) {
        // WriteFile takes a DWORD count, so large buffers go in pieces of at most 1 GiB: 2.5 GiB
        // needs at least three calls.
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(size - total, 1u << 30));
        DWORD written = 0;
        if (!WriteFile(file, bytes + total, chunk, &written, nullptr))
            CWin32Error::throwLast(L"Cannot write \"" + path + L"\"");
        // A successful call that wrote nothing would otherwise repeat forever.
        if (written == 0)
            throw CWin32Error(ERROR_WRITE_FAULT, L"Cannot write \"" + path + L"\"");
        total += written;
    }
}

} // namespace qv
