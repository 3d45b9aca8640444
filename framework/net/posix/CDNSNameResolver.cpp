/*
 * Turns a dns: URI into a resolution object, starts an asynchronous lookup of its path, and
 * completes the object when the answer comes back as a window message. The channel's callback
 * packs the answer and posts it; onMessage finds the pending resolution by request number, stores
 * the result and marks it done. The blocking calls start the same kind of resolution and pump the
 * message loop until then. The pending list holds raw pointers guarded by m_mutex; a resolution
 * keeps the resolver alive and takes itself off the list before it dies.
 */
#include "framework/net/posix/CDNSNameResolver.h"

#include "framework/net/posix/CSocketError.h"

#include "framework/net/CIPAddress.h"

#include "framework/platform/CURIErrors.h"
#include "framework/platform/posix/MessageLoop.h"

#include "framework/core/GlobalInit.h"
#include "framework/core/Localize.h"
#include "framework/core/LockGuard.h"

#include <string>

namespace tovu::net::posix {

namespace {

// The answer packed into lParam: the address in the low 32 bits, the status above it, and
// a flag for whether the address is there.
constexpr int kStatusShift = 32;
constexpr tovu::posix::LParam kFoundFlag = tovu::posix::LParam(1) << 48;

tovu::posix::LParam pack(const AresChannel::Answer& answer)
{
    return tovu::posix::LParam(answer.address)
        | (tovu::posix::LParam(answer.status & 0xFFFF) << kStatusShift)
        | (answer.found ? kFoundFlag : 0);
}

} // namespace

P<CDNSNameResolver> CDNSNameResolver::create(const String& servers)
{
    return adopt(new CDNSNameResolver(servers));
}

CDNSNameResolver::CDNSNameResolver(const String& servers)
    : m_pending(adopt(new TSimpleArray<CResolution*>())),
      m_window(tovu::posix::CMessageWindow::create())
{
    createMutex(m_mutex);
    const std::string serverList = toUTF8Bytes(servers);
    // The callback captures only this handle, by value, so it needs no reference to the resolver.
    const tovu::posix::WindowHandle window = m_window->getHandle();
    // Runs on the loop's thread; hands the answer on as a message, never touching objects.
    m_channel = std::make_unique<AresChannel>(
        [window](uint64_t request, const AresChannel::Answer& answer) {
            tovu::posix::postMessage(window, kLookupDone, tovu::posix::WParam(request),
                                     pack(answer));
        },
        serverList);
    m_window->getMessageListeners().add(this);
}

CDNSNameResolver::~CDNSNameResolver()
{
    m_window->getMessageListeners().remove(this);
    // The channel goes while the window still exists; its callback is not run once its destruction
    // has begun, so nothing more is posted to that handle.
    m_channel.reset();
}

bool CDNSNameResolver::handles(const IURI* uri) const
{
    return uri && uri->isScheme(latin1Literal("dns")) && !uri->hasHost() && !uri->hasQuery()
        && !uri->hasFragment() && uri->hasPath() && !uri->getPath().isEmpty();
}

uint64_t CDNSNameResolver::startLookup(const String& name)
{
    // Counting before use makes the first number 1, which leaves 0 free to mean "done" in
    // CResolution. The caller holds m_mutex, which keeps numbers unique across threads.
    const uint64_t request = ++m_lastRequest;
    P<IString> latin1 = toLatin1String(name);
    m_channel->lookUp(request,
                      std::string(reinterpret_cast<const char*>(latin1->getData()),
                                  size_t(latin1->getByteLength())));
    return request;
}

void CDNSNameResolver::removePending(CResolution* resolution)
{
    // onMessage already holds this mutex when it gets here through finish and cancel, so the mutex
    // must allow the same thread to lock it again.
    LockGuard guard(m_mutex);
    TSimpleArray<CResolution*>& pending = *m_pending;
    for (int32_t i = 0; i < pending.getCount(); ++i) {
        if (pending[i] == resolution) {
            // Closes the gap and keeps the order: with 4 entries and i = 1, the 2 entries from
            // index 2 move to index 1 and the count becomes 3.
            pending.moveRange(i + 1, i, pending.getCount() - i - 1);
            pending.setCountRaw(pending.getCount() - 1);
            return;
        }
    }
}

P<INetNameResolution> CDNSNameResolver::tryStartResolution(const P<IURI>& uri)
{
    if (!handles(uri.get()))
        return nullptr;
    // Held from the start of the lookup until the entry is on the list; otherwise an answer
    // handled on another thread could arrive first, find no entry and be lost.
    LockGuard guard(m_mutex);
    P<CResolution> resolution = adopt(new CResolution(*this, uri));
    if (!resolution->isDone())
        m_pending->append(resolution.get());
    return resolution;
}

P<INetNameResolution> CDNSNameResolver::startResolution(const P<IURI>& uri)
{
    P<INetNameResolution> resolution = tryStartResolution(uri);
    if (!resolution)
        throw CURIError(
            localize(latin1Literal("tovu.CDNSNameResolver.UnsupportedNamingScheme"),
                     latin1Literal("The network name '%URI%' could not be resolved to an address "
                                   "because the naming scheme is not supported.")),
            uri.get());
    return resolution;
}

// The calling thread has to run the context that delivers the window's messages, since onMessage
// is what ends the loop, unless the resolution is cancelled. Other sources of that context are
// also served meanwhile, so callers must expect re-entry.
void CDNSNameResolver::waitFor(CResolution& resolution)
{
    while (!resolution.isDone())
        tovu::posix::iterateMessageLoop(true);
}

P<INetAddress> CDNSNameResolver::tryResolve(const P<IURI>& uri)
{
    P<INetNameResolution> resolution = tryStartResolution(uri);
    if (!resolution)
        return nullptr;
    waitFor(static_cast<CResolution&>(*resolution));
    return resolution->getAddress();
}

P<INetAddress> CDNSNameResolver::resolve(const P<IURI>& uri)
{
    P<INetNameResolution> started = startResolution(uri);
    CResolution& resolution = static_cast<CResolution&>(*started);
    waitFor(resolution);
    P<INetAddress> address = resolution.getAddress();
    // No address means a failed lookup, an answer without an IPv4 address, or a cancel during the
    // wait; after a cancel the status is still 0.
    if (!address)
        throw CSocketError::fromResolverStatus(resolution.getError());
    return address;
}

void CDNSNameResolver::onMessage(uint32_t message, tovu::posix::WParam wParam,
                                 tovu::posix::LParam lParam)
{
    if (message != kLookupDone)
        return;
    LockGuard guard(m_mutex);
    TSimpleArray<CResolution*>& pending = *m_pending;
    for (int32_t i = 0; i < pending.getCount(); ++i) {
        if (pending[i]->m_request == uint64_t(wParam)) {
            // Finishing takes it off the list, which may hold the last other reference.
            P<CResolution> resolution(pending[i]);
            resolution->finish(int((lParam >> kStatusShift) & 0xFFFF), (lParam & kFoundFlag) != 0,
                               uint32_t(lParam & 0xFFFFFFFF));
            // The list has just shrunk under the loop, so the index must not be used again.
            return;
        }
    }
}

// CResolution

CDNSNameResolver::CResolution::CResolution(CDNSNameResolver& resolver, const P<IURI>& uri)
    : m_resolver(&resolver), m_uri(uri->clone())
{
    m_request = resolver.startLookup(m_uri->getPath());
}

CDNSNameResolver::CResolution::~CResolution()
{
    // The list does not own its entries, so a resolution dropped while running must remove its
    // pointer here.
    cancel();
}

P<IURI> CDNSNameResolver::CResolution::getURI()
{
    return m_uri;
}

bool CDNSNameResolver::CResolution::isDone()
{
    return m_request == 0;
}

P<INetAddress> CDNSNameResolver::CResolution::getAddress()
{
    return m_address;
}

void CDNSNameResolver::CResolution::cancel()
{
    // The lookup itself runs on; its answer finds no pending resolution and is dropped.
    if (m_request != 0) {
        // Cleared first, so a later cancel or the destructor does nothing.
        m_request = 0;
        m_resolver->removePending(this);
    }
}

void CDNSNameResolver::CResolution::finish(int status, bool found, uint32_t address)
{
    if (m_request == 0)
        return;
    m_error = status;
    if (found)
        m_address = CIPAddress::create(address);
    // Clearing the request comes last: once isDone is true, the status and address are already
    // stored.
    cancel();
}

} // namespace tovu::net::posix
