// The process-wide log: forwards each accepted line to the sinks of its channel, then to
// the sinks registered for every channel.
#pragma once

#include "framework/platform/ILog.h"
#include "framework/platform/ILogManager.h"

#include "framework/core/CObject.h"
#include "framework/core/IMutex.h"
#include "framework/core/P.h"
#include "framework/core/String.h"
#include "framework/core/TSimpleHashTable.h"

#include <cstdint>
#include <vector>

namespace tovu {

/// Channel names compare exactly, case included. A channel's sinks receive a line in the
/// order oldest registration, then newest to second oldest; the sinks of every channel
/// newest first. A sink that raises does not keep the line from the other sinks: its
/// first failure is reported on stderr and the rest are dropped silently. All operations,
/// deliveries included, hold one re-entrant lock, so a sink may log from within log.
class CLogManager : public CObject, public ILogManager
{
public:
    static P<CLogManager> create();

    void setLevel(int threshold) override;
    int getLevel() override;
    void log(int level, const String& channel, const String& message, int64_t time) override;
    void debug(const String& channel, const String& message) override;
    void info(const String& channel, const String& message) override;
    void warning(const String& channel, const String& message) override;
    void error(const String& channel, const String& message) override;
    void addLog(const String& channel, ILog* sink) override;
    void removeLog(const String& channel, ILog* sink) override;

private:
    /// One node of a singly linked sink list; the manager owns the nodes.
    struct LogList
    {
        P<ILog> sink;
        LogList* next = nullptr;
    };

    CLogManager();
    ~CLogManager() override;

    void reportFailure(ILog* sink, const char* what);
    static void freeList(LogList* list);

    P<IMutex> m_lock;
    TSimpleHashTable<String, LogList*> m_channels;
    LogList* m_allChannels = nullptr;
    int m_level = kInfo;
    /// Sinks whose failure was reported; a sink leaves the list when it is unregistered.
    std::vector<const ILog*> m_reportedSinks;
};

} // namespace tovu
