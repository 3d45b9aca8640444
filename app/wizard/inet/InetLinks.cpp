#include "app/wizard/inet/InetLinks.h"

#include "framework/net/PercentEncoding.h"

#include <string>

namespace tinet {

namespace {

const char* const kSite = "https://www.tormelin.example/";

struct LinkPage
{
    const char* kind;
    const char* path;
};

const LinkPage kPages[] = {
    {"friend", "recommend"}, {"advertising", "offers"}, {"newsletter", "newsletter"},
    {"homepage", ""},        {"products", "products"},  {"support", "support"},
    {"update", "update"},    {"mytormelin", "account"}, {"translation", "languages"},
};

} // namespace

tovu::String AppendProductQuery(const tovu::String& address, const tovu::String& product,
                                const tovu::String& version, const tovu::String& edition,
                                const tovu::String& language)
{
    std::string url = tovu::toUTF8Bytes(address);
    url += url.find('?') == std::string::npos ? '?' : '&';
    url += "product=" + tovu::net::percentEncode(product) + "&version="
        + tovu::net::percentEncode(version) + "&edition=" + tovu::net::percentEncode(edition)
        + "&lang=" + tovu::net::percentEncode(language);
    return tovu::utf8StringN(url.data(), static_cast<int>(url.size()));
}

tovu::String MakeLinkTargetURL(const tovu::String& kind, const tovu::String& product,
                               const tovu::String& version, const tovu::String& edition,
                               const tovu::String& language)
{
    std::string page = kSite;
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
