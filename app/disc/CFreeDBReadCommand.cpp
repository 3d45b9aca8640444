/*
 * Requests one disc entry by category and disc id, and keeps either the parsed entry or an error
 * text. The constructor composes the request body from the match. evaluateReply then parses the
 * reply straight into the member entry, which getCDInfo hands out only while the kind is kRead. A
 * reply that is turned down is also logged, cut to a limited length.
 */
#include "app/disc/CFreeDBReadCommand.h"

#include "app/disc/CddbReply.h"

#include "framework/net/PercentEncoding.h"
#include "framework/platform/ILogManager.h"

#include <cstdio>
#include <string>

namespace freedb {

namespace {

/// How much of a rejected reply goes into the log.
constexpr size_t kLoggedReplyBytes = 2000;

} // namespace

tovu::P<CFreeDBReadCommand> CFreeDBReadCommand::create(const CFreeDBDiscDesc& match,
                                                       const tovu::String& clientName,
                                                       const tovu::String& clientVersion,
                                                       IFreeDBHandler* handler,
                                                       const tovu::IURI* server)
{
    return tovu::adopt(new CFreeDBReadCommand(match, clientName, clientVersion, handler, server));
}

CFreeDBReadCommand::CFreeDBReadCommand(const CFreeDBDiscDesc& match, const tovu::String& clientName,
                                       const tovu::String& clientVersion, IFreeDBHandler* handler,
                                       const tovu::IURI* server)
    : CFreeDBCommand(clientName, clientVersion, handler, server), m_errorText(tovu::emptyString())
{
    char id[16];
    // Padded to eight hex digits, the same form the query sends.
    std::snprintf(id, sizeof id, "%08x", match.getDiscId());
    const std::string body = "cmd=cddb+read+" + tovu::net::percentEncode(match.getCategory()) + "+"
        + id + "&hello=anon+anon+" + tovu::net::percentEncode(clientName) + "+"
        + tovu::net::percentEncode(clientVersion) + "&proto=6";
    setRequestBody(tovu::latin1String(body.c_str()));
}

void CFreeDBReadCommand::evaluateReply()
{
    m_resultKind = kFailed;
    m_errorText = cddb::invalidReplyText();
    const std::string text = cddb::toValidUTF8(getReply());
    const int code = cddb::parseCode(text);
    if (code == 210) {
        // The parser works on m_cdInfo itself, so the kind must change only after it succeeds;
        // until then getCDInfo returns null.
        if (cddb::parseEntry(text, m_cdInfo)) {
            m_resultKind = kRead;
            m_errorText = tovu::emptyString();
            return;
        }
    } else if (code != cddb::kInvalidCode) {
        // The text is built from the server's code. A 210 reply with an unusable entry, or a reply
        // without a valid code, keeps the text for an invalid reply.
        m_errorText = cddb::errorReplyText(code);
    }
    // Reached by rejected replies alone, as success has returned above.
    logRejectedReply(text);
}

void CFreeDBReadCommand::logRejectedReply(const std::string& text) const
{
    const tovu::P<tovu::ILogManager> log = tovu::ILogManager::global;
    if (!log)
        return;
    // The loop below looks at the first byte left out. If a three-byte character starts at byte
    // 1999, byte 2000 is a continuation byte, so one byte is dropped and 1999 remain. A reply that
    // fits whole is not shortened.
    std::string shown = text.substr(0, kLoggedReplyBytes);
    // Not inside a character.
    while (!shown.empty() && shown.size() < text.size()
           && (static_cast<unsigned char>(text[shown.size()]) & 0xC0) == 0x80)
        shown.pop_back();
    log->error(tovu::latin1Literal("freedb"),
               "Received invalid reply from server: " + cddb::toString(shown));
}

void CFreeDBReadCommand::setError(const tovu::String& text)
{
    m_resultKind = kFailed;
    m_errorText = text;
}

} // namespace freedb
