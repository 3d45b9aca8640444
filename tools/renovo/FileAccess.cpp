// Win32 file calls behind the helpers; every failure goes through throwLastError.
#include "tools/renovo/FileAccess.h"

#include "tools/renovo/RenovoErrors.h"

#include <algorithm>

namespace renovo {

// Wraps Win32 file access so that failures surface as exceptions carrying the path, except in
// emptyFolder, which reports none. readWholeFile combines openForReading, which returns an owning
// handle, with readSome, which loops until the buffer is full or the file ends. createFolders
// recurses upwards through parentFolder, while emptyFolder recurses downwards; parentFolder and
// fileNamePart only cut strings and never touch the disk.
qv::CFileHandle openForReading(const std::wstring& path)
{
    qv::CFileHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                     OPEN_EXISTING,
                                     FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!file)
        throwLastError(L"Cannot open", path);
    return file;
}

std::string readWholeFile(const std::wstring& path, size_t maxSize)
{
    const qv::CFileHandle file = openForReading(path);
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.get(), &size))
        throwLastError(L"Cannot read", path);
    // The limit is tested before the buffer is allocated.
    if (size.QuadPart < 0 || static_cast<unsigned long long>(size.QuadPart) > maxSize)
        throw CFormatError(L"The file \"" + path + L"\" is larger than " + std::to_wstring(maxSize)
                           + L" bytes");
    std::string bytes(static_cast<size_t>(size.QuadPart), '\0');
    bytes.resize(readSome(file.get(), bytes.data(), bytes.size(), path));
    return bytes;
}

size_t readSome(HANDLE file, void* buffer, size_t size, const std::wstring& path)
{
    size_t total = 0;
    auto* bytes = static_cast<char*>(buffer);
    while (total < size) {
        // ReadFile counts in a DWORD, so pieces of at most 1 GiB keep the cast from losing high
        // bits.
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(size - total, 1u << 30));
        DWORD read = 0;
        if (!ReadFile(file, bytes + total, chunk, &read, nullptr))
            throwLastError(L"Cannot read", path);
        // A successful read of zero bytes marks the end of the file. Callers learn of it only by
        // comparing the result with the size they asked for.
        if (read == 0)
            break;
        total += read;
    }
    return total;
}

void createFolders(const std::wstring& folder)
{
    if (folder.empty())
        return;
    const DWORD attributes = GetFileAttributesW(folder.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        if (!(attributes & FILE_ATTRIBUTE_DIRECTORY))
            throwWin32Error(ERROR_ALREADY_EXISTS, L"Cannot create the folder", folder);
        return;
    }
    const std::wstring parent = parentFolder(folder);
    // Stop at a root such as "C:" or "\\server\share".
    if (!parent.empty() && parent.size() < folder.size() && parent.back() != L':')
        createFolders(parent);
    // Another process may create the folder after the attributes were read, so "already exists"
    // counts as success here.
    if (!CreateDirectoryW(folder.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
        throwLastError(L"Cannot create the folder", folder);
}

void emptyFolder(const std::wstring& folder) noexcept
{
    WIN32_FIND_DATAW found{};
    // The folder must end with a separator, because the pattern and the names are appended
    // directly: "C:\t" would search "C:\t*" and match its siblings.
    const HANDLE search = FindFirstFileW((folder + L"*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do {
        const std::wstring name = found.cFileName;
        if (name == L"." || name == L"..")
            continue;
        const std::wstring path = folder + name;
        // Windows refuses to delete a file that is marked read-only.
        if (found.dwFileAttributes & FILE_ATTRIBUTE_READONLY)
            SetFileAttributesW(path.c_str(), found.dwFileAttributes & ~FILE_ATTRIBUTE_READONLY);
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
            DeleteFileW(path.c_str());
            continue;
        }
        // A junction or directory link is removed itself but not entered, so the contents of its
        // target stay untouched.
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
            emptyFolder(path + L"\\");
        RemoveDirectoryW(path.c_str());
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

std::wstring parentFolder(std::wstring_view path)
{
    // Trailing separators are dropped first, so "C:\a\" and "C:\a" both give "C:". A path without
    // a separator gives an empty string, at which createFolders stops.
    while (!path.empty() && (path.back() == L'\\' || path.back() == L'/'))
        path.remove_suffix(1);
    const size_t separator = path.find_last_of(L"\\/");
    return separator == std::wstring_view::npos ? std::wstring()
                                                : std::wstring(path.substr(0, separator));
}

std::wstring fileNamePart(std::wstring_view path)
{
    const size_t separator = path.find_last_of(L"\\/");
    return std::wstring(separator == std::wstring_view::npos ? path : path.substr(separator + 1));
}

} // namespace renovo
