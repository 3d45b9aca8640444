// Writes one HTTP/1.1 request (head, then body) to an output stream, polled step by step.
#pragma once

#include "framework/platform/CURI.h"
#include "framework/platform/IOutStream.h"
#include "framework/platform/IURI.h"

#include "framework/core/CObject.h"
#include "framework/core/CValueList.h"
#include "framework/core/IValueList.h"
#include "framework/core/P.h"
#include "framework/core/String.h"

#include <cstdint>
#include <vector>

namespace tovu::net {

/// Every call does what the stream takes at once and reports how far it got; nothing is
/// added to the header fields the caller set. The head is built on the first sendHeader or
/// write: later changes of the fields or the target count only after setMethod or
/// setOutStream, which discard the built head.
class CHTTPRequest : public CObject
{
public:
    /// `target` is copied when given; the version is "HTTP/1.1".
    static P<CHTTPRequest> create(const String& method, const IURI* target,
                                  const P<IOutStream>& outStream);

    void setMethod(const String& method);
    void setOutStream(const P<IOutStream>& outStream);
    void setURI(const IURI* target);
    /// Case-insensitive names; only string values are sent, line breaks in them folded.
    P<IValueList> getHeaders() const;

    /// True once the whole head has been sent. Raises CInvalidObjectStateError without an
    /// output stream.
    bool sendHeader();
    /// Sends body bytes once the head is out: 0 while part of the head is unsent. Returns
    /// how many of `count` bytes were taken; the caller repeats with the rest.
    int32_t write(const void* data, int32_t count);

    /// The head as it is sent, built if needed (for inspection).
    const std::vector<unsigned char>& getHead();
    uint64_t getBodyBytesSent() const { return m_bodySent; }

private:
    enum class State { Initial, HeadBuilt, HeadSent };

    CHTTPRequest(const String& method, const IURI* target, const P<IOutStream>& outStream);

    void discardHead();
    void buildHead();

    String m_method;
    P<CURI> m_target;
    P<IOutStream> m_outStream;
    String m_version;
    P<CValueList> m_headers;
    std::vector<unsigned char> m_head;
    int32_t m_headSent = 0;
    State m_state = State::Initial;
    uint64_t m_bodySent = 0;
};

} // namespace tovu::net
