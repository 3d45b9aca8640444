/*
 * Gives a caller a disk file as an input stream by handing its operations to a CDiskIOStream held
 * by value, which does the opening, the locking and the system calls. The constructor settles the
 * two things a caller cannot choose here: the file must already exist, and read is the only access
 * asked for. Nothing is kept beside that member, so position, closed state and errors are those of
 * the inner stream.
 */
#include "framework/platform/posix/CDiskInStream.h"

#include "framework/platform/IStreamFactory.h"

namespace tovu::posix {

P<CDiskInStream> CDiskInStream::create(const P<IURI>& uri, int shareMode)
{
    // If the constructor throws because the file cannot be opened, the language frees the memory
    // of the new object and adopt is not reached, so a caller gets either an open stream or the
    // exception.
    return adopt(new CDiskInStream(uri, shareMode));
}

CDiskInStream::CDiskInStream(const P<IURI>& uri, int shareMode)
    : m_stream(uri, shareMode, IStreamFactory::kOpenExisting, CDiskIOStream::kRead)
{}

CDiskInStream::~CDiskInStream() = default;

int64_t CDiskInStream::getPosition()
{
    return m_stream.getPosition();
}

int64_t CDiskInStream::getSize()
{
    return m_stream.getSize();
}

bool CDiskInStream::isClosed()
{
    return m_stream.isClosed();
}

void CDiskInStream::close()
{
    m_stream.close();
}

P<IURI> CDiskInStream::getURI()
{
    return m_stream.getURI();
}

void CDiskInStream::readFully(void* buffer, int32_t count)
{
    m_stream.readFully(buffer, count);
}

int32_t CDiskInStream::read(void* buffer, int32_t count)
{
    return m_stream.read(buffer, count);
}

int32_t CDiskInStream::readSome(void* buffer, int32_t count)
{
    return m_stream.readSome(buffer, count);
}

void CDiskInStream::skipFully(int32_t count)
{
    m_stream.skipFully(count);
}

int32_t CDiskInStream::skip(int32_t count)
{
    return m_stream.skip(count);
}

int32_t CDiskInStream::skipSome(int32_t count)
{
    return m_stream.skipSome(count);
}

bool CDiskInStream::isEndOfStream()
{
    return m_stream.isEndOfStream();
}

P<IStreamMarker> CDiskInStream::createMarker()
{
    return m_stream.createMarker();
}

// CMarker stores a bare position and no link to its stream, so a marker taken at 100 in one disk
// stream moves another to its own byte 100.
void CDiskInStream::resetToMarker(IStreamMarker* marker)
{
    m_stream.resetToMarker(marker);
}

void CDiskInStream::seek(int64_t position)
{
    m_stream.seek(position);
}

void CDiskInStream::seekFromEnd(int64_t offset)
{
    m_stream.seekFromEnd(offset);
}

void CDiskInStream::seekRelative(int64_t offset)
{
    m_stream.seekRelative(offset);
}

} // namespace tovu::posix
