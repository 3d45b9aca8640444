// The startup folder of the current user or of all users. An inactive entry's file is moved to a
// folder of the product below the user's or the machine's application data.
#pragma once

#include "tools/bootvane/CAutorunSource.h"

namespace bootvane {

class CStartupFolderSource : public CAutorunSource
{
public:
    explicit CStartupFolderSource(bool allUsers);

    static constexpr const wchar_t* kDisabledFolder = L"Pendravel\\Bootvane\\Disabled Startup\\";
    /// Files beyond this many per folder are not listed.
    static constexpr size_t kMaxFiles = 4096;

    /// With a trailing backslash; empty when the system has none.
    std::wstring activeFolder() const;
    std::wstring disabledFolder() const;

    void scan(AutorunEntries& entries) override;
    void remove(AutorunEntry& entry) override;
    void toggle(AutorunEntry& entry) override;

    /// The target and arguments of a shortcut file as a command line; empty when it cannot be read.
    static std::wstring shortcutCommand(const std::wstring& shortcut, std::wstring& target);

private:
    void scanFolder(AutorunEntries& entries, const std::wstring& folder, bool enabled);

    bool m_allUsers;
};

} // namespace bootvane
