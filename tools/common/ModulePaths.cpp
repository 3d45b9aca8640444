/*
 * Finds where the running modules lie on disk and takes paths apart as plain text. The path
 * functions never touch the disk, so they also work on names that do not exist; only the two
 * existence tests ask the file system.
 */
#include "tools/common/ModulePaths.h"

#include "tools/common/CToolError.h"

extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace qv {

HMODULE thisModule() noexcept
{
    // The linker places __ImageBase at the start of the module it links, and a module's handle is
    // that load address. In a library this is therefore the library, not the program.
    return reinterpret_cast<HMODULE>(&__ImageBase);
}

std::wstring moduleFileName(HMODULE module)
{
    // Long paths may exceed MAX_PATH: grow the buffer until the name fits.
    std::wstring name(MAX_PATH, L'\0');
    for (;;) {
        SetLastError(ERROR_SUCCESS);
        const DWORD length =
            GetModuleFileNameW(module, name.data(), static_cast<DWORD>(name.size()));
        if (length == 0)
            CWin32Error::throwLast(L"Reading a module's file name");
        // A cut-off name reports the full buffer size, so only a smaller length proves that the
        // name is complete. The buffer grows 260, 520, 1040 and so on to 33280, where a further
        // failure throws.
        if (length < name.size()) {
            name.resize(length);
            return name;
        }
        if (name.size() >= 32768)
            throw CWin32Error(ERROR_FILENAME_EXCED_RANGE, L"Reading a module's file name");
        name.resize(name.size() * 2);
    }
}

std::wstring programFile()
{
    return moduleFileName(nullptr);
}

std::wstring programFolder()
{
    return folderOf(programFile());
}

std::wstring folderOf(std::wstring_view path)
{
    const size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring_view::npos ? std::wstring()
                                            : std::wstring(path.substr(0, slash + 1));
}

std::wstring fileNameOf(std::wstring_view path)
{
    const size_t slash = path.find_last_of(L"\\/:");
    return std::wstring(slash == std::wstring_view::npos ? path : path.substr(slash + 1));
}

std::wstring extensionOf(std::wstring_view path)
{
    // Taking the file name first keeps a folder's dot out: "C:\v1.2\tool" has no extension, while
    // "a.tar.gz" gives ".gz".
    const std::wstring name = fileNameOf(path);
    const size_t dot = name.find_last_of(L'.');
    return dot == std::wstring::npos ? std::wstring() : name.substr(dot);
}

bool isPlainFileName(std::wstring_view name) noexcept
{
    return !name.empty() && name.size() < MAX_PATH && name != L"." && name != L".."
        && name.find_first_of(L"\\/:*?\"<>|") == std::wstring_view::npos
        && name.find(L'\0') == std::wstring_view::npos;
}

bool fileExists(const std::wstring& path) noexcept
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool folderExists(const std::wstring& path) noexcept
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    // The failure value has every bit set, the directory bit included, so it must be ruled out
    // before that bit is tested.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

} // namespace qv
