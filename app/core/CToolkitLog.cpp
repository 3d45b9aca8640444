/*
 * Maps toolkit log records to framework levels and either writes them to the global log manager or
 * holds them in memory. WriteHeldRecords ends the holding and replays the kept records in their
 * order; from then on DoLogRecord writes directly.
 */
#include "app/core/CToolkitLog.h"

#include "app/core/CLogManager.h"
#include "app/core/ToolkitText.h"

#include "framework/platform/ILogManager.h"

namespace slx {

namespace {

int frameworkLevel(wxLogLevel level)
{
    switch (level) {
    case wxLOG_FatalError:
    case wxLOG_Error:
        return tovu::ILog::kError;
    case wxLOG_Warning:
        return tovu::ILog::kWarning;
    case wxLOG_Message:
    case wxLOG_Status:
    case wxLOG_Info:
        return tovu::ILog::kInfo;
    default:
        return tovu::ILog::kDebug;
    }
}

} // namespace

void CToolkitLog::Install(bool hold)
{
    // SetActiveTarget returns the previous target, which may be null; delete accepts that.
    delete wxLog::SetActiveTarget(new CToolkitLog(hold));
}

void CToolkitLog::WriteHeldRecords()
{
    auto* target = dynamic_cast<CToolkitLog*>(wxLog::GetActiveTarget());
    if (!target)
        return;
    // Switched off before the replay, so that a record logged during it is written and not held
    // again.
    target->m_holding = false;
    const std::vector<std::pair<int, wxString>> held = std::move(target->m_held);
    target->m_held.clear();
    for (const auto& [level, message] : held)
        Write(level, message);
}

void CToolkitLog::DoLogRecord(wxLogLevel level, const wxString& message, const wxLogRecordInfo&)
{
    const int ours = frameworkLevel(level);
    if (!m_holding) {
        Write(ours, message);
    } else if (m_held.size() < kMaxHeldRecords) {
        m_held.emplace_back(ours, message);
    }
}

void CToolkitLog::Write(int level, const wxString& message)
{
    try {
        // While there is no global log manager, the message is dropped.
        if (const tovu::P<tovu::ILogManager> log = tovu::ILogManager::global)
            log->log(level, tovu::latin1Literal(CLogManager::kChannel), wxutil::ToString(message),
                     tovu::ILog::kCurrentTime);
    } catch (...) {
        // A failing log cannot be reported anywhere else.
    }
}

} // namespace slx
