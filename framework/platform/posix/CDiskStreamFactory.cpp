#include "framework/platform/posix/CDiskStreamFactory.h"

#include "framework/platform/CURIErrors.h"
#include "framework/platform/posix/CDiskIOStream.h"
#include "framework/platform/posix/CDiskInStream.h"
#include "framework/platform/posix/CDiskOutStream.h"

namespace tovu::posix {

namespace {

constexpr int kReadWrite = CDiskIOStream::kRead | CDiskIOStream::kWrite;

template <class Stream>
P<Stream> openedOrThrow(P<Stream> stream, const P<IURI>& uri)
{
    if (!stream)
        throw CFileNotFoundError(uri.get());
    return stream;
}

} // namespace

P<CDiskStreamFactory> CDiskStreamFactory::create()
{
    return adopt(new CDiskStreamFactory());
}

bool CDiskStreamFactory::accepts(const IURI* uri)
{
    return uri && (!uri->hasScheme() || uri->isScheme(latin1Literal("file")));
}

P<IInStream> CDiskStreamFactory::tryOpenInStream(const P<IURI>& uri, int shareMode)
{
    if (!accepts(uri.get()))
        return nullptr;
    return CDiskInStream::create(uri, shareMode);
}

P<IInStream> CDiskStreamFactory::openInStream(const P<IURI>& uri, int shareMode)
{
    return openedOrThrow(tryOpenInStream(uri, shareMode), uri);
}

P<IResetableInStream> CDiskStreamFactory::tryOpenResetableInStream(const P<IURI>& uri, int shareMode)
{
    if (!accepts(uri.get()))
        return nullptr;
    return CDiskInStream::create(uri, shareMode);
}

P<IResetableInStream> CDiskStreamFactory::openResetableInStream(const P<IURI>& uri, int shareMode)
{
    return openedOrThrow(tryOpenResetableInStream(uri, shareMode), uri);
}

P<ISeekableInStream> CDiskStreamFactory::tryOpenSeekableInStream(const P<IURI>& uri, int shareMode)
{
    if (!accepts(uri.get()))
        return nullptr;
    return CDiskInStream::create(uri, shareMode);
}

P<ISeekableInStream> CDiskStreamFactory::openSeekableInStream(const P<IURI>& uri, int shareMode)
{
    return openedOrThrow(tryOpenSeekableInStream(uri, shareMode), uri);
}

P<IOutStream> CDiskStreamFactory::tryOpenOutStream(const P<IURI>& uri, int shareMode, int disposition)
{
    if (!accepts(uri.get()))
        return nullptr;
    return CDiskOutStream::create(uri, shareMode, disposition);
}

P<IOutStream> CDiskStreamFactory::openOutStream(const P<IURI>& uri, int shareMode, int disposition)
{
    return openedOrThrow(tryOpenOutStream(uri, shareMode, disposition), uri);
}

P<IResetableOutStream> CDiskStreamFactory::tryOpenResetableOutStream(const P<IURI>& uri, int shareMode,
                                                                     int disposition)
{
    if (!accepts(uri.get()))
        return nullptr;
    return CDiskOutStream::create(uri, shareMode, disposition);
}

P<IResetableOutStream> CDiskStreamFactory::openResetableOutStream(const P<IURI>& uri, int shareMode,
                                                                  int disposition)
{
    return openedOrThrow(tryOpenResetableOutStream(uri, shareMode, disposition), uri);
}

P<ISeekableOutStream> CDiskStreamFactory::tryOpenSeekableOutStream(const P<IURI>& uri, int shareMode,
                                                                   int disposition)
{
    if (!accepts(uri.get()))
        return nullptr;
    return CDiskOutStream::create(uri, shareMode, disposition);
}

P<ISeekableOutStream> CDiskStreamFactory::openSeekableOutStream(const P<IURI>& uri, int shareMode,
                                                                int disposition)
{
    return openedOrThrow(tryOpenSeekableOutStream(uri, shareMode, disposition), uri);
}

P<IIOStream> CDiskStreamFactory::tryOpenIOStream(const P<IURI>& uri, int shareMode, int disposition)
{
    if (!accepts(uri.get()))
        return nullptr;
    return CDiskIOStream::create(uri, shareMode, disposition, kReadWrite);
}

P<IIOStream> CDiskStreamFactory::openIOStream(const P<IURI>& uri, int shareMode, int disposition)
{
    return openedOrThrow(tryOpenIOStream(uri, shareMode, disposition), uri);
}

P<IResetableIOStream> CDiskStreamFactory::tryOpenResetableIOStream(const P<IURI>& uri, int shareMode,
                                                                   int disposition)
{
    if (!accepts(uri.get()))
        return nullptr;
    return CDiskIOStream::create(uri, shareMode, disposition, kReadWrite);
}

P<IResetableIOStream> CDiskStreamFactory::openResetableIOStream(const P<IURI>& uri, int shareMode,
                                                                int disposition)
{
    return openedOrThrow(tryOpenResetableIOStream(uri, shareMode, disposition), uri);
}

P<ISeekableIOStream> CDiskStreamFactory::tryOpenSeekableIOStream(const P<IURI>& uri, int shareMode,
                                                                 int disposition)
{
    if (!accepts(uri.get()))
        return nullptr;
    return CDiskIOStream::create(uri, shareMode, disposition, kReadWrite);
}

P<ISeekableIOStream> CDiskStreamFactory::openSeekableIOStream(const P<IURI>& uri, int shareMode,
                                                              int disposition)
{
    return openedOrThrow(tryOpenSeekableIOStream(uri, shareMode, disposition), uri);
}

} // namespace tovu::posix
