// The CDDB read command: the disc-information entry of one match.
#pragma once

#include "app/disc/CAudioCDInfo.h"
#include "app/disc/CFreeDBCommand.h"
#include "app/disc/CFreeDBDiscDesc.h"

#include "framework/core/P.h"
#include "framework/core/String.h"

#include <string>

namespace freedb {

/// The entry's escape sequences ("\n", "\t", "\\") are kept as they stand.
class CFreeDBReadCommand : public CFreeDBCommand
{
public:
    enum ResultKind { kFailed = -1, kNotEvaluated = 0, kRead = 1 };
    /// Raises as the transport's constructor.
    static tovu::P<CFreeDBReadCommand> create(const CFreeDBDiscDesc& match,
                                              const tovu::String& clientName,
                                              const tovu::String& clientVersion,
                                              IFreeDBHandler* handler, const tovu::IURI* server);

    int getResultKind() const { return m_resultKind; }
    /// The entry once read, else null; owned by the command.
    const CAudioCDInfo* getCDInfo() const { return m_resultKind == kRead ? &m_cdInfo : nullptr; }
    const tovu::String& getErrorText() const { return m_errorText; }

protected:
    void evaluateReply() override;
    void setError(const tovu::String& text) override;

private:
    CFreeDBReadCommand(const CFreeDBDiscDesc& match, const tovu::String& clientName,
                       const tovu::String& clientVersion, IFreeDBHandler* handler,
                       const tovu::IURI* server);

    void logRejectedReply(const std::string& text) const;

    int m_resultKind = kNotEvaluated;
    CAudioCDInfo m_cdInfo;
    tovu::String m_errorText;
};

} // namespace freedb
