// The settings of the internet services: a user key read before a machine key, both kept
// in the framework's registry value stores.
#pragma once

#include "framework/platform/IValueStore.h"

#include "framework/core/CObject.h"
#include "framework/core/P.h"
#include "framework/core/String.h"

#include <cstdint>

namespace tinet {

class CInetSettings : public tovu::CObject
{
public:
    /// The address the checks ask; empty (the default) means no check.
    static constexpr const char* kCheckAddress = "CheckAddress";
    /// 0 switches the automatic checks off.
    static constexpr const char* kAutoCheck = "AutoCheck";
    static constexpr const char* kCheckIntervalDays = "CheckIntervalDays";
    /// Seconds since 1970 of the last automatic check that got an answer (user key).
    static constexpr const char* kLastCheck = "LastCheck";
    /// What the last answer said (user key).
    static constexpr const char* kLatestVersion = "LatestVersion";
    static constexpr const char* kNews = "News";

    /// Keys are "\"-separated paths below HKEY_LOCAL_MACHINE and HKEY_CURRENT_USER; an
    /// empty one is not read.
    static tovu::P<CInetSettings> Create(const tovu::String& machineKey,
                                         const tovu::String& userKey);

    /// The user's value, else the machine's, else `defaultValue`. Unreadable stores count
    /// as holding nothing.
    tovu::String GetString(const char* name, const tovu::String& defaultValue) const;
    int64_t GetInt64(const char* name, int64_t defaultValue) const;
    /// Writes to the user key. Raises the store's errors.
    void SetString(const char* name, const tovu::String& value);
    void SetInt64(const char* name, int64_t value);

private:
    CInetSettings(const tovu::String& machineKey, const tovu::String& userKey);

    tovu::P<tovu::IValueStore> Open(const tovu::String& root, const tovu::String& key,
                                    int mode) const;

    tovu::String m_machineKey;
    tovu::String m_userKey;
};

} // namespace tinet
