/*
 * Lists the program lines of a batch file as entries and edits them by rewriting the whole file.
 * scan() stores each entry's line index and exact text. remove() and toggle() read the file again
 * and let checkedLine() compare it with these before writeLines() replaces anything. After a
 * removal the caller must run afterRemove(), or the later entries keep indices that no longer
 * match the file.
 */
#include "tools/bootvane/CAutoexecSource.h"

#include "tools/common/CAtomicFile.h"
#include "tools/common/CToolError.h"
#include "tools/common/FileContents.h"
#include "tools/common/ModulePaths.h"
#include "tools/common/TextConvert.h"

#include <algorithm>

namespace bootvane {

namespace {

// These must be in lower case, because isProgramLine() lowers the word before comparing.
constexpr const wchar_t* kBuiltInCommands[] = {L"@echo", L"echo", L"set",   L"path", L"prompt",
                                               L"rem",   L"@rem", L"if",    L"goto", L"cls",
                                               L"pause", L"call", L"shift", L"for"};

std::wstring systemAutoexec()
{
    wchar_t drive[8] = {};
    const DWORD length = GetEnvironmentVariableW(L"SystemDrive", drive, 8);
    // A length of 0 means the variable is not set, and 8 or more that it did not fit the buffer;
    // both fall back to C:.
    return (length > 0 && length < 8 ? std::wstring(drive, length) : std::wstring(L"C:"))
        + L"\\autoexec.bat";
}

std::wstring firstWord(std::wstring_view line)
{
    line = qv::trim(line);
    if (!line.empty() && line.front() == L'"') {
        const size_t end = line.find(L'"', 1);
        // For "C:\My Tools\a.exe" /x this yields C:\My Tools\a.exe without the quotes. If the
        // closing quote is missing, the rest of the line is taken.
        return std::wstring(
            line.substr(1, end == std::wstring_view::npos ? std::wstring_view::npos : end - 1));
    }
    return std::wstring(line.substr(0, line.find_first_of(L" \t")));
}

bool startsWithIgnoringCase(std::wstring_view text, std::wstring_view prefix)
{
    return text.size() >= prefix.size()
        && qv::equalsIgnoreAsciiCase(text.substr(0, prefix.size()), prefix);
}

} // namespace

CAutoexecSource::CAutoexecSource(std::wstring path)
    : m_path(path.empty() ? systemAutoexec() : std::move(path))
{}

bool CAutoexecSource::isProgramLine(std::wstring_view line)
{
    line = qv::trim(line);
    if (line.empty() || line.front() == L':' || startsWithIgnoringCase(line, kDisabledMarker))
        return false;
    const std::wstring word = qv::asciiLower(firstWord(line));
    for (const wchar_t* command : kBuiltInCommands) {
        // The form with a dot catches lines such as "echo.Done", whose first word is not exactly
        // the command.
        if (word == command || word.starts_with(std::wstring(command) + L"."))
            return false;
    }
    // The word is empty when the line begins with a pair of quotes with nothing between them.
    return !word.empty();
}

void CAutoexecSource::scan(AutorunEntries& entries)
{
    const std::vector<std::wstring> lines = readLines();
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::wstring_view line = qv::trim(lines[i]);
        const bool disabled = startsWithIgnoringCase(line, kDisabledMarker);
        // The marker is cut off before the test below, since isProgramLine() rejects marked lines.
        // "REM [bootvane] C:\a.exe" is thus listed as the inactive command C:\a.exe.
        const std::wstring_view command =
            disabled ? qv::trim(line.substr(kDisabledMarker.size())) : line;
        if (!isProgramLine(command))
            continue;
        auto entry = std::make_unique<AutorunEntry>();
        entry->source = this;
        entry->lineIndex = static_cast<int>(i);
        // The untrimmed line is kept because checkedLine() compares the exact text, indentation
        // included.
        entry->line = lines[i];
        entry->record.name = qv::fileNameOf(firstWord(command));
        entry->record.command = std::wstring(command);
        entry->record.detail1 = m_path;
        entry->record.detail2 = L"System";
        entry->record.kind = qv::kAutorunAutoexecBat;
        entry->record.enabled = !disabled;
        describeProgram(entry->record, {});
        entries.push_back(std::move(entry));
    }
}

