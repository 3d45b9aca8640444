/*
 * Turns a method, a target and header fields into the bytes of a request head and sends them,
 * followed by the body, as far as the stream takes them. The head is built once and kept, and a
 * counter remembers how much of it has gone out, so a partial send resumes where it stopped. The
 * state moves from Initial through HeadBuilt to HeadSent, and body bytes pass only in the last
 * state.
 */
#include "framework/net/CHTTPRequest.h"

#include "framework/core/CErrors.h"
#include "framework/core/IConstEnum.h"
#include "framework/core/IString.h"

#include <string>

namespace tovu::net {

namespace {

/// Each CR, LF or CR LF becomes CR LF and a space, so that a value cannot end the field.
String foldLineBreaks(const String& value)
{
    std::u16string folded;
    P<IString> wide = toWCharString(value);
    const auto* units = reinterpret_cast<const char16_t*>(wide->getData());
    const int length = wide->getByteLength() / int(sizeof(char16_t));
    for (int i = 0; i < length; ++i) {
        if (units[i] == u'\r' || units[i] == u'\n') {
            // A CR LF pair counts as one break, so it gives a single fold and not two.
            if (units[i] == u'\r' && i + 1 < length && units[i + 1] == u'\n')
                ++i;
            folded += u"\r\n ";
        } else {
            folded += units[i];
        }
    }
    return wideStringN(folded.data(), int(folded.size()));
}

} // namespace

P<CHTTPRequest> CHTTPRequest::create(const String& method, const IURI* target,
                                     const P<IOutStream>& outStream)
{
    return adopt(new CHTTPRequest(method, target, outStream));
}

CHTTPRequest::CHTTPRequest(const String& method, const IURI* target, const P<IOutStream>& outStream)
    : m_method(method),
      m_target(adopt(new CURI())),
      m_outStream(outStream),
      m_version(latin1Literal("HTTP/1.1")),
      m_headers(CValueList::create(false))
{
    if (target)
        m_target->assign(target);
}

void CHTTPRequest::setMethod(const String& method)
{
    m_method = method;
    discardHead();
}

void CHTTPRequest::setOutStream(const P<IOutStream>& outStream)
{
    m_outStream = outStream;
    discardHead();
}

void CHTTPRequest::setURI(const IURI* target)
{
    m_target->assign(target);
}

P<IValueList> CHTTPRequest::getHeaders() const
{
    return m_headers;
}

// Takes the request back to its start, with the body counter at 0 too; the fields and the target
// stay.
void CHTTPRequest::discardHead()
{
    m_head.clear();
    m_head.shrink_to_fit();
    m_headSent = 0;
    m_bodySent = 0;
    m_state = State::Initial;
}

void CHTTPRequest::buildHead()
{
    String text = m_method + " " + m_target->toString() + " " + m_version + "\r\n";
    P<IConstEnum> names = m_headers->enumNames();
    while (names->hasMoreElements()) {
        PC<IString> name = nextElementAs<IString>(*names);
        String fieldName(name.get());
        String value = m_headers->getString(fieldName, nullString());
        // A null result means that the field holds no string, so it is left out.
        if (value.isNull())
            continue;
        text = text + fieldName + ": " + foldLineBreaks(value) + "\r\n";
    }
    text += "\r\n";
    P<IString> bytes = toLatin1String(text);
    const unsigned char* data = bytes->getData();
    m_head.assign(data, data + bytes->getByteLength());
    m_headSent = 0;
    m_state = State::HeadBuilt;
}

const std::vector<unsigned char>& CHTTPRequest::getHead()
{
    if (m_state == State::Initial)
        buildHead();
    // The reference is to the member itself, so setMethod and setOutStream empty what the caller
    // sees.
    return m_head;
}

bool CHTTPRequest::sendHeader()
{
    if (m_state == State::Initial)
        buildHead();
    if (m_state == State::HeadBuilt) {
        if (!m_outStream)
            throw CInvalidObjectStateError(this, latin1Literal("no output stream is set"));
        const int32_t left = int32_t(m_head.size()) - m_headSent;
        // If the stream takes 100 of 300 bytes, m_headSent becomes 100, the call returns false and
        // the next one offers the remaining 200.
        m_headSent += m_outStream->writeSome(m_head.data() + m_headSent, left);
        if (m_headSent >= int32_t(m_head.size()))
            m_state = State::HeadSent;
    }
    return m_state == State::HeadSent;
}

int32_t CHTTPRequest::write(const void* data, int32_t count)
{
    if (m_state != State::HeadSent && !sendHeader())
        return 0;
    if (count <= 0)
        return 0;
    // The stream is not null here: HeadSent is reached only with a stream set, and setOutStream
    // resets the state.
    const int32_t sent = m_outStream->writeSome(data, count);
    m_bodySent += uint64_t(sent);
    return sent;
}

} // namespace tovu::net
