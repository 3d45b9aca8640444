/*
 * Opens streams by offering each request to the registered factories in turn. Every try operation
 * hands a pointer to the matching IStreamFactory method to askFactories, which holds the search
 * loop and the locking. The throwing open operations are inherited from CStreamFactoryBase and
 * come back here through those try operations. Two free functions at the end let other code open
 * streams through the global manager without fetching it first.
 */
#include "framework/platform/CStreamManager.h"

#include "framework/platform/CURIErrors.h"

#include "framework/core/GlobalInit.h"
#include "framework/core/LockGuard.h"

namespace tovu {

constinit P<IStreamManager> IStreamManager::global;

P<CStreamManager> CStreamManager::create()
{
    return adopt(new CStreamManager());
}

CStreamManager::CStreamManager() : m_factories(TCleaningSimpleArray<P<IStreamFactory>>::create())
{
    createMutex(m_lock);
}

CStreamManager::~CStreamManager() = default;

// Stream and Args are deduced from the method pointer: for tryOpenOutStream they become IOutStream
// and two ints. The trailing arguments must deduce the same types, or the call does not compile.
template <class Stream, class... Args>
P<Stream> CStreamManager::askFactories(P<Stream> (IStreamFactory::*open)(const P<IURI>&, Args...),
                                       const P<IURI>& uri, Args... args)
{
    // Held for the whole search. A factory that unregisters itself takes the lock again on the
    // same thread, so the mutex has to be re-entrant.
    LockGuard guard(m_lock);
    for (int32_t i = 0; i < m_factories->getCount(); ++i) {
        // A copy: the factory may unregister itself while it runs.
        P<IStreamFactory> factory = (*m_factories)[i];
        // The call through the method pointer is still virtual, so the factory's own override
        // runs. Null moves on to the next factory; an exception ends the search.
        if (P<Stream> stream = (factory.get()->*open)(uri, args...))
            return stream;
    }
    // Reached with no factories registered or when all asked gave null; the inherited open
    // operation then raises CFileNotFoundError.
    return nullptr;
}

P<IInStream> CStreamManager::tryOpenInStream(const P<IURI>& uri, int shareMode)
{
    return askFactories(&IStreamFactory::tryOpenInStream, uri, shareMode);
}

P<IResetableInStream> CStreamManager::tryOpenResetableInStream(const P<IURI>& uri, int shareMode)
{
    return askFactories(&IStreamFactory::tryOpenResetableInStream, uri, shareMode);
}

P<ISeekableInStream> CStreamManager::tryOpenSeekableInStream(const P<IURI>& uri, int shareMode)
{
    return askFactories(&IStreamFactory::tryOpenSeekableInStream, uri, shareMode);
}

P<IOutStream> CStreamManager::tryOpenOutStream(const P<IURI>& uri, int shareMode, int disposition)
{
    return askFactories(&IStreamFactory::tryOpenOutStream, uri, shareMode, disposition);
}

P<IResetableOutStream> CStreamManager::tryOpenResetableOutStream(const P<IURI>& uri, int shareMode,
                                                                 int disposition)
{
    return askFactories(&IStreamFactory::tryOpenResetableOutStream, uri, shareMode, disposition);
}

P<ISeekableOutStream> CStreamManager::tryOpenSeekableOutStream(const P<IURI>& uri, int shareMode,
                                                               int disposition)
{
    return askFactories(&IStreamFactory::tryOpenSeekableOutStream, uri, shareMode, disposition);
}

P<IIOStream> CStreamManager::tryOpenIOStream(const P<IURI>& uri, int shareMode, int disposition)
{
    return askFactories(&IStreamFactory::tryOpenIOStream, uri, shareMode, disposition);
}

P<IResetableIOStream> CStreamManager::tryOpenResetableIOStream(const P<IURI>& uri, int shareMode,
                                                               int disposition)
{
    return askFactories(&IStreamFactory::tryOpenResetableIOStream, uri, shareMode, disposition);
}

P<ISeekableIOStream> CStreamManager::tryOpenSeekableIOStream(const P<IURI>& uri, int shareMode,
                                                             int disposition)
{
    return askFactories(&IStreamFactory::tryOpenSeekableIOStream, uri, shareMode, disposition);
}

void CStreamManager::addFactory(const P<IStreamFactory>& factory)
{
    // Null is ignored, so the search loop never meets an empty entry.
    if (!factory)
        return;
    LockGuard guard(m_lock);
    m_factories->append(factory);
}

void CStreamManager::removeFactory(IStreamFactory* factory)
{
    LockGuard guard(m_lock);
    for (int32_t i = 0; i < m_factories->getCount(); ++i) {
        // Compares addresses and stops at the first match; an unknown factory leaves the list
        // unchanged.
        if ((*m_factories)[i].get() == factory) {
            m_factories->removeAt(i);
            return;
        }
    }
}

// Always asks for kCreateAlways; a caller that needs another disposition has to go to the manager
// itself.
P<IOutStream> openOutStream(const P<IURI>& uri, int shareMode)
{
    const P<IStreamManager>& manager = IStreamManager::global;
    // Before the core package loads or after it unloads there is no manager. Callers then get the
    // same error as for a URI that no factory opens.
    if (!manager)
        throw CFileNotFoundError(uri.get());
    return manager->openOutStream(uri, shareMode, IStreamFactory::kCreateAlways);
}

P<IInStream> openInStream(const P<IURI>& uri, int shareMode)
{
    const P<IStreamManager>& manager = IStreamManager::global;
    if (!manager)
        throw CFileNotFoundError(uri.get());
    return manager->openInStream(uri, shareMode);
}

} // namespace tovu
