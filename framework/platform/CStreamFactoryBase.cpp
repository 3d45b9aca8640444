/*
 * Turns the null result of a try operation into an exception, so that callers of the open
 * operations need no check. Each open operation passes its arguments unchanged to the virtual try
 * operation of the same stream kind, which the subclass implements, and hands the result to one
 * shared helper. An error raised by the try operation itself passes through as it is.
 */
#include "framework/platform/CStreamFactoryBase.h"

#include "framework/platform/CURIErrors.h"

namespace tovu {

namespace {

// The stream type is deduced from the argument, so one body serves all nine open operations. The
// error carries the URI that was asked for.
template <class Stream>
P<Stream> openedOrThrow(P<Stream> stream, const P<IURI>& uri)
{
    if (!stream)
        throw CFileNotFoundError(uri.get());
    return stream;
}

} // namespace

// In CStreamManager this call reaches its own tryOpenInStream, so the registered factories are
// searched before the error can be raised.
P<IInStream> CStreamFactoryBase::openInStream(const P<IURI>& uri, int shareMode)
{
    return openedOrThrow(tryOpenInStream(uri, shareMode), uri);
}

P<IResetableInStream> CStreamFactoryBase::openResetableInStream(const P<IURI>& uri, int shareMode)
{
    return openedOrThrow(tryOpenResetableInStream(uri, shareMode), uri);
}

P<ISeekableInStream> CStreamFactoryBase::openSeekableInStream(const P<IURI>& uri, int shareMode)
{
    return openedOrThrow(tryOpenSeekableInStream(uri, shareMode), uri);
}

// The output and in-out variants also carry a disposition, which is handed on uninterpreted; its
// meaning is up to the subclass.
P<IOutStream> CStreamFactoryBase::openOutStream(const P<IURI>& uri, int shareMode, int disposition)
{
    return openedOrThrow(tryOpenOutStream(uri, shareMode, disposition), uri);
}

P<IResetableOutStream> CStreamFactoryBase::openResetableOutStream(const P<IURI>& uri, int shareMode,
                                                                  int disposition)
{
    return openedOrThrow(tryOpenResetableOutStream(uri, shareMode, disposition), uri);
}

P<ISeekableOutStream> CStreamFactoryBase::openSeekableOutStream(const P<IURI>& uri, int shareMode,
                                                                int disposition)
{
    return openedOrThrow(tryOpenSeekableOutStream(uri, shareMode, disposition), uri);
}

P<IIOStream> CStreamFactoryBase::openIOStream(const P<IURI>& uri, int shareMode, int disposition)
{
    return openedOrThrow(tryOpenIOStream(uri, shareMode, disposition), uri);
}

P<IResetableIOStream> CStreamFactoryBase::openResetableIOStream(const P<IURI>& uri, int shareMode,
                                                                int disposition)
{
    return openedOrThrow(tryOpenResetableIOStream(uri, shareMode, disposition), uri);
}

P<ISeekableIOStream> CStreamFactoryBase::openSeekableIOStream(const P<IURI>& uri, int shareMode,
                                                              int disposition)
{
    return openedOrThrow(tryOpenSeekableIOStream(uri, shareMode, disposition), uri);
}

} // namespace tovu
