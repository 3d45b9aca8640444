/*
 * Decides whether a site address can be used and builds links from it. MakeLinkTargetURL first has
 * IsUsableSiteAddress test the host that hostOf cuts out, then adds the page's path and lets
 * AppendProductQuery add the identity. AppendProductQuery does not test its address, so other
 * callers have to see to that themselves.
 */
#include "app/wizard/inet/InetLinks.h"

#include "framework/net/PercentEncoding.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace tinet {

namespace {

struct LinkPage
{
    const char* kind;
    const char* path;
};

// The empty path of "homepage" gives the same link as a kind that is not in the table.
const LinkPage kPages[] = {
    {"friend", "recommend"}, {"advertising", "offers"}, {"newsletter", "newsletter"},
    {"homepage", ""},        {"products", "products"},  {"support", "support"},
    {"update", "update"},    {"mytormelin", "account"}, {"translation", "languages"},
};

// The size is tested first because the subtraction would wrap around for a text shorter than
// `end`.
bool endsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size()
        && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

/// The host of an http or https address in lower case, without a final "."; empty when the
/// address has another scheme or no host.
std::string hostOf(const std::string& address)
{
    // Stays empty when neither scheme matches, and the steps below then leave the host empty too.
    std::string rest;
    for (const char* scheme : {"http://", "https://"}) {
        const std::string prefix(scheme);
        if (address.size() > prefix.size()) {
            std::string start = address.substr(0, prefix.size());
            std::transform(start.begin(), start.end(), start.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            if (start == prefix)
                rest = address.substr(prefix.size());
        }
    }
    std::string host = rest.substr(0, rest.find_first_of("/?#"));
    // The user part has to go before the port is cut: in "user:pw@host:81" the first colon belongs
    // to the password. This leaves "host:81", then "host".
    const size_t at = host.rfind('@');
    if (at != std::string::npos)
        host.erase(0, at + 1);
    // A host in brackets has colons of its own, so it is left whole, with its port if there is
    // one.
    const size_t colon = host.find(':');
    if (colon != std::string::npos && host.find(']') == std::string::npos)
        host.erase(colon);
    std::transform(host.begin(), host.end(), host.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // A final dot names the same host; left on, it would keep the name from matching the reserved
    // ones in IsUsableSiteAddress.
    while (!host.empty() && host.back() == '.')
        host.pop_back();
    return host;
}

} // namespace

bool IsUsableSiteAddress(const tovu::String& address)
{
    const std::string host = hostOf(tovu::toUTF8Bytes(address.trim(" \t")));
    if (host.empty() || host == "localhost")
        return false;
    for (const char* name : {"example", "example.com", "example.net", "example.org"})
        if (host == name || endsWith(host, std::string(".") + name))
            return false;
    // These count as the last label only: "shop.test" is refused, "test.shop" is not.
    for (const char* top : {"test", "invalid", "localhost"})
        if (host == top || endsWith(host, std::string(".") + top))
            return false;
    return true;
}

tovu::String AppendProductQuery(const tovu::String& address, const tovu::String& product,
                                const tovu::String& version, const tovu::String& edition,
                                const tovu::String& language)
{
    std::string url = tovu::toUTF8Bytes(address);
    // An address that already has a query is continued: "/check?a=1" becomes "/check?a=1&product="
    // and so on.
    url += url.find('?') == std::string::npos ? '?' : '&';
    url += "product=" + tovu::net::percentEncode(product) + "&version="
        + tovu::net::percentEncode(version) + "&edition=" + tovu::net::percentEncode(edition)
        + "&lang=" + tovu::net::percentEncode(language);
    return tovu::utf8StringN(url.data(), static_cast<int>(url.size()));
}

tovu::String MakeLinkTargetURL(const tovu::String& site, const tovu::String& kind,
                               const tovu::String& product, const tovu::String& version,
                               const tovu::String& edition, const tovu::String& language)
{
    if (!IsUsableSiteAddress(site))
        return tovu::emptyString();
    std::string page = tovu::toUTF8Bytes(site.trim(" \t"));
    // Drops the site's own query and fragment so that a path can follow: "/shop?x=1" becomes
    // "/shop", then "/shop/", and the kind "friend" makes it "/shop/recommend". Without a "?" or
    // "#" the search gives npos, at which erase would throw, so min puts the size in its place.
    page.erase(std::min(page.size(), page.find_first_of("?#")));
    if (page.empty() || page.back() != '/')
        page += '/';
    for (const LinkPage& entry : kPages) {
        if (kind == entry.kind) {
            page += entry.path;
            break;
        }
    }
    return AppendProductQuery(tovu::utf8StringN(page.data(), static_cast<int>(page.size())),
                              product, version, edition, language);
}

} // namespace tinet
