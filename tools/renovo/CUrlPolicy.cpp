// The address check: our own reading of scheme, host and port, compared with WinINet's, so the
// address that is checked is the one that is fetched.
#include "tools/renovo/CUrlPolicy.h"

#include "tools/renovo/RenovoErrors.h"
#include "tools/common/TextConvert.h"

#include <wininet.h>

#include <optional>

namespace renovo {

namespace {

// Decides whether an address may be fetched by reading it twice: parseAddress splits it by hand
// into an Address, then compareWithWinInet has WinINet split the same text and refuses any
// difference. check runs both in that order before it applies the scheme rule, so plain HTTP
// passes only when host and port equal the server kept in m_host and m_port. The constructor fills
// those two through the same splitHostPort, so both sides have the same lower-case, bracketed form
// and compare as plain strings.
struct Address
{
    std::wstring scheme; ///< lower case
    std::wstring host;   ///< lower case, IPv6 in brackets
    unsigned port = 0;
};

// Quotes at most 200 characters, because the length check also reports through here and the
// address may then be of any length.
[[noreturn]] void refuse(std::wstring_view url, std::wstring_view why)
{
    throw CAddressError(L"The address \"" + std::wstring(url.substr(0, 200)) + L"\" is refused: "
                        + std::wstring(why));
}

/// 1 to 65535 in decimal digits only.
std::optional<unsigned> parsePort(std::wstring_view text)
{
    const std::optional<unsigned> port = qv::decimalValue(text, 5);
    if (!port || *port == 0 || *port > 65535)
        return std::nullopt;
    return port;
}

/// "host", "host:port", "[v6]" or "[v6]:port"; the host lower-cased.
std::optional<std::pair<std::wstring, std::optional<unsigned>>> splitHostPort(
    std::wstring_view authority)
{
    std::wstring_view host;
    std::wstring_view rest;
    if (!authority.empty() && authority.front() == L'[') {
        // Colons inside the brackets belong to the IPv6 address, so a port is looked for only
        // behind the closing bracket: "[::1]:8080" gives the host "[::1]" and the rest ":8080".
        const size_t close = authority.find(L']');
        if (close == std::wstring_view::npos)
            return std::nullopt;
        host = authority.substr(0, close + 1);
        rest = authority.substr(close + 1);
    } else {
        const size_t colon = authority.find(L':');
        host = authority.substr(0, colon);
        rest = colon == std::wstring_view::npos ? std::wstring_view() : authority.substr(colon);
    }
    if (host.empty())
        return std::nullopt;
    // Only these characters pass, so a percent escape in the host makes the address malformed
    // instead of being left to a later decoder. Brackets and colons are let through for the IPv6
    // form.
    for (const wchar_t c : host) {
        const bool plain = (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z')
            || (c >= L'0' && c <= L'9') || c == L'.' || c == L'-' || c == L'[' || c == L']'
            || c == L':';
        if (!plain)
            return std::nullopt;
    }
    std::optional<unsigned> port;
    if (!rest.empty()) {
        // The rest keeps its leading colon, so text glued to a closing bracket, as in "[::1]x",
        // fails here. The assignment inside the condition stores the port for the return below.
        if (rest.front() != L':' || !(port = parsePort(rest.substr(1))))
            return std::nullopt;
    }
    return std::make_pair(qv::asciiLower(host), port);
}

/// 127.0.0.0/8 written as four decimal numbers, or the IPv6 loopback.
bool isLoopbackHost(std::wstring_view host)
{
    if (host == L"[::1]")
        return true;
    unsigned parts[4] = {};
    int count = 0;
    size_t start = 0;
    for (;;) {
        const size_t dot = host.find(L'.', start);
        const std::wstring_view part = host.substr(
            start, dot == std::wstring_view::npos ? std::wstring_view::npos : dot - start);
        // The count test stops a fifth part before it could be written past parts[3]. Names such
        // as "localhost" fail here too, because nothing is ever looked up.
        const std::optional<unsigned> value = count < 4 ? qv::decimalValue(part, 3) : std::nullopt;
        if (!value || *value > 255)
            return false;
        parts[count++] = *value;
        if (dot == std::wstring_view::npos)
            break;
        start = dot + 1;
    }
    return count == 4 && parts[0] == 127;
}

Address parseAddress(std::wstring_view url)
{
    if (url.empty() || url.size() > CUrlPolicy::kMaxUrlLength)
        refuse(url, L"it is empty or too long");
    for (const wchar_t c : url) {
        // Only 0x21 to 0x7E pass, so the ASCII-only lower-casing further down covers every letter
        // that can occur.
        if (c <= L' ' || c >= 0x7F)
            refuse(url, L"it holds blanks, control or non-ASCII characters");
    }
    const size_t separator = url.find(L"://");
    if (separator == std::wstring_view::npos)
        refuse(url, L"it is no absolute address");
    Address address;
    address.scheme = qv::asciiLower(url.substr(0, separator));
    if (address.scheme != L"https" && address.scheme != L"http")
        refuse(url, L"only https addresses are fetched");
    const std::wstring_view rest = url.substr(separator + 3);
    const std::wstring_view authority = rest.substr(0, rest.find_first_of(L"/?#"));
    // Both characters can make two readers disagree about the host: what stands before "@" is a
    // user name, and a backslash may be taken for a slash.
    if (authority.find_first_of(L"@\\") != std::wstring_view::npos)
        refuse(url, L"it holds a user name or a backslash");
    const auto hostPort = splitHostPort(authority);
    if (!hostPort)
        refuse(url, L"its server part is malformed");
    address.host = hostPort->first;
    // Filling in the default port lets a missing port compare equal to the one WinINet reports,
    // and to an explicit ":443" or ":80".
    address.port = hostPort->second.value_or(address.scheme == L"https" ? 443u : 80u);
    return address;
}

/// WinINet's reading of the address must agree with ours.
void compareWithWinInet(std::wstring_view url, const Address& address)
{
    // The copy must live as long as parts, since the pointers WinINet returns lead into this text.
    const std::wstring text(url);
    URL_COMPONENTSW parts{};
    parts.dwStructSize = sizeof(parts);
    // A null pointer with a non-zero length asks WinINet for a pointer to that component and its
    // length, without a buffer of ours.
    parts.dwSchemeLength = 1;
    parts.dwHostNameLength = 1;
    parts.dwUserNameLength = 1;
    parts.dwPasswordLength = 1;
    parts.dwUrlPathLength = 1;
    if (!InternetCrackUrlW(text.c_str(), static_cast<DWORD>(text.size()), 0, &parts))
        refuse(url, L"it cannot be read as an address");
    const INTERNET_SCHEME expected =
        address.scheme == L"https" ? INTERNET_SCHEME_HTTPS : INTERNET_SCHEME_HTTP;
    std::wstring host = parts.lpszHostName != nullptr
        ? qv::asciiLower({parts.lpszHostName, parts.dwHostNameLength})
        : std::wstring();
    std::wstring ours = address.host;
    // Brackets are taken off both sides, so an IPv6 host agrees whether or not WinINet reports it
    // with them.
    if (ours.size() >= 2 && ours.front() == L'[') {
        ours = ours.substr(1, ours.size() - 2);
        if (host.size() >= 2 && host.front() == L'[')
            host = host.substr(1, host.size() - 2);
    }
    if (parts.nScheme != expected || host != ours || parts.nPort != address.port
        || parts.dwUserNameLength != 0 || parts.dwPasswordLength != 0)
        refuse(url, L"it is ambiguous");
}

} // namespace

CUrlPolicy::CUrlPolicy(std::wstring_view loopbackServer)
{
    if (loopbackServer.empty())
        return;
    // The length is tested first, so an overlong setting is refused without being split.
    const auto hostPort =
        loopbackServer.size() <= 300 ? splitHostPort(loopbackServer) : std::nullopt;
    if (!hostPort || !isLoopbackHost(hostPort->first))
        throw CAddressError(L"The test server \"" + std::wstring(loopbackServer.substr(0, 300))
                            + L"\" of the settings is no loopback address such as 127.0.0.1:8080");
    m_host = hostPort->first;
    // The default is 80 whatever the address, because m_port is compared for plain HTTP only.
    m_port = hostPort->second.value_or(80u);
}

CUrlPolicy CUrlPolicy::fromRegistry(HKEY root, const std::wstring& subKey,
                                    const std::wstring& valueName)
{
    wchar_t value[301] = {};
    // The size is in bytes and leaves out the last element, so at most 300 characters are accepted
    // and value stays terminated. A longer string makes the call fail and ends in the exception
    // below.
    DWORD size = sizeof(value) - sizeof(wchar_t);
    DWORD type = 0;
    const LSTATUS status =
        RegGetValueW(root, subKey.c_str(), valueName.c_str(), RRF_RT_REG_SZ, &type, value, &size);
    if (status == ERROR_FILE_NOT_FOUND)
        return CUrlPolicy();
    // A value of another type than REG_SZ also ends here; only a missing key or value counts as
    // "no test server".
    if (status != ERROR_SUCCESS)
        throw CAddressError(L"The test server setting \"" + valueName + L"\" cannot be read");
    return CUrlPolicy(std::wstring_view(value, wcsnlen(value, 300)));
}

bool CUrlPolicy::check(std::wstring_view url) const
{
    const Address address = parseAddress(url);
    compareWithWinInet(url, address);
    const bool loopback = isLoopbackHost(address.host);
    if (address.scheme == L"http"
        && (m_host.empty() || address.host != m_host || address.port != m_port))
        refuse(url, L"only https addresses are fetched");
    return loopback;
}

} // namespace renovo
