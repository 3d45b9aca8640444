/*
 * Parses a response that arrives in pieces, taking what the stream has at each call. The head is
 * gathered in m_buffer until its empty line is found, then split into status line and fields,
 * which decide how the end of the body is recognised. Bytes received beyond the head stay at the
 * end of the buffer, and the body is served from there before the stream is asked directly.
 * Chunked bodies come back to the buffer for each size line. Progress lives in the members, so a
 * caller repeats read until the body is complete.
 */
#include "framework/net/CHTTPResponse.h"

#include "framework/platform/CURIErrors.h"

#include "framework/core/CErrors.h"
#include "framework/core/Localize.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace tovu::net {

namespace {

constexpr int32_t kBufferStep = 1024;
/// Longest chunk-size line (size digits and extension) before its CR LF.
constexpr int32_t kMaxSizeLine = 7;
/// What one read for a chunk-size line asks for: the previous chunk's CR LF, the line, its CR LF.
constexpr int32_t kSizeLineWindow = 12;
constexpr int kStatusDigits = 3;
/// Longest Content-Length value taken (over 10^18 bytes is no real body).
constexpr size_t kMaxLengthDigits = 18;

[[noreturn]] void raiseIllegalResponse()
{
    throw CParseError(localize(latin1Literal("tovu.net.CHTTPResponse.IllegalResponse"),
                               latin1Literal("The response received from the HTTP server does not "
                                             "have the expected format.")));
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

int hexValue(unsigned char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::string_view trimBlanks(std::string_view text)
{
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

/// Never the null string: an empty field value is a value.
String latin1(std::string_view text)
{
    return text.empty() ? emptyString() : latin1StringN(text.data(), int(text.size()));
}

} // namespace

P<CHTTPResponse> CHTTPResponse::create(const P<IInStream>& inStream)
{
    return adopt(new CHTTPResponse(inStream));
}

CHTTPResponse::CHTTPResponse(const P<IInStream>& inStream)
    : m_inStream(inStream),
      m_buffer(kBufferStep),
      m_version(emptyString()),
      m_reason(emptyString()),
      m_headers(CValueList::create(false))
{}

P<IValueList> CHTTPResponse::getHeaders() const
{
    return m_headers;
}

void CHTTPResponse::raiseEndOfStream() const
{
    P<IURI> uri = m_inStream->getURI();
    throw CEndOfStreamError(uri.get());
}

bool CHTTPResponse::readHeader()
{
    if (m_headComplete)
        return true;
    if (m_filled == int32_t(m_buffer.size()))
        m_buffer.resize(std::min<size_t>(m_buffer.size() + kBufferStep, kMaxHeadSize));
    m_filled +=
        m_inStream->readSome(m_buffer.data() + m_filled, int32_t(m_buffer.size()) - m_filled);
    // Searched before the two tests below, because the read that completes the head may also reach
    // the size limit or the end of the stream.
    findHead();
    if (!m_headComplete) {
        if (m_filled >= kMaxHeadSize)
            raiseIllegalResponse();
        if (m_inStream->isEndOfStream())
            raiseEndOfStream();
    }
    return m_headComplete;
}

void CHTTPResponse::findHead()
{
    static constexpr std::string_view kEnd = "\r\n\r\n";
    std::string_view received(reinterpret_cast<const char*>(m_buffer.data()), size_t(m_filled));
    // After 1024 bytes searched in vain the next search starts at 1021, so an end mark at 1022 to
    // 1025 is still found whole.
    const size_t end = received.find(kEnd, size_t(m_searchFrom));
    if (end == std::string_view::npos) {
        // The end may straddle the next read: resume just before the last three bytes.
        m_searchFrom = std::max(0, m_filled - int32_t(kEnd.size() - 1));
        return;
    }
    parseHead(int32_t(end + kEnd.size()));
}

void CHTTPResponse::parseHead(int32_t headLength)
{
    std::string_view head(reinterpret_cast<const char*>(m_buffer.data()), size_t(headLength));
    const size_t lineEnd = head.find("\r\n");
    // A head refused earlier is parsed again from scratch on the next call.
    m_headers->clear();
    parseStatusLine(head.substr(0, lineEnd));
    parseFields(head.substr(lineEnd + 2));

    // Chunked framing wins: Content-Length is then not looked at and m_lengthRemaining stays -1.
    m_chunked = m_headers->getString(latin1Literal("transfer-encoding"), latin1Literal("identity"))
                    ->equalsNoCase("chunked", 0);
    m_lengthRemaining = -1;
    if (!m_chunked) {
        String length = m_headers->getString(latin1Literal("content-length"), nullString());
        if (!length.isNull()) {
            P<IString> bytes = toLatin1String(length);
            std::string_view digits = trimBlanks(std::string_view(
                reinterpret_cast<const char*>(bytes->getData()), size_t(bytes->getByteLength())));
            // Repeated fields were joined with a comma, so "5,5" is refused here, as are signs and
            // empty values. At most 18 digits keep the number computed below within int64_t.
            if (digits.empty() || digits.size() > kMaxLengthDigits
                || !std::all_of(digits.begin(), digits.end(), isDigit))
                raiseIllegalResponse();
            m_lengthRemaining = 0;
            for (char digit : digits)
                m_lengthRemaining = m_lengthRemaining * 10 + (digit - '0');
        }
    }
    // With 1024 bytes received and a head of 200, the last 824 belong to the body and are handed
    // out first.
    m_available = m_filled - headLength;
    m_headComplete = true;
    // An empty body is complete at once, so read returns 0 without waiting for the peer to close.
    if (m_lengthRemaining == 0)
        m_bodyComplete = true;
}

void CHTTPResponse::parseStatusLine(std::string_view text)
{
    const size_t space = text.find(' ');
    if (space == std::string_view::npos)
        raiseIllegalResponse();
    size_t at = space + 1;
    size_t digits = 0;
    int code = 0;
    // Reads up to four digits, so that "2000" counts four and is refused rather than taken as 200.
    while (at + digits < text.size() && isDigit(text[at + digits])
           && digits <= size_t(kStatusDigits)) {
        code = code * 10 + (text[at + digits] - '0');
        ++digits;
    }
    if (digits == 0)
        throw CParseError(latin1Literal("Error parsing integer."));
    if (digits != size_t(kStatusDigits))
        raiseIllegalResponse();
    at += digits;
    String reason = emptyString();
    // "HTTP/1.1 204" may end right after the code and has an empty reason; otherwise a space must
    // follow.
    if (at < text.size()) {
        if (text[at] != ' ')
            raiseIllegalResponse();
        reason = latin1(text.substr(at + 1));
    }
    m_version = latin1(text.substr(0, space));
    m_statusCode = code;
    m_reason = reason;
}

void CHTTPResponse::parseFields(std::string_view rest)
{
    String previousName;
    bool hasPrevious = false;
    while (true) {
        const size_t lineEnd = rest.find("\r\n");
        std::string_view line = rest.substr(0, lineEnd);
        if (!line.empty() && (line[0] == ' ' || line[0] == '\t')) {
            // A continuation of the previous field; ignored before the first one.
            if (hasPrevious) {
                String value = m_headers->getString(previousName, emptyString());
                // A field "X: a" followed by the line " b" ends up as "a", CR LF, "b"; the leading
                // blank is lost.
                m_headers->setString(previousName, value + "\r\n" + latin1(trimBlanks(line)));
            }
        } else if (const size_t colon = line.find(':'); colon != std::string_view::npos) {
            String name = latin1(trimBlanks(line.substr(0, colon)));
            String value = latin1(trimBlanks(line.substr(colon + 1)));
            String old = m_headers->getString(name, nullString());
            m_headers->setString(name, old.isNull() ? value : old + "," + value);
            previousName = name;
            hasPrevious = true;
        }
        if (lineEnd == std::string_view::npos)
            break;
        rest.remove_prefix(lineEnd + 2);
    }
}

// With "5", CR LF, "hello", CR LF, "0", CR LF all received and a count of 10, the loop reads size
// 5, takes five bytes, reads size 0, marks the body complete and returns 5.
int32_t CHTTPResponse::read(void* buffer, int32_t count)
{
    if (!readHeader() || count <= 0 || m_bodyComplete)
        return 0;
    auto* out = static_cast<unsigned char*>(buffer);
    int32_t total = 0;
    while (true) {
        if (m_chunked && m_chunkRemaining == 0) {
            if (readChunkSizeLine() == SizeLine::Incomplete) {
                if (m_inStream->isEndOfStream())
                    raiseEndOfStream();
                return total;
            }
            if (m_chunkRemaining == 0) {
                m_bodyComplete = true;
                return total;
            }
        }
        // Tested after the size line, so a call that fills the caller's buffer can still see the
        // final chunk and complete the body.
        if (count == 0)
            return total;
        int32_t want = count;
        if (m_chunked)
            want = std::min(want, m_chunkRemaining);
        if (m_lengthRemaining >= 0)
            want = int32_t(std::min<int64_t>(want, m_lengthRemaining));
        // Noted before take, which may empty the buffer.
        const bool fromBuffer = m_available > 0;
        const int32_t got = take(out, want);
        out += got;
        count -= got;
        total += got;
        if (m_chunked)
            m_chunkRemaining -= got;
        if (m_lengthRemaining >= 0) {
            m_lengthRemaining -= got;
            if (m_lengthRemaining == 0) {
                m_bodyComplete = true;
                return total;
            }
        }
        // Bytes from the buffer leave the stream untried: go on and ask it.
        if (!fromBuffer && got < want) {
            // A short read from the stream means that nothing more is waiting. At the end of the
            // stream this is an error while a chunk or counted bytes are missing; without either
            // framing, the close is what ends the body.
            if (m_inStream->isEndOfStream()) {
                if (m_chunked || m_lengthRemaining > 0)
                    raiseEndOfStream();
                m_bodyComplete = true;
            }
            return total;
        }
    }
}

// Serves from one source per call, never both, which lets read tell whether the stream has been
// tried. The first unread buffer byte sits at m_filled minus m_available.
int32_t CHTTPResponse::take(unsigned char* buffer, int32_t want)
{
    if (m_available > 0) {
        const int32_t n = std::min(m_available, want);
        std::memcpy(buffer, m_buffer.data() + (m_filled - m_available), size_t(n));
        m_available -= n;
        return n;
    }
    return m_inStream->readSome(buffer, want);
}

// Consumes nothing until a whole line has been accepted: an Incomplete result keeps the bytes, and
// the next call scans them again with what has arrived since.
CHTTPResponse::SizeLine CHTTPResponse::readChunkSizeLine()
{
    // The unread rest, at most 11 bytes, moves to the front to make room for the window; memmove
    // is needed as the ranges may overlap. Chunk data read along with the line stays counted in
    // m_available for take.
    if (m_available < kSizeLineWindow) {
        std::memmove(m_buffer.data(), m_buffer.data() + (m_filled - m_available),
                     size_t(m_available));
        m_filled = m_available;
        const int32_t got =
            m_inStream->readSome(m_buffer.data() + m_filled, kSizeLineWindow - m_available);
        m_filled += got;
        m_available += got;
    }
    const int32_t skip = m_firstChunk ? 0 : 2;
    const unsigned char* bytes = m_buffer.data() + (m_filled - m_available);
    // The CR LF that ends the previous chunk's data.
    if ((skip > 0 && m_available >= 1 && bytes[0] != '\r')
        || (skip > 1 && m_available >= 2 && bytes[1] != '\n'))
        raiseIllegalResponse();
    int32_t lineEnd = -1;
    for (int32_t i = skip; i + 1 < m_available; ++i) {
        if (bytes[i] == '\r' && bytes[i + 1] == '\n') {
            lineEnd = i;
            break;
        }
    }
    if (lineEnd < 0) {
        // Seven characters plus CR LF make 9; that many bytes without a line end cannot be a
        // permitted line.
        if (m_available - skip >= kMaxSizeLine + 2)
            raiseIllegalResponse();
        return SizeLine::Incomplete;
    }
    if (lineEnd - skip > kMaxSizeLine)
        raiseIllegalResponse();
    // "1a" gives 1 * 16 + 10 = 26. With at most seven digits the largest size is 268435455, which
    // fits int32_t.
    int32_t size = 0;
    int32_t at = skip;
    for (; at < lineEnd && hexValue(bytes[at]) >= 0; ++at)
        size = size * 16 + hexValue(bytes[at]);
    if (at == skip)
        raiseIllegalResponse();
    // Only a chunk extension may follow the digits, after optional blanks.
    while (at < lineEnd && (bytes[at] == ' ' || bytes[at] == '\t'))
        ++at;
    if (at < lineEnd && bytes[at] != ';')
        raiseIllegalResponse();
    m_available -= lineEnd + 2;
    m_chunkRemaining = size;
    m_firstChunk = false;
    return SizeLine::Read;
}

} // namespace tovu::net
