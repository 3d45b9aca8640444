// The HTTP proxy of the standard proxy environment (http_proxy and no_proxy).
#pragma once

#include "framework/core/CObject.h"
#include "framework/core/P.h"
#include "framework/core/String.h"

#include <string>
#include <vector>

namespace tovu::net {

/// The proxy is "host:port" or "http://[user[:password]@]host[:port][/]", port 80 when none
/// is given; the credentials are dropped, never kept or logged. Another scheme, or a value
/// that is no address, means a direct connection and a warning in the log. The bypass list
/// is a comma list of host names ("*" for all, a leading "." optional) that match a host
/// equal to them or ending in "." and them, without regard to case.
class CProxyEnvironment : public CObject
{
public:
    static constexpr int kDefaultPort = 80;

    /// Reads http_proxy (else HTTP_PROXY) and no_proxy (else NO_PROXY) now.
    static P<CProxyEnvironment> fromEnvironment();
    /// The same from the given values; a null or empty proxy means none.
    static P<CProxyEnvironment> create(const String& httpProxy, const String& noProxy);

    bool hasProxy() const { return !m_host.empty(); }
    String getProxyHost() const;
    int getProxyPort() const { return m_port; }
    /// True when `host` is on the bypass list.
    bool isBypassed(const String& host) const;
    /// The proxy to use for `host`: false (and the outputs untouched) for a direct connection.
    bool findProxy(const String& host, String& proxyHost, int& proxyPort) const;

private:
    CProxyEnvironment(const std::string& httpProxy, const std::string& noProxy);

    void parseProxy(const std::string& value);
    void parseBypass(const std::string& value);

    std::string m_host;
    int m_port = 0;
    bool m_bypassAll = false;
    /// Lower case, without a leading ".".
    std::vector<std::string> m_bypass;
};

} // namespace tovu::net
