// A read-only disk stream: opens an existing file for reading.
#pragma once

#include "framework/platform/ISeekableInStream.h"
#include "framework/platform/ISeekableStream.h"
#include "framework/platform/IStreamMarker.h"
#include "framework/platform/IURI.h"
#include "framework/platform/posix/CDiskIOStream.h"

#include "framework/core/CObject.h"
#include "framework/core/P.h"

#include <cstdint>

namespace tovu::posix {

/// Every operation is that of the CDiskIOStream it holds.
class CDiskInStream : public CObject, public ISeekableInStream, public ISeekableStream
{
public:
    /// Raises as CDiskIOStream does.
    static P<CDiskInStream> create(const P<IURI>& uri, int shareMode);

    int64_t getPosition() override;
    int64_t getSize() override;
    bool isClosed() override;
    void close() override;
    P<IURI> getURI() override;
    void readFully(void* buffer, int32_t count) override;
    int32_t read(void* buffer, int32_t count) override;
    int32_t readSome(void* buffer, int32_t count) override;
    void skipFully(int32_t count) override;
    int32_t skip(int32_t count) override;
    int32_t skipSome(int32_t count) override;
    bool isEndOfStream() override;
    P<IStreamMarker> createMarker() override;
    void resetToMarker(IStreamMarker* marker) override;
    void seek(int64_t position) override;
    void seekFromEnd(int64_t offset) override;
    void seekRelative(int64_t offset) override;

private:
    // Private, so that outside code has to go through create and receives the stream in a P from
    // the start.
    CDiskInStream(const P<IURI>& uri, int shareMode);
    // Private, so that outside code can neither place an instance on the stack nor delete one
    // through this type; its life ends through the CObject base.
    ~CDiskInStream() override;

    // Held by value, so it is opened and destroyed together with this object. It is not a counted
    // instance of its own: a P to it must not be handed out, since that could outlive the wrapper.
    CDiskIOStream m_stream;
};

} // namespace tovu::posix
