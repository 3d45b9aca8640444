// Test helpers over plain Win32 file calls, independent of the library under test.
#include "tests/tools/renovo/TestSupport.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

namespace renovotest {

namespace {

std::string narrow(std::wstring_view text)
{
    return wintest::utf8(text);
}

// Maps each byte to the character of the same number. Without the step through unsigned char, a
// byte such as 0xE9 could be sign-extended to 0xFFE9 instead of giving 0x00E9.
std::wstring widen(std::string_view text)
{
    std::wstring result;
    for (char c : text)
        result += static_cast<wchar_t>(static_cast<unsigned char>(c));
    return result;
}

// Empties the folder depth first, because RemoveDirectoryW removes only empty folders. Failures
// are ignored, and a folder that does not exist is simply nothing to do.
void removeTree(const std::wstring& folder)
{
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &data);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = data.cFileName;
            // Following these two entries would recurse without end or climb into the parent. In a
            // do-while loop, continue still evaluates the condition, so the search moves on.
            if (name == L"." || name == L"..")
                continue;
            const std::wstring path = folder + L"\\" + name;
            if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                removeTree(path);
            } else {
                // DeleteFileW refuses read-only files, so the attribute is cleared first.
                SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileW(path.c_str());
            }
        } while (FindNextFileW(find, &data));
        // Closed before the folder is removed, since an open search handle keeps the folder in
        // use.
        FindClose(find);
    }
    RemoveDirectoryW(folder.c_str());
}

// Adds each folder before its contents and passes the longer prefix down: "bin\" is followed by
// "bin\tool.dll".
void listInto(const std::wstring& folder, const std::wstring& prefix,
              std::vector<std::wstring>& names)
{
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &data);
    // A folder that cannot be searched adds no names, so a missing one lists like an empty one.
    if (find == INVALID_HANDLE_VALUE)
        return;
    do {
        const std::wstring name = data.cFileName;
        if (name == L"." || name == L"..")
            continue;
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            names.push_back(prefix + name + L"\\");
            listInto(folder + L"\\" + name, prefix + name + L"\\", names);
        } else {
            names.push_back(prefix + name);
        }
    } while (FindNextFileW(find, &data));
    FindClose(find);
}

} // namespace

std::wstring dataFolder()
{
    wchar_t buffer[1024];
    const DWORD length = GetEnvironmentVariableW(L"RENOVO_TEST_DATA", buffer, 1024);
    if (length == 0 || length >= 1024)
        throw std::runtime_error("RENOVO_TEST_DATA is not set: run the test through ctest");
    return std::wstring(buffer, length);
}

std::wstring dataPath(std::wstring_view relative)
{
    return dataFolder() + L"\\" + std::wstring(relative);
}

std::wstring expected(std::string_view kind, std::string_view name)
{
    std::istringstream lines(readFile(dataPath(L"expected.txt")));
    std::string line;
    // The closing space makes the name match as a whole word, so asking for "a" does not find a
    // line for "ab".
    const std::string prefix = std::string(kind) + " " + std::string(name) + " ";
    while (std::getline(lines, line)) {
        // The value is the whole rest of the line; the first matching line wins.
        if (line.rfind(prefix, 0) == 0)
            return widen(line.substr(prefix.size()));
    }
    throw std::runtime_error("expected.txt has no " + prefix);
}

std::string readFile(const std::wstring& path)
{
    std::ifstream file(path.c_str(), std::ios::binary);
    if (!file)
        throw std::runtime_error("cannot read " + narrow(path));
    return std::string(std::istreambuf_iterator<char>(file), {});
}

void writeFile(const std::wstring& path, std::string_view bytes)
{
    std::ofstream file(path.c_str(), std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!file)
        throw std::runtime_error("cannot write " + narrow(path));
}

// True for folders as well as files.
bool exists(const std::wstring& path)
{
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::vector<std::wstring> listTree(const std::wstring& folder)
{
    std::vector<std::wstring> names;
    listInto(folder, L"", names);
    // The search returns names in an order that depends on the file system; sorting lets tests
    // compare whole lists.
    std::sort(names.begin(), names.end());
    return names;
}

CScratchFolder::CScratchFolder()
{
    static unsigned counter = 0;
    wchar_t temp[MAX_PATH + 1];
    const DWORD length = GetTempPathW(MAX_PATH + 1, temp);
    // GetTempPathW ends its result with a backslash, so the name follows directly. The process ID
    // keeps test programs running side by side apart, the counter the folders within one: process
    // 1234 gets renovo-test-1234-1, then renovo-test-1234-2.
    m_path = std::wstring(temp, length) + L"renovo-test-" + std::to_wstring(GetCurrentProcessId())
        + L"-" + std::to_wstring(++counter);
    // Process IDs are reused, so a folder left by an earlier run may have this name, and
    // CreateDirectoryW fails on a folder that exists.
    removeTree(m_path);
    if (!CreateDirectoryW(m_path.c_str(), nullptr))
        throw std::runtime_error("cannot create " + narrow(m_path));
}

CScratchFolder::~CScratchFolder()
{
    removeTree(m_path);
}

} // namespace renovotest
