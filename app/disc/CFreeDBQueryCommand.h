// The CDDB query command: the matches for a disc's table of contents.
#pragma once

#include "app/disc/CFreeDBCommand.h"
#include "app/disc/CFreeDBDiscDesc.h"
#include "app/disc/CFreeDBDiscInfo.h"

#include "framework/core/IArray.h"
#include "framework/core/IEnum.h"
#include "framework/core/P.h"
#include "framework/core/String.h"

namespace freedb {

class CFreeDBQueryCommand : public CFreeDBCommand
{
public:
    enum ResultKind { kFailed = -1, kNotEvaluated = 0, kNoMatch = 1, kExact = 2, kInexact = 3 };

    /// `discInfo` must have its id computed. Raises as the transport's constructor.
    static tovu::P<CFreeDBQueryCommand> create(const CFreeDBDiscInfo& discInfo,
                                               const tovu::String& clientName,
                                               const tovu::String& clientVersion,
                                               IFreeDBHandler* handler, const tovu::IURI* server);

    int getResultKind() const { return m_resultKind; }
    int getMatchCount() const;
    /// Null for an index outside the list.
    CFreeDBDiscDesc* getMatch(int index) const;
    /// An enumeration of the matches (CFreeDBDiscDesc).
    tovu::P<tovu::IEnum> getMatches() const;
    const tovu::String& getErrorText() const { return m_errorText; }

protected:
    void evaluateReply() override;
    void setError(const tovu::String& text) override;

private:
    CFreeDBQueryCommand(const CFreeDBDiscInfo& discInfo, const tovu::String& clientName,
                        const tovu::String& clientVersion, IFreeDBHandler* handler,
                        const tovu::IURI* server);

    int m_resultKind = kNotEvaluated;
    tovu::P<tovu::IArray> m_matches;
    tovu::String m_errorText;
};

} // namespace freedb
