// A read-write stream over a file descriptor, with the share modes of the stream factories.
#pragma once

#include "framework/platform/IIOStream.h"
#include "framework/platform/IInStream.h"
#include "framework/platform/IOutStream.h"
#include "framework/platform/ISeekableIOStream.h"
#include "framework/platform/ISeekableInStream.h"
#include "framework/platform/ISeekableOutStream.h"
#include "framework/platform/ISeekableStream.h"
#include "framework/platform/IStreamMarker.h"
#include "framework/platform/IURI.h"

#include "framework/core/CObject.h"
#include "framework/core/IMutex.h"
#include "framework/core/P.h"

#include <atomic>
#include <cstdint>

namespace tovu::posix {

/// Opens the file of a "file" URI or a URI without scheme. No buffering: read and write
/// repeat their system call until done, readSome and writeSome make one, seeks make one.
/// Every operation that touches the file holds the stream's re-entrant lock, so a stream may
/// be shared between threads. Share modes hold between every stream of this kind, in this
/// process and in others, on file systems that keep open-file-description locks: an open
/// whose access another open does not share, or that does not share an access another open
/// has, fails without changing the file.
class CDiskIOStream : public CObject,
                      public ISeekableIOStream,
                      public ISeekableInStream,
                      public ISeekableOutStream,
                      public ISeekableStream
{
public:
    /// Access flags.
    enum Access { kRead = 1, kWrite = 2 };

    class IMarker : public virtual IStreamMarker
    {
    public:
        virtual int64_t getPosition() = 0;
    };

    class CMarker : public CObject, public IMarker
    {
    public:
        static P<CMarker> create(int64_t position);

        void discard() override;
        int64_t getPosition() override;

    private:
        explicit CMarker(int64_t position) : m_position(position) {}

        int64_t m_position;
    };

    /// `shareMode`, `disposition` as IStreamFactory's; `access` as Access (without the write
    /// bit the file is opened for reading). Raises CFileNotFoundError for a URI of another
    /// scheme, without path or naming a missing file; CInvalidArgError for another
    /// disposition, before the file is touched; CError for a share-mode conflict; CPosixError
    /// naming the file, with the system's text and errno, for other failures (of every
    /// operation).
    static P<CDiskIOStream> create(const P<IURI>& uri, int shareMode, int disposition, int access);

    /// For the streams that embed one by value; counted instances come from create.
    CDiskIOStream(const P<IURI>& uri, int shareMode, int disposition, int access);
    ~CDiskIOStream() override;
    CDiskIOStream(const CDiskIOStream&) = delete;
    CDiskIOStream& operator=(const CDiskIOStream&) = delete;

    int64_t getPosition() override;
    int64_t getSize() override;
    /// Takes no lock.
    bool isClosed() override;
    void close() override;
    /// The copy made at opening.
    P<IURI> getURI() override;

    void readFully(void* buffer, int32_t count) override;
    int32_t read(void* buffer, int32_t count) override;
    int32_t readSome(void* buffer, int32_t count) override;
    /// May move past the end of the file.
    void skipFully(int32_t count) override;
    /// A position past the end moves back to the end, giving a negative amount.
    int32_t skip(int32_t count) override;
    int32_t skipSome(int32_t count) override;
    bool isEndOfStream() override;

    void write(const void* buffer, int32_t count) override;
    int32_t writeSome(const void* buffer, int32_t count) override;
    void flush() override;

    P<IStreamMarker> createMarker() override;
    /// Accepts the marker of any disk stream; another kind raises CCastError.
    void resetToMarker(IStreamMarker* marker) override;

    void seek(int64_t position) override;
    void seekFromEnd(int64_t offset) override;
    void seekRelative(int64_t offset) override;

private:
    void checkOpen() const;
    void checkReadable() const;
    int64_t seekTo(int64_t offset, int whence);

    std::atomic<int> m_fd = -1;
    int m_access = 0;
    P<IMutex> m_lock;
    P<IURI> m_uri;
};

} // namespace tovu::posix
