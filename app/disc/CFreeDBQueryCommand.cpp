/*
 * Builds a CDDB query from a disc's id, track offsets and length, and turns the server's reply
 * into a result kind and a list of matches. The constructor composes the whole request body and
 * creates the match list, so the getters can be called before a reply has come. A result then
 * enters through evaluateReply or setError, which set the kind and the error text together.
 */
#include "app/disc/CFreeDBQueryCommand.h"

#include "app/disc/CddbReply.h"

#include "framework/net/PercentEncoding.h"

#include "framework/core/CArray.h"
#include "framework/core/Cast.h"

#include <cstdio>
#include <string>

namespace freedb {

tovu::P<CFreeDBQueryCommand> CFreeDBQueryCommand::create(const CFreeDBDiscInfo& discInfo,
                                                         const tovu::String& clientName,
                                                         const tovu::String& clientVersion,
                                                         IFreeDBHandler* handler,
                                                         const tovu::IURI* server)
{
    return tovu::adopt(
        new CFreeDBQueryCommand(discInfo, clientName, clientVersion, handler, server));
}

CFreeDBQueryCommand::CFreeDBQueryCommand(const CFreeDBDiscInfo& discInfo,
                                         const tovu::String& clientName,
                                         const tovu::String& clientVersion, IFreeDBHandler* handler,
                                         const tovu::IURI* server)
    : CFreeDBCommand(clientName, clientVersion, handler, server), m_errorText(tovu::emptyString())
{
    tovu::createArray(m_matches);
    char id[16];
    // Eight lower-case hex digits with leading zeros: 0xa0b0c0d becomes "0a0b0c0d".
    std::snprintf(id, sizeof id, "%08x", discInfo.getDiscId());
    std::string body =
        std::string("cmd=cddb+query+") + id + "+" + std::to_string(discInfo.getTrackCount()) + "+";
    // A "+" follows each offset and so parts the last one from the seconds. Two tracks at 150 and
    // 20000 on a disc of 300 seconds give "2+150+20000+300".
    for (int i = 0; i < discInfo.getTrackCount(); ++i)
        body += std::to_string(discInfo.getTrackOffset(i)) + "+";
    body += std::to_string(discInfo.getTotalSeconds());
    // Encoded, because a blank, "&" or "+" in the client's name or version would otherwise split
    // the command's fields.
    body += "&hello=anon+anon+" + tovu::net::percentEncode(clientName) + "+"
        + tovu::net::percentEncode(clientVersion) + "&proto=6";
    setRequestBody(tovu::latin1String(body.c_str()));
}

int CFreeDBQueryCommand::getMatchCount() const
{
    return m_matches->getCount();
}

CFreeDBDiscDesc* CFreeDBQueryCommand::getMatch(int index) const
{
    if (index < 0 || index >= m_matches->getCount())
        return nullptr;
    return tovu::cast<CFreeDBDiscDesc>(m_matches->get(index));
}

tovu::P<tovu::IEnum> CFreeDBQueryCommand::getMatches() const
{
    return m_matches->getEnum();
}

void CFreeDBQueryCommand::evaluateReply()
{
    // Failure is assumed first, so a branch that cannot parse its part of the reply just falls
    // through.
    m_resultKind = kFailed;
    m_errorText = cddb::invalidReplyText();
    const std::string text = cddb::toValidUTF8(getReply());
    const int code = cddb::parseCode(text);
    // A single exact match stands on the status line itself, after the code and a blank; a line
    // without a blank stays a failure.
    if (code == 200) {
        size_t pos = 0;
        const std::string_view line = cddb::takeLine(text, pos);
        const size_t blank = line.find(' ');
        if (blank != std::string_view::npos
            && cddb::parseMatchLine(line.substr(blank + 1), *m_matches) && getMatchCount() == 1)
            m_resultKind = kExact;
    } else if (code == 202) {
        m_resultKind = kNoMatch;
    } else if (code == 210 || code == 211) {
        // Both codes bring a list on the following lines; 210 marks the matches as exact, 211 as
        // close ones.
        if (cddb::parseMatchList(text, *m_matches))
            m_resultKind = code == 210 ? kExact : kInexact;
    } else if (code >= 200 && code <= 299) {
        m_errorText = cddb::errorReplyText(code);
    }
    // kNoMatch counts as an answer, not as a failure, and so carries no error text.
    if (m_resultKind != kFailed)
        m_errorText = tovu::emptyString();
}

void CFreeDBQueryCommand::setError(const tovu::String& text)
{
    m_resultKind = kFailed;
    m_errorText = text;
    // A failed command offers no matches, even if some had been parsed before.
    m_matches->clear();
}

} // namespace freedb