void CAutoexecSource::remove(AutorunEntry& entry)
{
    std::vector<std::wstring> lines = readLines();
    // checkedLine() throws before anything is erased, so a file that changed in the meantime is
    // left alone.
    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(checkedLine(lines, entry)));
    writeLines(lines);
}

void CAutoexecSource::afterRemove(const AutorunEntry& removed, AutorunEntries& entries)
{
    for (const auto& entry : entries) {
        if (entry->source == this && entry->lineIndex > removed.lineIndex)
            --entry->lineIndex;
    }
}

void CAutoexecSource::toggle(AutorunEntry& entry)
{
    std::vector<std::wstring> lines = readLines();
    const size_t index = checkedLine(lines, entry);
    // The line keeps its indentation (a command inside a block of the batch file).
    const std::wstring indent = lines[index].substr(
        0, std::min(lines[index].find_first_not_of(L" \t"), lines[index].size()));
    // An active "  C:\a.exe" becomes "  REM [bootvane] C:\a.exe", and toggling again restores it.
    // Blanks after the command are lost, as the record holds it trimmed.
    lines[index] = indent
        + (entry.record.enabled ? std::wstring(kDisabledMarker) + entry.record.command.str()
                                : entry.record.command.str());
    writeLines(lines);
    // The entry changes only once the file is written, so a failed write leaves it in its old
    // state. Without the new text, the next toggle would fail in checkedLine().
    entry.line = lines[index];
    entry.record.enabled = !entry.record.enabled;
}

std::vector<std::wstring> CAutoexecSource::readLines() const
{
    std::vector<std::wstring> lines;
    const std::optional<std::string> bytes = qv::readFileBytes(m_path, kMaxFileSize);
    if (!bytes) {
        const DWORD error = GetLastError();
        // A missing file simply has no commands. For remove() and toggle() the empty list then
        // makes checkedLine() throw.
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
            return lines;
        if (error == ERROR_FILE_TOO_LARGE)
            throw qv::CToolError(m_path + L" is larger than 1 MiB.");
        throw qv::CWin32Error(error, L"Reading " + m_path);
    }

    // A batch file is text of the system's OEM code page.
    const std::wstring text = *qv::fromCodePage(*bytes, CP_OEMCP);
    size_t start = 0;
    // A line break at the very end adds no empty line: "a\r\nb\r\n" gives "a" and "b". A last line
    // without a break is still kept.
    while (start < text.size()) {
        size_t end = text.find(L'\n', start);
        if (end == std::wstring::npos)
            end = text.size();
        std::wstring line = text.substr(start, end - start);
        if (!line.empty() && line.back() == L'\r')
            line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

void CAutoexecSource::writeLines(const std::vector<std::wstring>& lines) const
{
    std::wstring text;
    // Every line gets CR LF, including those that ended in a bare LF or had no break at the end of
    // the file.
    for (const std::wstring& line : lines)
        text += line + L"\r\n";
    const std::string bytes = qv::toCodePage(text, CP_OEMCP);

    qv::CAtomicFile file(m_path);
    file.write(bytes.data(), bytes.size());
    file.commit();
}

size_t CAutoexecSource::checkedLine(const std::vector<std::wstring>& lines,
                                    const AutorunEntry& entry) const
{
    // The range is tested first so that the comparison cannot index outside the list; the default
    // index of -1 is refused as well.
    if (entry.lineIndex < 0 || static_cast<size_t>(entry.lineIndex) >= lines.size()
        || lines[static_cast<size_t>(entry.lineIndex)] != entry.line)
        throw qv::CToolError(m_path + L" was changed since it was read; refresh the list.");
    return static_cast<size_t>(entry.lineIndex);
}

} // namespace bootvane
