/*
 * Chooses the disk stream class for a request and opens it, provided that the URI is one that disk
 * streams can serve. The try operations share one path: accepts is asked first, a refusal gives
 * null, and otherwise the create function of the chosen class opens the file at once. The factory
 * keeps no state of its own between calls.
 */
#include "framework/platform/posix/CDiskStreamFactory.h"

#include "framework/platform/posix/CDiskIOStream.h"
#include "framework/platform/posix/CDiskInStream.h"
#include "framework/platform/posix/CDiskOutStream.h"

namespace tovu::posix {

namespace {

// The access values are separate bits, 1 and 2, so together they make 3, which asks for both
// directions.
constexpr int kReadWrite = CDiskIOStream::kRead | CDiskIOStream::kWrite;

} // namespace

P<CDiskStreamFactory> CDiskStreamFactory::create()
{
    return adopt(new CDiskStreamFactory());
}

bool CDiskStreamFactory::accepts(const IURI* uri)
{
    // The order matters: a null URI stops at the first test and is refused, and the scheme is
    // compared only if there is one. A URI with the scheme "http" passes hasScheme but fails
    // isScheme, giving false.
    return uri && (!uri->hasScheme() || uri->isScheme(latin1Literal("file")));
}

P<IInStream> CDiskStreamFactory::tryOpenInStream(const P<IURI>& uri, int shareMode)
{
    // Asked before opening because CDiskIOStream raises CFileNotFoundError for a foreign scheme.
    // With null instead, a caller can tell a URI that is not for this factory from a file that
    // could not be opened.
    if (!accepts(uri.get()))
        return nullptr;
    return CDiskInStream::create(uri, shareMode);
}

P<IResetableInStream> CDiskStreamFactory::tryOpenResetableInStream(const P<IURI>& uri,
                                                                   int shareMode)
{
    if (!accepts(uri.get()))
        return nullptr;
    // The same class serves the plain, resetable and seekable requests; only the interface through
    // which the caller sees it differs.
    return CDiskInStream::create(uri, shareMode);
}

P<ISeekableInStream> CDiskStreamFactory::tryOpenSeekableInStream(const P<IURI>& uri, int shareMode)
{
    if (!accepts(uri.get()))
        return nullptr;
    return CDiskInStream::create(uri, shareMode);
}

P<IOutStream> CDiskStreamFactory::tryOpenOutStream(const P<IURI>& uri, int shareMode,
                                                   int disposition)
{
    if (!accepts(uri.get()))
        return nullptr;
    return CDiskOutStream::create(uri, shareMode, disposition);
}

P<IResetableOutStream> CDiskStreamFactory::tryOpenResetableOutStream(const P<IURI>& uri,
                                                                     int shareMode, int disposition)
{
    if (!accepts(uri.get()))
        return nullptr;
    return CDiskOutStream::create(uri, shareMode, disposition);
}

P<ISeekableOutStream> CDiskStreamFactory::tryOpenSeekableOutStream(const P<IURI>& uri,
                                                                   int shareMode, int disposition)
{
    if (!accepts(uri.get()))
        return nullptr;
    return CDiskOutStream::create(uri, shareMode, disposition);
}

P<IIOStream> CDiskStreamFactory::tryOpenIOStream(const P<IURI>& uri, int shareMode, int disposition)
{
    if (!accepts(uri.get()))
        return nullptr;
    // No wrapper is needed, as CDiskIOStream has both directions itself. They share one descriptor
    // and so one position: a write after reading 10 bytes from the start begins at byte 10.
    return CDiskIOStream::create(uri, shareMode, disposition, kReadWrite);
}

P<IResetableIOStream> CDiskStreamFactory::tryOpenResetableIOStream(const P<IURI>& uri,
                                                                   int shareMode, int disposition)
{
    if (!accepts(uri.get()))
        return nullptr;
    return CDiskIOStream::create(uri, shareMode, disposition, kReadWrite);
}

P<ISeekableIOStream> CDiskStreamFactory::tryOpenSeekableIOStream(const P<IURI>& uri, int shareMode,
                                                                 int disposition)
{
    if (!accepts(uri.get()))
        return nullptr;
    return CDiskIOStream::create(uri, shareMode, disposition, kReadWrite);
}

} // namespace tovu::posix
