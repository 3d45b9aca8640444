/*
 * Decides for a host name whether an HTTP request goes through a proxy, and through which. The
 * settings come from environment variables or from given strings and are parsed once, in the
 * constructor, into a host, a port and a list of bypass entries. A proxy value that is refused is
 * logged and treated as no proxy. Names and entries are brought to the same form, lower case
 * without a final dot, so that the lookup can compare them directly.
 */
#include "framework/net/CProxyEnvironment.h"

#include "framework/platform/ILogManager.h"

#include <cstdlib>

namespace tovu::net {

namespace {

const char* const kLogChannel = "net";

// Changes ASCII letters only, so the result does not depend on the locale.
std::string lower(std::string text)
{
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    }
    return text;
}

std::string trimmed(const std::string& text)
{
    const char* const blanks = " \t\r\n";
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

/// The first of the variables that is set and not empty.
std::string environmentValue(const char* name, const char* alternative)
{
    for (const char* variable : {name, alternative}) {
        const char* value = std::getenv(variable);
        if (value && *value)
            return value;
    }
    return std::string();
}

bool isHostName(const std::string& host)
{
    if (host.empty())
        return false;
    for (char c : host) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')
            || (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '_';
        if (!plain)
            return false;
    }
    return true;
}

void warn(const std::string& message)
{
    if (const P<ILogManager> log = ILogManager::global)
        log->warning(latin1Literal(kLogChannel), utf8StringN(message.data(), int(message.size())));
}

} // namespace

P<CProxyEnvironment> CProxyEnvironment::fromEnvironment()
{
    return adopt(new CProxyEnvironment(environmentValue("http_proxy", "HTTP_PROXY"),
                                       environmentValue("no_proxy", "NO_PROXY")));
}

P<CProxyEnvironment> CProxyEnvironment::create(const String& httpProxy, const String& noProxy)
{
    return adopt(new CProxyEnvironment(toUTF8Bytes(httpProxy), toUTF8Bytes(noProxy)));
}

CProxyEnvironment::CProxyEnvironment(const std::string& httpProxy, const std::string& noProxy)
{
    parseProxy(trimmed(httpProxy));
    if (hasProxy())
        parseBypass(noProxy);
}

void CProxyEnvironment::parseProxy(const std::string& value)
{
    if (value.empty())
        return;
    std::string rest = value;
    const size_t schemeEnd = rest.find("://");
    if (schemeEnd != std::string::npos) {
        const std::string scheme = lower(rest.substr(0, schemeEnd));
        if (scheme != "http") {
            // The scheme alone: the value may carry a password.
            warn("The HTTP proxy uses the scheme '"
                 + (isHostName(scheme) ? scheme : std::string("?"))
                 + "', which is not supported; connecting directly.");
            return;
        }
        rest = rest.substr(schemeEnd + 3);
    }
    std::string authority = rest.substr(0, rest.find('/'));
    // The last "@" is taken, since the user part may contain one itself.
    const size_t at = authority.rfind('@');
    if (at != std::string::npos)
        authority = authority.substr(at + 1);
    std::string host = authority;
    int port = kDefaultPort;
    const size_t colon = authority.find(':');
    if (colon != std::string::npos) {
        host = authority.substr(0, colon);
        const std::string digits = authority.substr(colon + 1);
        // A colon with nothing after it keeps the default port.
        if (!digits.empty()) {
            long number = 0;
            for (char c : digits) {
                // The size test comes before the multiplication, so number stays at or below
                // 655359 and cannot overflow; "70000" leaves the loop as it is and is refused by
                // the range test after it.
                if (c < '0' || c > '9' || number > 65535) {
                    number = -1;
                    break;
                }
                number = number * 10 + (c - '0');
            }
            if (number < 1 || number > 65535) {
                warn("The port of the HTTP proxy is not a port number; connecting directly.");
                return;
            }
            port = int(number);
        }
    }
    if (!isHostName(host)) {
        warn("The HTTP proxy is not a host name or address; connecting directly.");
        return;
    }
    // Set only when host and port have both passed, so a refused value leaves no half-set proxy.
    m_host = host;
    m_port = port;
}

void CProxyEnvironment::parseBypass(const std::string& value)
{
    size_t start = 0;
    // The <= lets an empty last entry through; start then becomes size + 1 and the loop ends.
    while (start <= value.size()) {
        size_t end = value.find(',', start);
        if (end == std::string::npos)
            end = value.size();
        std::string entry = lower(trimmed(value.substr(start, end - start)));
        start = end + 1;
        if (entry == "*") {
            m_bypassAll = true;
            continue;
        }
        // One dot is dropped at either end, so ".Lan.box." is stored as "lan.box".
        if (!entry.empty() && entry[0] == '.')
            entry.erase(0, 1);
        if (!entry.empty() && entry.back() == '.')
            entry.pop_back();
        if (!entry.empty())
            m_bypass.push_back(entry);
    }
}

String CProxyEnvironment::getProxyHost() const
{
    // isHostName lets only ASCII through, so Latin-1 loses nothing.
    return latin1String(m_host.c_str());
}

bool CProxyEnvironment::isBypassed(const String& host) const
{
    if (m_bypassAll)
        return true;
    std::string name = lower(toUTF8Bytes(host.toLowerCase()));
    if (!name.empty() && name.back() == '.')
        name.pop_back();
    // For "cd.lan.box" (10 characters) and "lan.box" (7) the comparison starts at index 3 and the
    // dot is looked for at index 2.
    for (const std::string& entry : m_bypass) {
        if (name == entry)
            return true;
        // A suffix only on a label boundary: "lan.box" covers "cd.lan.box", not "cdlan.box".
        if (name.size() > entry.size()
            && name.compare(name.size() - entry.size(), entry.size(), entry) == 0
            && name[name.size() - entry.size() - 1] == '.')
            return true;
    }
    return false;
}

bool CProxyEnvironment::findProxy(const String& host, String& proxyHost, int& proxyPort) const
{
    // On false the output arguments keep what the caller had in them.
    if (!hasProxy() || isBypassed(host))
        return false;
    proxyHost = getProxyHost();
    proxyPort = m_port;
    return true;
}

} // namespace tovu::net
