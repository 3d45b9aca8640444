#include "app/wizard/inet/InetLinks.h"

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

/// Percent-encodes everything but the unreserved characters.
std::string encode(const tovu::String& text)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const unsigned char c : tovu::toUTF8Bytes(text)) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'
            || c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0x0F];
        }
    }
    return out;
}

} // namespace

tovu::String AppendProductQuery(const tovu::String& address, const tovu::String& product,
                                const tovu::String& version, const tovu::String& edition,
                                const tovu::String& language)
{
    std::string url = tovu::toUTF8Bytes(address);
    url += url.find('?') == std::string::npos ? '?' : '&';
    url += "product=" + encode(product) + "&version=" + encode(version)
        + "&edition=" + encode(edition) + "&lang=" + encode(language);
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
