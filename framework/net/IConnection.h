// An open, bidirectional byte channel to a peer.
#pragma once

#include "framework/net/INetAddress.h"

#include "framework/platform/IInStream.h"
#include "framework/platform/IOutStream.h"

#include "framework/core/IBase.h"
#include "framework/core/P.h"

namespace tovu::net {

class IConnection : public virtual IBase
{
public:
    /// True until both streams are closed and the channel let go.
    virtual bool isOpen() = 0;
    /// Null once the input stream was closed.
    virtual P<IInStream> getInStream() = 0;
    /// Null once the output stream was closed.
    virtual P<IOutStream> getOutStream() = 0;
    /// Null when it could not be read.
    virtual P<INetAddress> getLocalAddress() = 0;
    /// Null when it could not be read.
    virtual P<INetAddress> getRemoteAddress() = 0;
    /// Closes the input stream, then the output stream. Closing again does nothing.
    virtual void close() = 0;
};

} // namespace tovu::net
