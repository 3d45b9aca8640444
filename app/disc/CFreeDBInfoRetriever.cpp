/*
 * Finds the data for a disc id by running one network command at a time: a query, if needed a
 * choice among its matches, then a read of the chosen entry. The owner calls step until it returns
 * true and then takes the result, which is missing when nothing was found or chosen. Queries go
 * through the server list until one does not fail; reads begin with that server and go round the
 * list. Failures of single servers are logged, and the handler is told once no server is left to
 * try. It is also asked to choose when the matches are ambiguous.
 */
#include "app/disc/CFreeDBInfoRetriever.h"

#include "app/disc/CFreeDBServerList.h"
#include "app/disc/IFreeDBHandler.h"

#include "framework/platform/ILogManager.h"

#include "framework/core/CException.h"
#include "framework/core/Cast.h"
#include "framework/core/UnicodeTables.h"

#include <string>

namespace freedb {

namespace {

std::u32string codePoints(const tovu::String& text)
{
    std::u32string result;
    tovu::IString::Position pos = text->getPosition(0);
    for (int i = 0; i < text.getLength(); ++i)
        result += char32_t(text->nextChar(pos));
    return result;
}

/// The text after the first " / " (the whole text without one).
std::u32string discTitle(const tovu::String& title)
{
    const std::u32string text = codePoints(title);
    const size_t separator = text.find(U" / ");
    return separator == std::u32string::npos ? text : text.substr(separator + 3);
}

// Keeps letters and numbers and lowers their case, so that spacing and punctuation do not matter:
// "Greatest Hits (Disc 1)" becomes "greatesthitsdisc1".
std::u32string normalized(const std::u32string& text)
{
    std::u32string result;
    for (char32_t c : text) {
        const auto kind =
            tovu::getUnicodeCategoryClass(tovu::getUnicodeCategory(tovu::CodePoint(c)));
        if (kind == tovu::UnicodeCategoryClass::Letter
            || kind == tovu::UnicodeCategoryClass::Number)
            result += char32_t(tovu::toLowerCaseChar(tovu::CodePoint(c)));
    }
    return result;
}

/// A server that failed is no news for the user while another may answer: the log has it.
void logServerFailure(const CFreeDBCommand& command, const tovu::String& text)
{
    try {
        if (const tovu::P<tovu::ILogManager> log = tovu::ILogManager::global)
            log->warning(tovu::latin1Literal("freedb"),
                         "The server " + command.getServerHost() + ":"
                             + tovu::latin1String(std::to_string(command.getServerPort()).c_str())
                             + " failed: " + text);
    } catch (...) {
        // The lookup goes on without the line.
    }
}

} // namespace

tovu::P<CFreeDBInfoRetriever> CFreeDBInfoRetriever::create(const CFreeDBDiscInfo& discInfo,
                                                           const tovu::String& clientName,
                                                           const tovu::String& clientVersion,
                                                           IFreeDBHandler* handler)
{
    return create(discInfo, clientName, clientVersion, handler, CFreeDBServerList::load());
}

tovu::P<CFreeDBInfoRetriever> CFreeDBInfoRetriever::create(const CFreeDBDiscInfo& discInfo,
                                                           const tovu::String& clientName,
                                                           const tovu::String& clientVersion,
                                                           IFreeDBHandler* handler,
                                                           const tovu::P<tovu::IArray>& servers)
{
    return tovu::adopt(
        new CFreeDBInfoRetriever(discInfo, clientName, clientVersion, handler, servers));
}

CFreeDBInfoRetriever::CFreeDBInfoRetriever(const CFreeDBDiscInfo& discInfo,
                                           const tovu::String& clientName,
                                           const tovu::String& clientVersion,
                                           IFreeDBHandler* handler,
                                           const tovu::P<tovu::IArray>& servers)
    : m_errorText(tovu::emptyString()),
      m_servers(servers),
      m_clientName(clientName),
      m_clientVersion(clientVersion),
      m_handler(handler)
{
    m_discInfo = discInfo;
    // The id must have been computed by the caller. Without one there is nothing to ask for, and
    // the first step returns true without a result.
    if (!m_discInfo.isDiscIdComputed())
        m_state = kFinished;
}

CFreeDBInfoRetriever::~CFreeDBInfoRetriever()
{
    // Also ends a choice still open in the handler, since finish calls abortChoice in that state.
    finish();
}

const tovu::IURI* CFreeDBInfoRetriever::server(int index) const
{
    // For a null server the command falls back to its default host. An empty list therefore still
    // gives one query and one read.
    if (index < 0 || index >= m_servers->getCount())
        return nullptr;
    return tovu::cast<tovu::IURI>(m_servers->get(index));
}

// A state that completes can lead into the next within one call, but a query that failed waits for
// the next call to start again. kChoose has no branch: it lasts while choose waits for the
// handler, and a step made during that time does nothing and returns false.
bool CFreeDBInfoRetriever::step()
{
    if (m_state == kStartQuery)
        startQuery();
    if (m_state == kQuery)
        pollQuery();
    if (m_state == kEvaluate)
        evaluateQuery();
    if (m_state == kRead)
        read();
    return m_state == kFinished;
}

void CFreeDBInfoRetriever::startQuery()
{
    const tovu::IURI* uri = server(m_queryServerIndex);
    // From here on the index names the next server to ask, one past the server in use; read relies
    // on this.
    ++m_queryServerIndex;
    // The commands report to no one: a failed server is logged here, and the user hears of
    // the failure only when every server failed.
    m_queryCommand =
        CFreeDBQueryCommand::create(m_discInfo, m_clientName, m_clientVersion, nullptr, uri);
    m_state = kQuery;
}

void CFreeDBInfoRetriever::pollQuery()
{
    m_queryCommand->work();
    if (m_queryCommand->getState() != CFreeDBCommand::kFinished)
        return;
    // Replaced by kStartQuery below while servers remain, so evaluateQuery gets to see a failure
    // only from the last one.
    m_state = kEvaluate;
    if (m_queryCommand->getResultKind() != CFreeDBQueryCommand::kFailed)
        return;
    logServerFailure(*m_queryCommand, m_queryCommand->getErrorText());
    if (m_queryServerIndex < m_servers->getCount())
        m_state = kStartQuery;
}

void CFreeDBInfoRetriever::evaluateQuery()
{
    const int count = m_queryCommand->getMatchCount();
    const int kind = m_queryCommand->getResultKind();
    // Several exact matches that all name the same disc need no question to the user, and the
    // first is taken.
    if (kind == CFreeDBQueryCommand::kExact
        && (count == 1 || (count >= 2 && allMatchesSameDisc()))) {
        m_chosenMatch = tovu::P<CFreeDBDiscDesc>(m_queryCommand->getMatch(0));
        m_state = kRead;
    } else if (kind == CFreeDBQueryCommand::kExact || kind == CFreeDBQueryCommand::kInexact) {
        m_state = kChoose;
        choose(kind == CFreeDBQueryCommand::kExact);
    } else if (kind == CFreeDBQueryCommand::kNoMatch) {
        // With no chosen match, read finishes at once, so an unknown disc ends without result and
        // without an error message.
        m_state = kRead;
    } else {
        m_lookupFailed = true;
        // The text is copied because read releases the query command.
        m_errorText = m_queryCommand->getErrorText();
        m_state = kRead;
        reportFailure();
    }
}

void CFreeDBInfoRetriever::choose(bool exact)
{
    try {
        if (!m_handler)
            throw tovu::CError(tovu::latin1Literal("No Handler defindes but needed"));
        m_chosenMatch = m_handler->chooseDisc(m_queryCommand->getMatches(), exact);
        // A null answer means that no disc was picked; finish then ends the lookup without a
        // result or an error.
        if (!m_chosenMatch)
            finish();
    } catch (const tovu::CException& exception) {
        // Without a handler the lookup ends silently, without result.
        if (m_handler)
            m_handler->reportError(
                exception, tovu::latin1Literal("CFreeDBInfoRetriever: show select disc dialog"));
    }
    // finish may have ended the lookup, here or while the handler was waiting, and that state must
    // stand. After an exception no match is set, so read finishes without a result.
    if (m_state == kChoose)
        m_state = kRead;
}

void CFreeDBInfoRetriever::read()
{
    // The chosen match is held separately, so the query and its list can go. On later polls this
    // has no effect.
    m_queryCommand = nullptr;
    if (!m_chosenMatch) {
        m_state = kFinished;
        return;
    }
    if (!m_readCommand) {
        ++m_readAttempts;
        // The first read goes to the server that answered the query, later ones to the next.
        int index = m_queryServerIndex - 2 + m_readAttempts;
        // With three servers of which the second answered, m_queryServerIndex is 2 and the
        // attempts use 1, 2 and 3 - 3 = 0. One subtraction is enough, because neither the query
        // index nor the attempts exceed the number of servers.
        if (index >= m_servers->getCount())
            index -= m_servers->getCount();
        m_readCommand = CFreeDBReadCommand::create(*m_chosenMatch, m_clientName, m_clientVersion,
                                                   nullptr, server(index));
    }
    m_readCommand->work();
    if (m_readCommand->getState() != CFreeDBCommand::kFinished)
        return;
    if (const CAudioCDInfo* info = m_readCommand->getCDInfo()) {
        // The pointer comes from the command, which is released next, so the result has to be a
        // copy.
        m_result = CAudioCDInfo::createCopy(*info);
        m_readCommand = nullptr;
        m_chosenMatch = nullptr;
        m_state = kFinished;
        return;
    }
    logServerFailure(*m_readCommand, m_readCommand->getErrorText());
    if (m_readAttempts < m_servers->getCount()) {
        // The state stays kRead, and the missing command makes the next step create one for the
        // following server.
        m_readCommand = nullptr;
    } else {
        m_lookupFailed = true;
        m_errorText = m_readCommand->getErrorText();
        m_readCommand = nullptr;
        m_chosenMatch = nullptr;
        m_state = kFinished;
        reportFailure();
    }
}

void CFreeDBInfoRetriever::reportFailure()
{
    if (m_handler)
        m_handler->reportError(tovu::CError(m_errorText),
                               tovu::latin1Literal("CFreeDBInfoRetriever: every server failed"));
}

void CFreeDBInfoRetriever::finish()
{
    // Remembered because the state is overwritten before the handler is called. Should abortChoice
    // lead back here, the state is already kFinished and the choice is not aborted twice.
    const int previous = m_state;
    m_state = kFinished;
    m_readCommand = nullptr;
    m_queryCommand = nullptr;
    m_chosenMatch = nullptr;
    if (previous == kChoose && m_handler)
        m_handler->abortChoice();
}

// Compares all pairs, because likeness does not carry over: "Best" and "Live" both match "Live
// Best" but not each other.
bool CFreeDBInfoRetriever::allMatchesSameDisc() const
{
    const int count = m_queryCommand->getMatchCount();
    for (int i = 0; i < count; ++i) {
        for (int j = i + 1; j < count; ++j) {
            if (!isSameDisc(*m_queryCommand->getMatch(i), *m_queryCommand->getMatch(j)))
                return false;
        }
    }
    return true;
}

// Compares only the disc titles, ignoring the artist, and accepts one contained in the other if
// neither is more than twice as long. "Gold" and "Gold Live" have 4 and 8 characters and pass at
// 0.5; "Gold" and "Gold Remastered" have 4 and 14 and do not.
bool CFreeDBInfoRetriever::isSameDisc(const CFreeDBDiscDesc& a, const CFreeDBDiscDesc& b)
{
    const std::u32string first = normalized(discTitle(a.getTitle()));
    const std::u32string second = normalized(discTitle(b.getTitle()));
    // An empty text is found in any other, so a title made up of punctuation would match
    // everything. The test also keeps the division below from having a zero divisor.
    if (first.empty() || second.empty())
        return false;
    const double ratio = double(first.size()) / double(second.size());
    if (ratio < 0.5 || ratio > 2.0)
        return false;
    return first.find(second) != std::u32string::npos || second.find(first) != std::u32string::npos;
}

std::u32string CFreeDBInfoRetriever::normalizeTitle(const tovu::String& text)
{
    return normalized(codePoints(text));
}

} // namespace freedb
