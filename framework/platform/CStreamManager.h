// The process-wide stream factory: passes every request to the registered factories.
#pragma once

#include "framework/platform/CStreamFactoryBase.h"
#include "framework/platform/IStreamFactory.h"
#include "framework/platform/IStreamManager.h"

#include "framework/core/IMutex.h"
#include "framework/core/P.h"
#include "framework/core/TSimpleArray.h"

namespace tovu {

/// Factories are asked first registered first; the first stream wins and an error of a
/// factory ends the request. Every operation holds the manager's lock, also while a factory
/// opens the stream.
class CStreamManager : public CStreamFactoryBase, public IStreamManager
{
public:
    static P<CStreamManager> create();

    P<IInStream> tryOpenInStream(const P<IURI>& uri, int shareMode) override;
    P<IResetableInStream> tryOpenResetableInStream(const P<IURI>& uri, int shareMode) override;
    P<ISeekableInStream> tryOpenSeekableInStream(const P<IURI>& uri, int shareMode) override;
    P<IOutStream> tryOpenOutStream(const P<IURI>& uri, int shareMode, int disposition) override;
    P<IResetableOutStream> tryOpenResetableOutStream(const P<IURI>& uri, int shareMode,
                                                     int disposition) override;
    P<ISeekableOutStream> tryOpenSeekableOutStream(const P<IURI>& uri, int shareMode,
                                                   int disposition) override;
    P<IIOStream> tryOpenIOStream(const P<IURI>& uri, int shareMode, int disposition) override;
    P<IResetableIOStream> tryOpenResetableIOStream(const P<IURI>& uri, int shareMode,
                                                   int disposition) override;
    P<ISeekableIOStream> tryOpenSeekableIOStream(const P<IURI>& uri, int shareMode,
                                                 int disposition) override;

    void addFactory(const P<IStreamFactory>& factory) override;
    void removeFactory(IStreamFactory* factory) override;

private:
    CStreamManager();
    ~CStreamManager() override;

    /// Asks each factory with `open` (one of its try operations) until one gives a stream.
    template <class Stream, class... Args>
    P<Stream> askFactories(P<Stream> (IStreamFactory::*open)(const P<IURI>&, Args...),
                           const P<IURI>& uri, Args... args);

    P<IMutex> m_lock;
    P<TCleaningSimpleArray<P<IStreamFactory>>> m_factories;
};

} // namespace tovu
