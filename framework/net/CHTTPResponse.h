// Reads one HTTP/1.1 response (head, then body) from an input stream, polled step by step.
#pragma once

#include "framework/platform/IInStream.h"

#include "framework/core/CObject.h"
#include "framework/core/CValueList.h"
#include "framework/core/IValueList.h"
#include "framework/core/P.h"
#include "framework/core/String.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace tovu::net {

/// Every call reads what the stream has at once. The body is chunked when the
/// Transfer-Encoding is "chunked"; otherwise it ends after Content-Length bytes when that
/// field is given, else when the peer closes. Any status code is accepted.
///
/// Errors: a malformed head or chunk-size line, or a head above kMaxHeadSize bytes, raise
/// CParseError (the IllegalResponse text); a status without digits "Error parsing integer.";
/// input that ends inside the head, inside a chunked body or before Content-Length bytes
/// raises CEndOfStreamError. Stream errors pass unchanged.
class CHTTPResponse : public CObject
{
public:
    static constexpr int32_t kMaxHeadSize = 64 * 1024;

    static P<CHTTPResponse> create(const P<IInStream>& inStream);

    /// True once the head is complete.
    bool readHeader();
    /// Body bytes delivered by this call (0 before the head is complete, after the body's end
    /// and when nothing is waiting).
    int32_t read(void* buffer, int32_t count);

    int getStatusCode() const { return m_statusCode; }
    /// The reason phrase as sent (not trimmed); empty when the status line has none.
    String getStatusMessage() const { return m_reason; }
    String getVersion() const { return m_version; }
    /// Case-insensitive; repeated fields joined with ",", continuation lines with CR LF.
    P<IValueList> getHeaders() const;
    bool isBodyComplete() const { return m_bodyComplete; }

private:
    enum class SizeLine { Incomplete, Read };

    explicit CHTTPResponse(const P<IInStream>& inStream);

    /// Looks for the end of the head in the bytes not yet searched; parses the head when found.
    void findHead();
    void parseHead(int32_t headLength);
    void parseStatusLine(std::string_view line);
    /// The lines after the status line, up to the empty line that ends the head.
    void parseFields(std::string_view block);
    /// Reads the line that precedes a chunk's data; sets m_chunkRemaining.
    SizeLine readChunkSizeLine();
    /// Body bytes from the buffer, else from the stream.
    int32_t take(unsigned char* buffer, int32_t want);
    [[noreturn]] void raiseEndOfStream() const;

    P<IInStream> m_inStream;
    bool m_headComplete = false;
    /// The received bytes; `m_filled` of them are used.
    std::vector<unsigned char> m_buffer;
    int32_t m_filled = 0;
    /// Where the search for the end of the head resumes.
    int32_t m_searchFrom = 0;
    /// Bytes at the end of the used part that follow the head and were not yet consumed.
    int32_t m_available = 0;
    bool m_bodyComplete = false;
    bool m_chunked = false;
    bool m_firstChunk = true;
    int32_t m_chunkRemaining = 0;
    /// Body bytes still to come by Content-Length; -1 without that field.
    int64_t m_lengthRemaining = -1;
    String m_version;
    int m_statusCode = 0;
    String m_reason;
    P<CValueList> m_headers;
};

} // namespace tovu::net
