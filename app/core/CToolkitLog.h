// The program's toolkit log target: every toolkit log record becomes a line of the program's
// log, and none opens a box.
#pragma once

#include <wx/log.h>

#include <utility>
#include <vector>

namespace slx {

/// Lines go to the framework's log on the channel "slx": errors as errors, warnings as
/// warnings, messages and status texts as information, the rest as debug lines. A user
/// hears of a failed command only through ReportError or ReportException.
class CToolkitLog : public wxLog
{
public:
    /// Records kept while no program log is open; later ones are dropped.
    static constexpr size_t kMaxHeldRecords = 500;

    /// Makes a new target the toolkit's active one and deletes the previous. With `hold`
    /// the records are kept until WriteHeldRecords, for the start before the log file exists.
    static void Install(bool hold);
    /// Writes what the active target held and lets it write every later record at once.
    /// Nothing when another target is active.
    static void WriteHeldRecords();

protected:
    void DoLogRecord(wxLogLevel level, const wxString& message,
                     const wxLogRecordInfo& info) override;

private:
    explicit CToolkitLog(bool hold) : m_holding(hold) {}

    static void Write(int level, const wxString& message);

    bool m_holding;
    std::vector<std::pair<int, wxString>> m_held;
};

} // namespace slx
