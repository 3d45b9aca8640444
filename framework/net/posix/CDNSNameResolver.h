// Resolves "dns:hostname" URIs to IPv4 addresses without blocking the thread's main context.
#pragma once

#include "framework/net/posix/AresChannel.h"

#include "framework/net/INetAddress.h"
#include "framework/net/INetNameResolution.h"
#include "framework/net/INetNameResolver.h"

#include "framework/platform/IURI.h"
#include "framework/platform/posix/CMessageWindow.h"
#include "framework/platform/posix/WindowMessage.h"

#include "framework/core/CObject.h"
#include "framework/core/IMutex.h"
#include "framework/core/P.h"
#include "framework/core/String.h"
#include "framework/core/TSimpleArray.h"

#include <cstdint>
#include <memory>

namespace tovu::net::posix {

/// Handles "dns:" URIs whose path is the host name (no host, query or fragment). The lookup
/// runs on the main context that was the thread default when the resolver was made; its
/// answer comes to the resolver's hidden window as kLookupDone, so an asynchronous caller
/// must keep that context running. The blocking forms run it themselves.
class CDNSNameResolver : public CObject,
                         public INetNameResolver,
                         public tovu::posix::CMessageWindow::IMessageListener
{
public:
    class CResolution;

    /// Sent to the resolver's window when a lookup is over: wParam is the request, lParam the
    /// packed answer.
    static constexpr uint32_t kLookupDone = tovu::posix::kMessageUser + 1000;

    /// `servers` ("host:port,...") replaces the system's name servers when not null (tests
    /// use a local server). Raises CError when the window cannot be made, CSocketError when
    /// the lookup channel cannot.
    static P<CDNSNameResolver> create(const String& servers = String());

    /// Null when the URI is not handled or the lookup fails.
    P<INetAddress> tryResolve(const P<IURI>& uri) override;
    /// CURIError (UnsupportedNamingScheme) for a URI not handled here; CSocketError with the
    /// lookup's status when it finds no IPv4 address.
    P<INetAddress> resolve(const P<IURI>& uri) override;
    P<INetNameResolution> tryStartResolution(const P<IURI>& uri) override;
    /// CURIError (UnsupportedNamingScheme) for a URI not handled here.
    P<INetNameResolution> startResolution(const P<IURI>& uri) override;

    void onMessage(uint32_t message, tovu::posix::WParam wParam,
                   tovu::posix::LParam lParam) override;

private:
    friend class CResolution;

    explicit CDNSNameResolver(const String& servers);
    ~CDNSNameResolver() override;

    bool handles(const IURI* uri) const;
    /// Runs the thread's main context until the resolution is done.
    static void waitFor(CResolution& resolution);
    /// A new request number, the lookup started.
    uint64_t startLookup(const String& name);
    void removePending(CResolution* resolution);

    P<IMutex> m_mutex;
    P<TSimpleArray<CResolution*>> m_pending;
    P<tovu::posix::CMessageWindow> m_window;
    std::unique_ptr<AresChannel> m_channel;
    uint64_t m_lastRequest = 0;
};

/// Running from creation until the answer arrives, cancel, or destruction.
class CDNSNameResolver::CResolution : public CObject, public INetNameResolution
{
public:
    P<IURI> getURI() override;
    bool isDone() override;
    P<INetAddress> getAddress() override;
    void cancel() override;

    /// The lookup's status (a c-ares status; 0 while running, on success and for an answer
    /// without an IPv4 address).
    int getError() const { return m_error; }

private:
    friend class CDNSNameResolver;

    CResolution(CDNSNameResolver& resolver, const P<IURI>& uri);
    ~CResolution() override;

    void finish(int status, bool found, uint32_t address);

    P<CDNSNameResolver> m_resolver;
    P<IURI> m_uri;
    /// 0 once done.
    uint64_t m_request = 0;
    P<INetAddress> m_address;
    int m_error = 0;
};

} // namespace tovu::net::posix
