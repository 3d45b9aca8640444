// The texts of a file's version resource ("FileDescription", "FileVersion", "CompanyName", ...),
// looked up in the translations the file names, or in US English when it names none.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

namespace autostel {

class CFileInfoResources
{
public:
    /// Larger version blocks are not read.
    static constexpr DWORD kMaxBlockSize = 1024 * 1024;
    /// Further translations of a file are ignored.
    static constexpr size_t kMaxTranslations = 64;

    /// Reads the file's version block; a file without one (or missing) answers no texts.
    explicit CFileInfoResources(std::wstring fileName);

    const std::wstring& fileName() const noexcept { return m_fileName; }
    /// "LLLLCCCC" (language, code page; upper-case hexadecimal) in the order the file lists them.
    const std::vector<std::wstring>& translations() const noexcept { return m_translations; }
    /// The text of `name` in the first translation that has it, up to its first NUL and without
    /// surrounding blanks; empty when none has it.
    std::wstring value(std::wstring_view name) const;

    /// `name` of `fileName`'s version resource; empty when both are empty.
    static std::wstring versionString(const std::wstring& fileName, std::wstring_view name);

private:
    void readTranslations();

    std::wstring m_fileName;
    std::vector<BYTE> m_block;
    std::vector<std::wstring> m_translations;
};

} // namespace autostel
