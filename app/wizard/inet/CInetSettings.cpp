/*
 * Reads and writes named values in two registry stores, one below HKEY_CURRENT_USER and one below
 * HKEY_LOCAL_MACHINE. Reads try the user's store first and treat a store that raises as empty,
 * while writes go to the user's store alone and let errors through. Numbers are kept as decimal
 * text, so the integer methods are built on the string ones. A store is opened anew for each
 * access, and no value is cached here.
 */
#include "app/wizard/inet/CInetSettings.h"

#include "framework/platform/CURI.h"
#include "framework/platform/IValueStoreManager.h"

#include "framework/core/CErrors.h"
#include "framework/core/CException.h"

#include <cstdlib>
#include <string>

namespace tinet {

tovu::P<CInetSettings> CInetSettings::Create(const tovu::String& machineKey,
                                             const tovu::String& userKey)
{
    return tovu::adopt(new CInetSettings(machineKey, userKey));
}

CInetSettings::CInetSettings(const tovu::String& machineKey, const tovu::String& userKey)
    : m_machineKey(machineKey), m_userKey(userKey)
{}

// Null when there is no store manager or the key is empty. Root "HKEY_CURRENT_USER" and key
// "Software\Example" open "registry:HKEY_CURRENT_USER/Software/Example".
tovu::P<tovu::IValueStore> CInetSettings::Open(const tovu::String& root, const tovu::String& key,
                                               int mode) const
{
    const tovu::P<tovu::IValueStoreManager> manager = tovu::IValueStoreManager::global;
    if (!manager || key.isEmpty())
        return nullptr;
    // The store's URI path is the root key, then the key path with "/" separators.
    const tovu::String path = root + "/" + key.replaceAll("\\", "/");
    const tovu::P<tovu::IURI> uri = tovu::CURI::create(tovu::latin1Literal("registry:") + path);
    return manager->openValueStore(uri, mode);
}

tovu::String CInetSettings::GetString(const char* name, const tovu::String& defaultValue) const
{
    const tovu::String roots[] = {tovu::latin1Literal("HKEY_CURRENT_USER"),
                                  tovu::latin1Literal("HKEY_LOCAL_MACHINE")};
    const tovu::String keys[] = {m_userKey, m_machineKey};
    for (int i = 0; i < 2; ++i) {
        // Caught inside the loop, so that a failing user store still leaves the machine store to
        // be tried.
        try {
            const tovu::P<tovu::IValueStore> store =
                Open(roots[i], keys[i], tovu::IValueStore::kRead);
            bool found = false;
            const tovu::String value = store
                ? store->getString(tovu::latin1String(name), tovu::String(), &found)
                : tovu::String();
            // The flag decides, not the text: an empty value stored for the user hides the
            // machine's value.
            if (found)
                return value;
        } catch (const tovu::CException&) {
            // An unreadable store holds nothing.
        }
    }
    return defaultValue;
}

int64_t CInetSettings::GetInt64(const char* name, int64_t defaultValue) const
{
    const tovu::String text = GetString(name, tovu::String());
    if (text.isEmpty())
        return defaultValue;
    const tovu::P<tovu::IString> latin1 = tovu::toLatin1String(text);
    const char* digits = reinterpret_cast<const char*>(latin1->getData());
    char* end = nullptr;
    const long long value = std::strtoll(digits, &end, 10);
    // The whole text must be a decimal number: "14" gives 14, "14 days" gives the default. A user
    // value that is no number also ends in the default, as GetString has already passed over the
    // machine's.
    return end && *end == '\0' && end != digits ? value : defaultValue;
}

void CInetSettings::SetString(const char* name, const tovu::String& value)
{
    const tovu::P<tovu::IValueStore> store =
        Open(tovu::latin1Literal("HKEY_CURRENT_USER"), m_userKey, tovu::IValueStore::kReadWrite);
    // A write that has no store to go to must not pass for a saved one, so it raises where a read
    // would fall back.
    if (!store)
        throw tovu::CError(
            tovu::latin1Literal("The settings of the internet services cannot be written."));
    store->setString(tovu::latin1String(name), value);
}

void CInetSettings::SetInt64(const char* name, int64_t value)
{
    SetString(name, tovu::latin1String(std::to_string(value).c_str()));
}

} // namespace tinet
