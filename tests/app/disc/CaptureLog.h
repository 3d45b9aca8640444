// The lines the framework's log receives on one channel, kept for a test.
#pragma once

#include "framework/platform/CLogManager.h"
#include "framework/platform/ILog.h"
#include "framework/platform/ILogManager.h"

#include "framework/core/CObject.h"
#include "framework/core/String.h"

#include <string>
#include <vector>

namespace slx::test {

/// Keeps every line logged on `channel` while it lives; installs a log manager of its own
/// when the test has none.
class CaptureLog
{
public:
    explicit CaptureLog(const char* channel)
        : m_saved(tovu::ILogManager::global),
          m_channel(tovu::latin1String(channel)),
          m_sink(tovu::adopt(new Sink))
    {
        if (!tovu::ILogManager::global)
            tovu::ILogManager::global = tovu::CLogManager::create();
        tovu::ILogManager::global->addLog(m_channel, m_sink.get());
    }
    ~CaptureLog()
    {
        tovu::ILogManager::global->removeLog(m_channel, m_sink.get());
        tovu::ILogManager::global = m_saved;
    }
    CaptureLog(const CaptureLog&) = delete;
    CaptureLog& operator=(const CaptureLog&) = delete;

    const std::vector<std::string>& lines() const { return m_sink->lines; }
    /// True when a line holds `part`.
    bool has(const std::string& part) const
    {
        for (const std::string& line : m_sink->lines)
            if (line.find(part) != std::string::npos)
                return true;
        return false;
    }

private:
    class Sink : public tovu::CObject, public tovu::ILog
    {
    public:
        void setLevel(int) override {}
        int getLevel() override { return kDebug; }
        void log(int, const tovu::String&, const tovu::String& message, int64_t) override
        {
            lines.push_back(tovu::toUTF8Bytes(message));
        }
        std::vector<std::string> lines;
    };

    tovu::P<tovu::ILogManager> m_saved;
    tovu::String m_channel;
    tovu::P<Sink> m_sink;
};

} // namespace slx::test
