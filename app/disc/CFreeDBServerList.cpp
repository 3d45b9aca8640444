/*
 * Works out which disc-information servers to ask. load reads the setting from the registry, the
 * user's key before the machine's, and hands the text to parse, which turns its entries into URIs
 * and drops the bad ones with a warning. A null string from readSetting means that no setting was
 * found. In that case, and when parse leaves nothing, load falls back to the default server, so
 * its list has at least one entry.
 */
#include "app/disc/CFreeDBServerList.h"

#include "app/disc/CFreeDBCommand.h"

#include "framework/platform/CURI.h"
#include "framework/platform/ILogManager.h"
#include "framework/platform/IValueStoreManager.h"

#include "framework/core/CArray.h"
#include "framework/core/CException.h"

#include <string>

namespace freedb {

namespace {

constexpr size_t kMaxHostLength = 253;

// Checks characters and ends only, without looking the name up. Dotted numbers pass as well; an
// underscore, a bracket or a character outside ASCII does not.
bool isHostName(const std::string& host)
{
    if (host.empty() || host.size() > kMaxHostLength || host.front() == '.' || host.front() == '-'
        || host.back() == '.' || host.back() == '-')
        return false;
    for (char c : host) {
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.'
              || c == '-'))
            return false;
    }
    return true;
}

/// 1 to 65535 in decimal digits, else 0.
int parsePort(const std::string& text)
{
    // At most five digits keep the sum at 99999 or below, so it cannot overflow. "8080" gives
    // 8080, "65536" gives 0, and "0" itself counts as unusable too.
    if (text.empty() || text.size() > 5)
        return 0;
    int port = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return 0;
        port = port * 10 + (c - '0');
    }
    return port <= 65535 ? port : 0;
}

// Without a log manager the message is dropped.
void warn(const std::string& message)
{
    if (const tovu::P<tovu::ILogManager> log = tovu::ILogManager::global)
        log->warning(tovu::latin1Literal("freedb"),
                     tovu::utf8StringN(message.data(), int(message.size())));
}

tovu::String readSetting()
{
    const tovu::P<tovu::IValueStoreManager> manager = tovu::IValueStoreManager::global;
    if (!manager)
        return tovu::String();
    // The constant is written with backslashes as a registry path, while the URI needs forward
    // slashes.
    const tovu::String key =
        tovu::latin1Literal(CFreeDBServerList::kSettingsKey).replaceAll("\\", "/");
    for (const char* root : {"HKEY_CURRENT_USER/", "HKEY_LOCAL_MACHINE/"}) {
        // The try block lies inside the loop, so a failure at the user's key is logged and the
        // machine's key is still read.
        try {
            const tovu::P<tovu::IURI> uri =
                tovu::CURI::create("registry:" + tovu::latin1String(root) + key);
            const tovu::P<tovu::IValueStore> store =
                manager->openValueStore(uri, tovu::IValueStore::kRead);
            bool found = false;
            const tovu::String value = store
                ? store->getString(tovu::latin1Literal(CFreeDBServerList::kServersValue),
                                   tovu::String(), &found)
                : tovu::String();
            // The flag decides, not the text: a value that exists in the user's key ends the
            // search even when it is empty.
            if (found)
                return value;
        } catch (const tovu::CException& exception) {
            warn("The disc-information servers cannot be read from the settings: "
                 + tovu::toUTF8Bytes(exception.getDescription()));
        }
    }
    return tovu::String();
}

} // namespace

tovu::P<tovu::IURI> CFreeDBServerList::createServer(const tovu::String& host, int port)
{
    // Host and port alone are filled in; the port goes in as decimal text, and the other parts
    // stay null.
    return tovu::adopt(new tovu::CURI(tovu::String(), tovu::String(), host,
                                      tovu::latin1String(std::to_string(port).c_str()),
                                      tovu::String(), tovu::String(), tovu::String()));
}

tovu::P<tovu::IArray> CFreeDBServerList::createDefault()
{
    tovu::P<tovu::IArray> servers;
    tovu::createArray(servers);
    const tovu::P<tovu::IURI> server = createServer(
        tovu::latin1Literal(CFreeDBCommand::kDefaultHost), CFreeDBCommand::kDefaultPort);
    servers->add(server.get());
    return servers;
}

tovu::P<tovu::IArray> CFreeDBServerList::parse(const tovu::String& text)
{
    tovu::P<tovu::IArray> servers;
    tovu::createArray(servers);
    // Null text is treated like empty text and gives an empty list.
    const std::string value = text.isNull() ? std::string() : tovu::toUTF8Bytes(text);
    const char* const separators = ";, \t\r\n";
    // Runs of separators count as one, so "a;; b" holds two entries and leading or trailing
    // separators add none.
    size_t start = value.find_first_not_of(separators);
    while (start != std::string::npos) {
        size_t end = value.find_first_of(separators, start);
        if (end == std::string::npos)
            end = value.size();
        const std::string entry = value.substr(start, end - start);
        // Moved on before the entry is checked, because the continue below would otherwise meet
        // the same bad entry forever.
        start = value.find_first_not_of(separators, end);
        // The first colon splits the entry. "host" takes the default port and "host:8080" takes
        // 8080; "host:" and "host:1:2" have a port text that parsePort turns down, so they are
        // skipped.
        const size_t colon = entry.find(':');
        const std::string host = entry.substr(0, colon);
        const int port = colon == std::string::npos ? CFreeDBCommand::kDefaultPort
                                                    : parsePort(entry.substr(colon + 1));
        if (!isHostName(host) || port == 0) {
            warn("The disc-information server entry '" + entry
                 + "' is not a host name with an optional port; it is skipped.");
            continue;
        }
        // Latin-1 is enough here, as isHostName lets only ASCII through.
        const tovu::P<tovu::IURI> server = createServer(tovu::latin1String(host.c_str()), port);
        servers->add(server.get());
    }
    return servers;
}

tovu::P<tovu::IArray> CFreeDBServerList::load()
{
    const tovu::String setting = readSetting();
    if (setting.isNull())
        return createDefault();
    const tovu::P<tovu::IArray> servers = parse(setting);
    // A setting that exists but yields no server is reported, unlike an absent one, which silently
    // means the default.
    if (servers->getCount() == 0) {
        warn("The setting of the disc-information servers holds no usable server; the default "
             "server is used.");
        return createDefault();
    }
    return servers;
}

} // namespace freedb
