/*
 * Gives a caller a disk file as an output stream by passing its operations to an inner
 * CDiskIOStream opened with write access alone. Unlike the input stream, it lets the caller pick
 * the disposition.
 */
#include "framework/platform/posix/CDiskOutStream.h"

#include "framework/platform/IStreamFactory.h"

namespace tovu::posix {

P<CDiskOutStream> CDiskOutStream::create(const P<IURI>& uri, int shareMode, int disposition)
{
    return adopt(new CDiskOutStream(uri, shareMode, disposition));
}

// The disposition is passed on as given; an unknown value is refused by the inner stream before
// the file is touched.
CDiskOutStream::CDiskOutStream(const P<IURI>& uri, int shareMode, int disposition)
    : m_stream(uri, shareMode, disposition, CDiskIOStream::kWrite)
{}

CDiskOutStream::~CDiskOutStream() = default;

int64_t CDiskOutStream::getPosition()
{
    return m_stream.getPosition();
}

int64_t CDiskOutStream::getSize()
{
    return m_stream.getSize();
}

bool CDiskOutStream::isClosed()
{
    return m_stream.isClosed();
}

void CDiskOutStream::close()
{
    m_stream.close();
}

P<IURI> CDiskOutStream::getURI()
{
    return m_stream.getURI();
}

void CDiskOutStream::write(const void* buffer, int32_t count)
{
    m_stream.write(buffer, count);
}

// May take fewer bytes than asked, so use the result: if 100 bytes are offered and 60 are taken,
// go on from buffer + 60 with 40.
int32_t CDiskOutStream::writeSome(const void* buffer, int32_t count)
{
    return m_stream.writeSome(buffer, count);
}

void CDiskOutStream::flush()
{
    m_stream.flush();
}

P<IStreamMarker> CDiskOutStream::createMarker()
{
    return m_stream.createMarker();
}

void CDiskOutStream::resetToMarker(IStreamMarker* marker)
{
    m_stream.resetToMarker(marker);
}

void CDiskOutStream::seek(int64_t position)
{
    m_stream.seek(position);
}

void CDiskOutStream::seekFromEnd(int64_t offset)
{
    m_stream.seekFromEnd(offset);
}

void CDiskOutStream::seekRelative(int64_t offset)
{
    m_stream.seekRelative(offset);
}

} // namespace tovu::posix
