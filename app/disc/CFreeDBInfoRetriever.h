// One disc-information lookup from query to read over the server list, polled step by step.
#pragma once

#include "app/disc/CAudioCDInfo.h"
#include "app/disc/CFreeDBDiscDesc.h"
#include "app/disc/CFreeDBDiscInfo.h"
#include "app/disc/CFreeDBQueryCommand.h"
#include "app/disc/CFreeDBReadCommand.h"

#include "framework/core/CObject.h"
#include "framework/core/IArray.h"
#include "framework/core/P.h"
#include "framework/core/String.h"

#include <string>

namespace freedb {

class IFreeDBHandler;

/// The caller calls step until it returns true, keeping the thread's main loop running in
/// between. Several different matches are put to the handler's chooseDisc. A failed query
/// or read is logged on the channel "freedb" and tried again on the next server; when every
/// server failed, the handler's reportError hears of the last failure, once, with the context
/// "CFreeDBInfoRetriever: every server failed". A disc info without a computed id starts no
/// lookup: the retriever is finished at once, without result.
class CFreeDBInfoRetriever : public tovu::CObject
{
public:
    enum State {
        kStartQuery = 0,
        kQuery = 1,
        kEvaluate = 2,
        kChoose = 3,
        kRead = 4,
        kFinished = 5
    };

    /// The servers come from the setting (CFreeDBServerList::load). `handler` is not owned
    /// and may be null.
    static tovu::P<CFreeDBInfoRetriever> create(const CFreeDBDiscInfo& discInfo,
                                                const tovu::String& clientName,
                                                const tovu::String& clientVersion,
                                                IFreeDBHandler* handler);
    /// The same with the given servers (IURI entries, tried in order; at least one).
    static tovu::P<CFreeDBInfoRetriever> create(const CFreeDBDiscInfo& discInfo,
                                                const tovu::String& clientName,
                                                const tovu::String& clientVersion,
                                                IFreeDBHandler* handler,
                                                const tovu::P<tovu::IArray>& servers);

    /// One poll; true once finished. Raises what creating a command raises, and CError when
    /// a choice is needed without a handler.
    bool step();
    int getState() const { return m_state; }
    /// The entry read, or null.
    CAudioCDInfo* getResult() const { return m_result.get(); }
    /// Set when the query or the last read failed.
    bool hasLookupFailed() const { return m_lookupFailed; }
    const tovu::String& getErrorText() const { return m_errorText; }

    /// True when the texts after the first " / " are the same disc title, give or take case,
    /// punctuation and blanks.
    static bool isSameDisc(const CFreeDBDiscDesc& a, const CFreeDBDiscDesc& b);
    /// The letters (lower case) and numbers of `text`, as code points.
    static std::u32string normalizeTitle(const tovu::String& text);

private:
    CFreeDBInfoRetriever(const CFreeDBDiscInfo& discInfo, const tovu::String& clientName,
                         const tovu::String& clientVersion, IFreeDBHandler* handler,
                         const tovu::P<tovu::IArray>& servers);
    ~CFreeDBInfoRetriever() override;

    void startQuery();
    void pollQuery();
    void evaluateQuery();
    void choose(bool exact);
    void read();
    /// Tells the handler that every server failed, with the last error text.
    void reportFailure();
    void finish();
    bool allMatchesSameDisc() const;
    const tovu::IURI* server(int index) const;

    int m_state = kStartQuery;
    tovu::P<CAudioCDInfo> m_result;
    tovu::P<CFreeDBQueryCommand> m_queryCommand;
    tovu::P<CFreeDBReadCommand> m_readCommand;
    tovu::P<CFreeDBDiscDesc> m_chosenMatch;
    bool m_lookupFailed = false;
    tovu::String m_errorText;
    int m_queryServerIndex = 0;
    int m_readAttempts = 0;
    tovu::P<tovu::IArray> m_servers;
    tovu::String m_clientName;
    tovu::String m_clientVersion;
    CFreeDBDiscInfo m_discInfo;
    IFreeDBHandler* m_handler;
};

} // namespace freedb
