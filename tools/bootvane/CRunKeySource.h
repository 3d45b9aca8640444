// The Run and RunOnce keys of the registry, of the current user or of the machine (in one of its
// 32-bit and 64-bit views). An inactive entry is kept as a value of the same name in the product's
// own key of that root and view.
#pragma once

#include "tools/bootvane/CAutorunSource.h"

namespace bootvane {

class CRunKeySource : public CAutorunSource
{
public:
    /// `keyName` is "Run" or "RunOnce"; `view` is 0 (the program's own view), KEY_WOW64_64KEY
    /// or KEY_WOW64_32KEY.
    CRunKeySource(HKEY root, std::wstring keyName, REGSAM view = 0);

    static constexpr const wchar_t* kWindowsKeys =
        L"Software\\Microsoft\\Windows\\CurrentVersion\\";
    static constexpr const wchar_t* kDisabledKeys = L"Software\\Pendravel\\Bootvane\\Disabled\\";

    std::wstring activeKey() const { return kWindowsKeys + m_keyName; }
    std::wstring disabledKey() const { return kDisabledKeys + m_keyName; }

    void scan(AutorunEntries& entries) override;
    void remove(AutorunEntry& entry) override;
    void toggle(AutorunEntry& entry) override;

private:
    void scanKey(AutorunEntries& entries, const std::wstring& keyPath, bool enabled);
    /// The root, the active key and the view, as shown.
    std::wstring location() const;

    HKEY m_root;
    std::wstring m_keyName;
    REGSAM m_view;
};

} // namespace bootvane
