// Shared helpers of the renovo_core tests: the fixture folder, scratch folders, files and expected errors.
#pragma once

#include "tests/windows/WinTest.h"

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

namespace renovotest {

/// The folder made by make-fixtures.py (environment variable RENOVO_TEST_DATA).
std::wstring dataFolder();
/// dataFolder() + "\" + relative.
std::wstring dataPath(std::wstring_view relative);
/// A value of expected.txt: the third word of the line starting with "<kind> <name> ".
std::wstring expected(std::string_view kind, std::string_view name);

std::string readFile(const std::wstring& path);
void writeFile(const std::wstring& path, std::string_view bytes);
bool exists(const std::wstring& path);
/// Names of all files and folders below `folder`, relative and sorted, folders ending with "\".
std::vector<std::wstring> listTree(const std::wstring& folder);

/// A new empty folder under the temporary folder, removed with its contents when it goes.
class CScratchFolder
{
public:
    CScratchFolder();
    ~CScratchFolder();
    CScratchFolder(const CScratchFolder&) = delete;
    CScratchFolder& operator=(const CScratchFolder&) = delete;

    const std::wstring& path() const { return m_path; }
    std::wstring operator/(std::wstring_view relative) const
    {
        return m_path + L"\\" + std::wstring(relative);
    }

private:
    std::wstring m_path;
};

/// Runs `action`; answers the message of the exception of type E it throws, and fails the case
/// (with the message of any other exception) when it throws none or another.
template <typename E, typename F>
std::wstring expectThrow(F&& action, const char* file, int line)
{
    try {
        action();
    } catch (const E& error) {
        return error.message();
    } catch (const std::exception& error) {
        wintest::fail(file, line, std::string("wrong exception: ") + error.what());
        return {};
    }
    wintest::fail(file, line, "no exception");
    return {};
}

} // namespace renovotest

#define EXPECT_THROW_AS(type, ...)                                                                 \
    ::renovotest::expectThrow<type>([&] { __VA_ARGS__; }, __FILE__, __LINE__)
