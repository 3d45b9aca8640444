/*
 * Lists the values of one autorun registry key, plus those parked in a second key under the same
 * root and view, and deletes or moves them on request. A scan records in each entry the key path
 * where its value was found, and later removal or toggling opens that recorded path. A toggle
 * moves the value between the two keys and then updates the entry, so the same entry can be
 * toggled back without a new scan. Failed changes are reported by throwing CToolError.
 */
#include "tools/bootvane/CRunKeySource.h"

#include "tools/common/CRegistryKey.h"
#include "tools/common/CToolError.h"

namespace bootvane {

CRunKeySource::CRunKeySource(HKEY root, std::wstring keyName, REGSAM view)
    : m_root(root), m_keyName(std::move(keyName)), m_view(view)
{}

void CRunKeySource::scan(AutorunEntries& entries)
{
    scanKey(entries, activeKey(), true);
    scanKey(entries, disabledKey(), false);
}

void CRunKeySource::scanKey(AutorunEntries& entries, const std::wstring& keyPath, bool enabled)
{
    // The view flag goes into every open, so an entry is later changed in the same registry view
    // it was read from. A key that cannot be opened simply adds no entries.
    const qv::CRegistryKey key = qv::CRegistryKey::open(m_root, keyPath, KEY_READ | m_view);
    if (!key.isOpen())
        return;
    for (const std::wstring& name : key.valueNames()) {
        const std::optional<std::wstring> command = key.readString(name);
        // Skips the key's unnamed default value and values that give no string.
        if (!command || name.empty())
            continue;
        auto entry = std::make_unique<AutorunEntry>();
        // A plain pointer back to this source, so the source must outlive its entries.
        entry->source = this;
        entry->root = m_root;
        entry->keyPath = keyPath;
        entry->valueName = name;
        entry->record.name = name;
        entry->record.command = *command;
        // Inactive entries also show the active key, the place they return to when enabled.
        entry->record.detail1 = location();
        entry->record.detail2 = m_root == HKEY_CURRENT_USER ? L"Current user" : L"All users";
        entry->record.kind = qv::kAutorunRegistry;
        entry->record.enabled = enabled;
        describeProgram(entry->record, {});
        entries.push_back(std::move(entry));
    }
}

void CRunKeySource::remove(AutorunEntry& entry)
{
    qv::CRegistryKey key =
        qv::CRegistryKey::open(m_root, entry.keyPath, KEY_READ | KEY_SET_VALUE | m_view);
    if (!key.isOpen() || !key.deleteValue(entry.valueName))
        throw qv::CToolError(L"The entry " + entry.valueName + L" cannot be deleted from "
                             + entry.keyPath + L".");
}

void CRunKeySource::toggle(AutorunEntry& entry)
{
    const std::wstring target = entry.record.enabled ? disabledKey() : activeKey();
    qv::CRegistryKey from =
        qv::CRegistryKey::open(m_root, entry.keyPath, KEY_READ | KEY_SET_VALUE | m_view);
    // The type moves with the text, so a REG_EXPAND_SZ command is not turned into a plain REG_SZ
    // one.
    const DWORD type = from.valueType(entry.valueName);
    const std::optional<std::wstring> command = from.readString(entry.valueName);
    if (!command)
        throw qv::CToolError(L"The entry " + entry.valueName + L" is no longer in " + entry.keyPath
                             + L".");
    qv::CRegistryKey to = qv::CRegistryKey::create(m_root, target, KEY_READ | KEY_WRITE | m_view);
    // Without this check the write below would replace a different command that has the same name.
    if (to.hasValue(entry.valueName))
        throw qv::CToolError(L"An entry " + entry.valueName + L" already exists in " + target
                             + L".");
    to.writeString(entry.valueName, *command, type);
    // The original goes only after the copy is written. If it cannot be deleted, the copy is taken
    // back so that the command does not stand in both keys.
    if (!from.deleteValue(entry.valueName)) {
        to.deleteValue(entry.valueName);
        throw qv::CToolError(L"The entry " + entry.valueName + L" cannot be moved from "
                             + entry.keyPath + L".");
    }
    entry.keyPath = target;
    entry.record.enabled = !entry.record.enabled;
}

std::wstring CRunKeySource::location() const
{
    std::wstring name = m_root == HKEY_CURRENT_USER ? L"HKEY_CURRENT_USER" : L"HKEY_LOCAL_MACHINE";
    name += L"\\" + activeKey();
    if (m_view == KEY_WOW64_64KEY)
        name += L" (64-bit)";
    else if (m_view == KEY_WOW64_32KEY)
        name += L" (32-bit)";
    return name;
}

} // namespace bootvane
