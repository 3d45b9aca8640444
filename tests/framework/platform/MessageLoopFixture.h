// Test support: a private GLib main context, a hand-driven monotonic clock and a log sink.
#pragma once

#include "framework/platform/Clock.h"
#include "framework/platform/ILog.h"
#include "framework/platform/ILogManager.h"

#include "framework/core/CObject.h"
#include "framework/core/P.h"
#include "framework/core/String.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace tovu::test {

/// Windows made in a test live on the fixture's own context, never the global default.
class MessageLoopFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_context = g_main_context_new();
        g_main_context_push_thread_default(m_context);
    }

    void TearDown() override
    {
        g_main_context_pop_thread_default(m_context);
        g_main_context_unref(m_context);
    }

    /// Dispatches whatever is ready, without waiting; returns the number of passes.
    int pump()
    {
        int passes = 0;
        while (passes < 1000 && g_main_context_iteration(m_context, FALSE))
            ++passes;
        return passes;
    }

    GMainContext* m_context = nullptr;
};

/// The monotonic clock stands still until the test advances it.
class FakeClockFixture : public MessageLoopFixture
{
protected:
    void SetUp() override
    {
        MessageLoopFixture::SetUp();
        s_now = 1000000;
        m_previousClock = setMonotonicClock(&readFakeClock);
    }

    void TearDown() override
    {
        setMonotonicClock(m_previousClock);
        MessageLoopFixture::TearDown();
    }

    /// Moves the clock on, then dispatches what became due.
    void advance(int64_t milliseconds)
    {
        s_now += milliseconds;
        pump();
    }

    static int64_t readFakeClock() { return s_now; }

    static inline int64_t s_now = 0;

private:
    MonotonicClock m_previousClock = nullptr;
};

/// A log manager that keeps the lines it is given.
class CCapturingLog : public CObject, public ILogManager
{
public:
    struct Line
    {
        int level;
        std::string channel;
        std::string message;
    };

    static P<CCapturingLog> create() { return adopt(new CCapturingLog()); }

    void setLevel(int) override {}
    int getLevel() override { return kDebug; }
    void log(int level, const String& channel, const String& message, int64_t) override
    {
        lines.push_back(Line{level, toUTF8Bytes(channel), toUTF8Bytes(message)});
    }
    void addLog(const String&, ILog*) override {}
    void removeLog(const String&, ILog*) override {}

    std::vector<Line> lines;
};

/// Puts a capturing log in ILogManager::global for the scope.
class LogCapture
{
public:
    LogCapture() : m_previous(ILogManager::global), m_log(CCapturingLog::create())
    {
        ILogManager::global = m_log;
    }
    ~LogCapture() { ILogManager::global = m_previous; }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<CCapturingLog::Line>& lines() const { return m_log->lines; }

private:
    P<ILogManager> m_previous;
    P<CCapturingLog> m_log;
};

} // namespace tovu::test
