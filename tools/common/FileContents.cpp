#include "tools/common/FileContents.h"

#include <windows.h>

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
            if (read.empty()
                || ReadFile(file, read.data(), static_cast<DWORD>(read.size()), &got, nullptr)) {
                if (got == read.size())
                    bytes = std::move(read);
                else
                    SetLastError(ERROR_READ_FAULT);
            }
        }
    }
    const DWORD error = GetLastError();
    CloseHandle(file);
    SetLastError(error);
    return bytes;
}

} // namespace qv
