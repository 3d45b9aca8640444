/*
 * Finds the program in a command line: variables are expanded, the program is cut off at its quote
 * or by testing ever longer prefixes, and a name without a folder is then searched for. A failed
 * lookup is no error but hands back the text it was given, so the result may name a file that does
 * not exist.
 */
#include "tools/common/CommandFileName.h"

#include "tools/common/ModulePaths.h"
#include "tools/common/TextConvert.h"

#include <windows.h>

#include <vector>

namespace qv {

namespace {

constexpr size_t kMaxCommandLine = 32767;

std::wstring expandEnvironment(const std::wstring& text)
{
    std::wstring expanded(kMaxCommandLine + 1, L'\0');
    const DWORD length = ExpandEnvironmentStringsW(text.c_str(), expanded.data(),
                                                   static_cast<DWORD>(expanded.size()));
    // On success the length counts the terminator, hence the `length - 1` below; a length above
    // the buffer's size means the expansion did not fit.
    if (length == 0 || length > expanded.size())
        return text;
    expanded.resize(length - 1);
    return expanded;
}

/// The file `candidate` names (also with ".exe" added); only paths with a folder, never names
/// relative to the current folder.
std::wstring existingFile(const std::wstring& candidate)
{
    if (candidate.empty() || folderOf(candidate).empty())
        return {};
    if (fileExists(candidate))
        return candidate;
    if (extensionOf(candidate).empty() && fileExists(candidate + L".exe"))
        return candidate + L".exe";
    return {};
}

/// A bare program name found in the system folder, the Windows folder or PATH (never the current folder).
std::wstring searchProgram(const std::wstring& name)
{
    std::wstring folders;
    wchar_t folder[MAX_PATH + 1];
    if (const UINT length = GetSystemDirectoryW(folder, MAX_PATH); length > 0 && length < MAX_PATH)
        folders += std::wstring(folder, length) + L";";
    if (const UINT length = GetWindowsDirectoryW(folder, MAX_PATH); length > 0 && length < MAX_PATH)
        folders += std::wstring(folder, length) + L";";
    std::wstring path(kMaxCommandLine + 1, L'\0');
    const DWORD pathLength =
        GetEnvironmentVariableW(L"PATH", path.data(), static_cast<DWORD>(path.size()));
    // A PATH that is missing or does not fit is left out; the system folders gathered so far are
    // still searched.
    if (pathLength > 0 && pathLength < path.size())
        folders += path.substr(0, pathLength);

    std::wstring found(MAX_PATH * 4, L'\0');
    // The explicit folder list replaces SearchPathW's default order, which includes the current
    // folder. The extension is added only to names without one.
    const DWORD length = SearchPathW(folders.c_str(), name.c_str(), L".exe",
                                     static_cast<DWORD>(found.size()), found.data(), nullptr);
    if (length == 0 || length >= found.size())
        return name;
    // Unlike the expansion above, this length does not count the terminator.
    found.resize(length);
    return found;
}

} // namespace

std::wstring commandFileName(std::wstring_view commandLine)
{
    if (commandLine.size() > kMaxCommandLine)
        return {};
    const std::wstring line = expandEnvironment(std::wstring(trim(commandLine)));
    if (line.empty())
        return {};

    std::wstring program;
    if (line.front() == L'"') {
        const size_t end = line.find(L'"', 1);
        program = line.substr(1, end == std::wstring::npos ? std::wstring::npos : end - 1);
    } else {
        // "C:\Program Files\Tool\tool.exe /s" without quotes: the first prefix naming a file.
        for (size_t blank = line.find(L' '); program.empty(); blank = line.find(L' ', blank + 1)) {
            // For "C:\Program Files\Tool\tool.exe /s" this tests "C:\Program", then "C:\Program
            // Files\Tool\tool.exe", and stops if that exists. Without a further blank the whole
            // line is tested.
            program = existingFile(line.substr(0, blank));
            // Needed because npos + 1 wraps to 0 and the search would start over from the
            // beginning.
            if (blank == std::wstring::npos)
                break;
        }
        if (program.empty())
            program = line.substr(0, line.find(L' '));
    }
    program = std::wstring(trim(program));
    // Applies to quoted names as well; a program given with a folder is returned without checking
    // that it exists.
    if (!program.empty() && folderOf(program).empty())
        return searchProgram(program);
    return program;
}

} // namespace qv
