/*
 * Adds up the sizes of the files in a folder tree. GetFolderSize checks the caller's path and ends
 * it with a separator, then folderSize walks the tree by recursion. A folder that can't be listed
 * counts as 0 bytes, so a result of 0 doesn't prove that the folder is empty.
 */
#include "tools/assistix/CDiskHelper.h"

#include <cwchar>

namespace assistix {

CDiskHelper::CDiskHelper() : TQvInterfaced(L"assistix::CDiskHelper") {}

uint64_t CDiskHelper::folderSize(const std::wstring& folder, int depth)
{
    // The first folder has depth 0, so a folder at depth 64 still counts and one at 65 adds 0.
    if (depth > kMaxDepth)
        return 0;
    WIN32_FIND_DATAW found{};
    const HANDLE search =
        FindFirstFileExW((folder + L"*").c_str(), FindExInfoBasic, &found, FindExSearchNameMatch,
                         nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (search == INVALID_HANDLE_VALUE)
        return 0;
    uint64_t total = 0;
    do {
        const std::wstring_view name = found.cFileName;
        if (name == L"." || name == L"..")
            continue;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
                total += folderSize(folder + std::wstring(name) + L"\\", depth + 1);
        } else {
            // The size comes in two 32-bit halves: high 1 and low 0 make 4294967296 bytes.
            total += (static_cast<uint64_t>(found.nFileSizeHigh) << 32) | found.nFileSizeLow;
        }
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return total;
}

int64_t CDiskHelper::GetFolderSize(const wchar_t* folder) noexcept
{
    try {
        if (folder == nullptr)
            return 0;
        std::wstring path(folder, wcsnlen(folder, 32768));
        if (path.empty() || path.size() >= 32768)
            return 0;
        if (path.back() != L'\\' && path.back() != L'/')
            path += L'\\';
        const uint64_t size = folderSize(path, 0);
        return size > static_cast<uint64_t>(INT64_MAX) ? INT64_MAX : static_cast<int64_t>(size);
    } catch (...) {
        return 0;
    }
}

} // namespace assistix
