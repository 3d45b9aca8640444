/*
 * Lists the files of a startup folder and of its parking folder as autorun entries, and deletes
 * them or moves them between the two. Scanning reads the command line of a .lnk file through the
 * shell's COM objects, while another file is listed by its own quoted path. Each entry keeps the
 * folder and file name it was found under. Removal and toggling build their paths from these, and
 * a successful toggle updates the folder and the enabled state.
 */
#include "tools/bootvane/CStartupFolderSource.h"

#include "tools/common/CComScope.h"
#include "tools/common/CToolError.h"
#include "tools/common/ModulePaths.h"
#include "tools/common/TextConvert.h"

#include <objbase.h>
#include <shlobj.h>

namespace bootvane {

namespace {

// Asks the shell for a folder, creating it if it is missing, and ends the path with one backslash
// so that callers can append names directly. Any failure gives an empty string, which callers must
// test before appending.
std::wstring specialFolder(int folder)
{
    wchar_t path[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathW(nullptr, folder | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT,
                                path))
        || path[0] == 0)
        return {};
    std::wstring result = path;
    if (result.back() != L'\\')
        result += L'\\';
    return result;
}

} // namespace

CStartupFolderSource::CStartupFolderSource(bool allUsers) : m_allUsers(allUsers) {}

std::wstring CStartupFolderSource::activeFolder() const
{
    return specialFolder(m_allUsers ? CSIDL_COMMON_STARTUP : CSIDL_STARTUP);
}

std::wstring CStartupFolderSource::disabledFolder() const
{
    const std::wstring base = specialFolder(m_allUsers ? CSIDL_COMMON_APPDATA : CSIDL_APPDATA);
    // An empty base must stay empty: the suffix alone would be a relative path, resolved against
    // the current directory.
    return base.empty() ? std::wstring() : base + kDisabledFolder;
}

void CStartupFolderSource::scan(AutorunEntries& entries)
{
    // Has to cover both folder scans, because shortcutCommand creates a COM object for each .lnk
    // file.
    const qv::CComScope com;
    if (const std::wstring folder = activeFolder(); !folder.empty())
        scanFolder(entries, folder, true);
    if (const std::wstring folder = disabledFolder(); !folder.empty())
        scanFolder(entries, folder, false);
}

void CStartupFolderSource::scanFolder(AutorunEntries& entries, const std::wstring& folder,
                                      bool enabled)
{
    WIN32_FIND_DATAW found{};
    const HANDLE search = FindFirstFileW((folder + L"*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    size_t files = 0;
    do {
        // Leaves out subfolders and hidden or system files such as desktop.ini. In a do-while
        // loop, continue still evaluates the condition, so the search moves on to the next file.
        if (found.dwFileAttributes
            & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM))
            continue;
        // Only files that pass the filter count: the 4096th is still listed and the 4097th ends
        // the scan.
        if (++files > kMaxFiles)
            break;
        auto entry = std::make_unique<AutorunEntry>();
        entry->source = this;
        entry->folder = folder;
        entry->fileName = found.cFileName;
        const std::wstring path = folder + entry->fileName;
        std::wstring program;
        std::wstring command;
        if (qv::equalsIgnoreAsciiCase(qv::extensionOf(path), L".lnk"))
            command = shortcutCommand(path, program);
        // A shortcut whose target cannot be read is still listed, by the path of the .lnk file
        // itself.
        if (command.empty()) {
            command = L"\"" + path + L"\"";
            program = path;
        }
        entry->record.name = entry->fileName;
        entry->record.command = command;
        // The active folder is shown for inactive entries too, while entry->folder holds the real
        // place of the file.
        entry->record.detail1 = activeFolder();
        entry->record.detail2 = m_allUsers ? L"All users" : L"Current user";
        entry->record.kind = qv::kAutorunStartupFolder;
        entry->record.enabled = enabled;
        describeProgram(entry->record, program);
        entries.push_back(std::move(entry));
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

void CStartupFolderSource::remove(AutorunEntry& entry)
{
    // For a shortcut this deletes the .lnk file, not the program it points to.
    const std::wstring path = entry.folder + entry.fileName;
    if (!DeleteFileW(path.c_str()))
        qv::CWin32Error::throwLast(L"Deleting " + path);
}

void CStartupFolderSource::toggle(AutorunEntry& entry)
{
    const std::wstring target = entry.record.enabled ? disabledFolder() : activeFolder();
    if (target.empty())
        throw qv::CToolError(L"The system names no folder to move " + entry.fileName + L" to.");
    const int created = SHCreateDirectoryExW(nullptr, target.c_str(), nullptr);
    // The function returns its error code, so the code is passed on explicitly instead of being
    // read with GetLastError. A folder that already exists is the normal case after the first
    // toggle.
    if (created != ERROR_SUCCESS && created != ERROR_ALREADY_EXISTS && created != ERROR_FILE_EXISTS)
        throw qv::CWin32Error(static_cast<DWORD>(created), L"Creating " + target);
    const std::wstring from = entry.folder + entry.fileName;
    const std::wstring to = target + entry.fileName;
    if (!MoveFileExW(from.c_str(), to.c_str(), 0)) // never over another file
        qv::CWin32Error::throwLast(L"Moving " + from + L" to " + target);
    // Changed only once the move has succeeded, so after an exception the entry still names the
    // file's real place.
    entry.folder = target;
    entry.record.enabled = !entry.record.enabled;
}

std::wstring CStartupFolderSource::shortcutCommand(const std::wstring& shortcut,
                                                   std::wstring& target)
{
    IShellLinkW* link = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(&link))))
        return {};
    std::wstring command;
    IPersistFile* file = nullptr;
    if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
        wchar_t path[MAX_PATH] = {};
        wchar_t arguments[1024] = {};
        // SLGP_RAWPATH may give a path with unexpanded variables such as %ProgramFiles%, hence the
        // expansion that follows.
        if (SUCCEEDED(file->Load(shortcut.c_str(), STGM_READ))
            && SUCCEEDED(link->GetPath(path, MAX_PATH, nullptr, SLGP_RAWPATH)) && path[0] != 0) {
            std::wstring expanded(32768, L'\0');
            const DWORD length = ExpandEnvironmentStringsW(path, expanded.data(),
                                                           static_cast<DWORD>(expanded.size()));
            // The returned length counts the terminating null: "C:\a.exe" has 8 characters and
            // gives 9, so 8 are kept. A result of 0 or one larger than the buffer falls back to
            // the raw path.
            target = length > 0 && length <= expanded.size() ? expanded.substr(0, length - 1)
                                                             : std::wstring(path);
            // The quotes keep a target with blanks apart from its arguments, as in "C:\My
            // Tools\a.exe" /min.
            command = L"\"" + target + L"\"";
            if (SUCCEEDED(link->GetArguments(arguments, 1024)) && arguments[0] != 0)
                command += std::wstring(L" ") + arguments;
        }
        file->Release();
    }
    link->Release();
    return command;
}

} // namespace bootvane
