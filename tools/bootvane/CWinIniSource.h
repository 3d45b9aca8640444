// The "load" and "run" lists of win.ini's [windows] section (programs separated by blanks or
// commas). An inactive program is kept in the list "bootvane-load" or "bootvane-run".
#pragma once

#include "tools/bootvane/CAutorunSource.h"

#include <string_view>

namespace bootvane {

class CWinIniSource : public CAutorunSource
{
public:
    static constexpr const wchar_t* kSection = L"windows";
    static constexpr const wchar_t* kDisabledPrefix = L"bootvane-";
    static constexpr size_t kMaxListLength = 32767;

    void scan(AutorunEntries& entries) override;
    void remove(AutorunEntry& entry) override;
    void toggle(AutorunEntry& entry) override;

    /// The programs of a list.
    static std::vector<std::wstring> splitList(std::wstring_view list);
    /// `list` without its first program equal to `program`; false when it has none.
    static bool removeFromList(std::wstring& list, std::wstring_view program);

private:
    static std::wstring readList(const std::wstring& key);
    static void writeList(const std::wstring& key, const std::wstring& list);
};

} // namespace bootvane
