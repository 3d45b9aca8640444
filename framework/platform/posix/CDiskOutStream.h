// A write-only disk stream: opens, creates or cuts a file by its disposition.
#pragma once

#include "framework/platform/ISeekableOutStream.h"
#include "framework/platform/ISeekableStream.h"
#include "framework/platform/IStreamMarker.h"
#include "framework/platform/IURI.h"
#include "framework/platform/posix/CDiskIOStream.h"

#include "framework/core/CObject.h"
#include "framework/core/P.h"

#include <cstdint>

namespace tovu::posix {

/// Every operation is that of the CDiskIOStream it holds.
class CDiskOutStream : public CObject, public ISeekableOutStream, public ISeekableStream
{
public:
    /// Raises as CDiskIOStream does.
    static P<CDiskOutStream> create(const P<IURI>& uri, int shareMode, int disposition);

    int64_t getPosition() override;
    int64_t getSize() override;
    bool isClosed() override;
    void close() override;
    P<IURI> getURI() override;
    void write(const void* buffer, int32_t count) override;
    int32_t writeSome(const void* buffer, int32_t count) override;
    void flush() override;
    P<IStreamMarker> createMarker() override;
    void resetToMarker(IStreamMarker* marker) override;
    void seek(int64_t position) override;
    void seekFromEnd(int64_t offset) override;
    void seekRelative(int64_t offset) override;

private:
    CDiskOutStream(const P<IURI>& uri, int shareMode, int disposition);
    ~CDiskOutStream() override;

    CDiskIOStream m_stream;
};

} // namespace tovu::posix
