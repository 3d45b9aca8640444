// The disc-information servers a lookup asks, kept as a setting.
#pragma once

#include "framework/platform/IURI.h"

#include "framework/core/IArray.h"
#include "framework/core/P.h"
#include "framework/core/String.h"

namespace freedb {

/// The setting is a string value of entries "host" or "host:port" (port 80 when none is
/// given) separated by ";", "," or blanks, read from the user's key, else the machine's.
class CFreeDBServerList
{
public:
    static constexpr const char* kSettingsKey = "Software\\Tormelin\\Tormelin Vantrel 2009\\FreeDB";
    static constexpr const char* kServersValue = "Servers";

    /// The URIs (no scheme, the host and the port text) of the entries of `text` in order. A
    /// bad entry is logged and skipped.
    static tovu::P<tovu::IArray> parse(const tovu::String& text);
    /// The servers of the setting; the default server when the setting is absent, cannot be
    /// read or holds no good entry.
    static tovu::P<tovu::IArray> load();
    /// The URI of one server.
    static tovu::P<tovu::IURI> createServer(const tovu::String& host, int port);
    /// The list of the default server alone.
    static tovu::P<tovu::IArray> createDefault();
};

} // namespace freedb
