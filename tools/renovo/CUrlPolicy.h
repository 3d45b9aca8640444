// Which addresses the updater fetches: HTTPS anywhere, plain HTTP only from one named server on this machine.
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace renovo {

/// HTTPS with the system's certificate checks is always allowed. Plain HTTP is allowed only for
/// the loopback server named in a setting ("127.0.0.1:8080", "[::1]:8080"; the port defaults
/// to 80), meant for tests on one machine; any other address is refused.
class CUrlPolicy
{
public:
    static constexpr size_t kMaxUrlLength = 2048;

    /// HTTPS only.
    CUrlPolicy() = default;
    /// Throws CAddressError unless `loopbackServer` is empty or a literal loopback address
    /// (127.x.x.x or [::1]) with an optional port.
    explicit CUrlPolicy(std::wstring_view loopbackServer);
    /// The server named in a string value of the registry; HTTPS only when the key or value is
    /// missing. Throws CAddressError when the value names no loopback server.
    static CUrlPolicy fromRegistry(HKEY root, const std::wstring& subKey,
                                   const std::wstring& valueName);

    /// Throws CAddressError unless `url` may be fetched: an absolute http or https address
    /// without user name or password, blanks or control characters. Answers whether the address
    /// is the loopback server (fetched without proxy).
    bool check(std::wstring_view url) const;

    bool allowsLoopback() const { return !m_host.empty(); }

private:
    std::wstring m_host; ///< lower case, IPv6 in brackets; empty: none
    unsigned m_port = 0;
};

} // namespace renovo
