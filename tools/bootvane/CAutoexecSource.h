// The commands of autoexec.bat on the system drive. An inactive command is kept as a comment
// line beginning "REM [bootvane] ".
#pragma once

#include "tools/bootvane/CAutorunSource.h"

#include <string_view>

namespace bootvane {

class CAutoexecSource : public CAutorunSource
{
public:
    static constexpr std::wstring_view kDisabledMarker = L"REM [bootvane] ";
    static constexpr size_t kMaxFileSize = 1024 * 1024;

    /// The file; empty path: autoexec.bat in the root of the system drive.
    explicit CAutoexecSource(std::wstring path = {});

    const std::wstring& path() const noexcept { return m_path; }

    void scan(AutorunEntries& entries) override;
    void remove(AutorunEntry& entry) override;
    void toggle(AutorunEntry& entry) override;
    /// The lines after a removed one moved up.
    void afterRemove(const AutorunEntry& removed, AutorunEntries& entries) override;

    /// Whether a line (without its line break) starts a program: not empty, no comment, label or
    /// built-in command of the batch language.
    static bool isProgramLine(std::wstring_view line);

private:
    /// The file's lines (without line breaks); none when it does not exist. Throws CToolError.
    std::vector<std::wstring> readLines() const;
    /// Writes a temporary file beside it and replaces it. Throws CToolError.
    void writeLines(const std::vector<std::wstring>& lines) const;
    /// The entry's line, checked to be as it was read. Throws CToolError.
    size_t checkedLine(const std::vector<std::wstring>& lines, const AutorunEntry& entry) const;

    std::wstring m_path;
};

} // namespace bootvane
