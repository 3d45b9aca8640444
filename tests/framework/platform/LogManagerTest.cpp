#include "framework/core/CException.h"
#include "framework/core/CObject.h"
#include "framework/core/P.h"
#include "framework/core/String.h"
#include "framework/platform/CLogManager.h"
#include "framework/platform/ILog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tovu {
namespace {

/// Writes "<sink>:<level>:<channel>:<message>:<time>" to a shared journal; may fail instead.
class FakeSink : public CObject, public ILog
{
public:
    FakeSink(std::string name, std::vector<std::string>& journal)
        : m_name(std::move(name)), m_journal(journal)
    {}

    void setLevel(int) override {}
    int getLevel() override { return 0; }
    void log(int level, const String& channel, const String& message, int64_t time) override
    {
        m_journal.push_back(m_name + ":" + std::to_string(level) + ":" + toUTF8Bytes(channel) + ":"
                            + toUTF8Bytes(message) + ":" + std::to_string(time));
        if (fails)
            throw CError(latin1Literal("disk full"));
    }

    bool fails = false;

private:
    std::string m_name;
    std::vector<std::string>& m_journal;
};

class LogManagerTest : public ::testing::Test
{
protected:
    P<FakeSink> sink(const char* name) { return adopt(new FakeSink(name, m_journal)); }
    /// The journal's sink names, and empties it.
    std::string receivers()
    {
        std::string all;
        for (const std::string& entry : m_journal)
            all += (all.empty() ? "" : " ") + entry.substr(0, entry.find(':'));
        m_journal.clear();
        return all;
    }

    P<CLogManager> m_manager = CLogManager::create();
    std::vector<std::string> m_journal;
};

TEST_F(LogManagerTest, ChannelsMatchExactlyAndTheNullChannelMeansEvery)
{
    P<FakeSink> net = sink("net");
    P<FakeSink> empty = sink("empty");
    P<FakeSink> all = sink("all");
    m_manager->addLog(latin1Literal("net"), net.get());
    m_manager->addLog(emptyString(), empty.get());
    m_manager->addLog(String(), all.get());

    struct Case
    {
        String channel;
        const char* receivers;
    };
    const std::vector<Case> cases = {
        {latin1Literal("net"), "net all"},
        {latin1Literal("Net"), "all"},
        {latin1Literal("slx"), "all"},
        {emptyString(), "empty all"},
        {String(), "all"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(toUTF8Bytes(c.channel));
        m_manager->warning(c.channel, latin1Literal("m"));
        EXPECT_EQ(receivers(), c.receivers);
    }
}

TEST_F(LogManagerTest, LinesArriveUnchangedInRegistrationOrder)
{
    P<FakeSink> a = sink("A");
    P<FakeSink> b = sink("B");
    P<FakeSink> c = sink("C");
    P<FakeSink> x = sink("X");
    P<FakeSink> y = sink("Y");
    P<FakeSink> z = sink("Z");
    for (FakeSink* s : {a.get(), b.get(), c.get()})
        m_manager->addLog(latin1Literal("slx"), s);
    for (FakeSink* s : {x.get(), y.get(), z.get()})
        m_manager->addLog(String(), s);

    m_manager->log(ILog::kError, latin1Literal("slx"), latin1Literal("boom"), 4711);
    EXPECT_EQ(m_journal.front(), "A:3:slx:boom:4711");
    // A channel's oldest sink first, then newest to second oldest; every-channel sinks newest first.
    EXPECT_EQ(receivers(), "A C B Z Y X");
}

TEST_F(LogManagerTest, ThresholdDropsLowerLevels)
{
    P<FakeSink> all = sink("all");
    m_manager->addLog(String(), all.get());
    EXPECT_EQ(m_manager->getLevel(), ILog::kInfo);

    m_manager->debug(latin1Literal("c"), latin1Literal("d"));
    m_manager->info(latin1Literal("c"), latin1Literal("i"));
    m_manager->log(-5, latin1Literal("c"), latin1Literal("low"), 1);
    EXPECT_EQ(m_journal, (std::vector<std::string>{"all:1:c:i:-1"}));
    m_journal.clear();

    m_manager->setLevel(ILog::kDebug);
    m_manager->debug(latin1Literal("c"), latin1Literal("d"));
    m_manager->error(latin1Literal("c"), latin1Literal("e"));
    EXPECT_EQ(m_journal, (std::vector<std::string>{"all:0:c:d:-1", "all:3:c:e:-1"}));
}

TEST_F(LogManagerTest, RemovingRegistrations)
{
    P<FakeSink> only = sink("only");
    P<FakeSink> twice = sink("twice");
    P<FakeSink> first = sink("first");
    P<FakeSink> second = sink("second");
    P<FakeSink> all = sink("all");
    m_manager->addLog(latin1Literal("solo"), only.get());
    m_manager->addLog(latin1Literal("dup"), twice.get());
    m_manager->addLog(latin1Literal("dup"), twice.get());
    m_manager->addLog(latin1Literal("pair"), first.get());
    m_manager->addLog(latin1Literal("pair"), second.get());
    m_manager->addLog(String(), all.get());

    m_manager->removeLog(latin1Literal("solo"), only.get());
    m_manager->removeLog(latin1Literal("dup"), twice.get());
    m_manager->removeLog(latin1Literal("pair"), first.get());
    m_manager->removeLog(latin1Literal("nosuch"), all.get());
    m_manager->removeLog(latin1Literal("pair"), all.get());
    EXPECT_EQ(only->getReferenceCount(), 1);

    m_manager->info(latin1Literal("solo"), latin1Literal("m"));
    EXPECT_EQ(receivers(), "all");
    m_manager->info(latin1Literal("dup"), latin1Literal("m"));
    EXPECT_EQ(receivers(), "twice all");
    m_manager->info(latin1Literal("pair"), latin1Literal("m"));
    EXPECT_EQ(receivers(), "second all");
    // The channel whose list emptied takes registrations again.
    m_manager->addLog(latin1Literal("solo"), only.get());
    m_manager->removeLog(String(), all.get());
    m_manager->info(latin1Literal("solo"), latin1Literal("m"));
    EXPECT_EQ(receivers(), "only");
}

TEST_F(LogManagerTest, FailingSinkKeepsNoOtherSinkFromTheLine)
{
    P<FakeSink> before = sink("before");
    P<FakeSink> broken = sink("broken");
    P<FakeSink> after = sink("after");
    broken->fails = true;
    m_manager->addLog(String(), after.get());
    m_manager->addLog(String(), broken.get());
    m_manager->addLog(String(), before.get());

    ::testing::internal::CaptureStderr();
    EXPECT_NO_THROW(m_manager->error(latin1Literal("slx"), latin1Literal("one")));
    EXPECT_NO_THROW(m_manager->error(latin1Literal("slx"), latin1Literal("two")));
    const std::string reported = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(receivers(), "before broken after before broken after");
    // Reported once, with the sink's error.
    EXPECT_NE(reported.find("disk full"), std::string::npos);
    EXPECT_EQ(reported.find("disk full"), reported.rfind("disk full"));
}

/// Unregisters itself and registers another sink while a line is delivered.
class SelfRemovingSink : public CObject, public ILog
{
public:
    SelfRemovingSink(CLogManager& manager, ILog* replacement)
        : m_manager(manager), m_replacement(replacement)
    {}

    void setLevel(int) override {}
    int getLevel() override { return 0; }
    void log(int, const String& channel, const String&, int64_t) override
    {
        ++calls;
        m_manager.removeLog(channel, this);
        m_manager.addLog(channel, m_replacement);
    }

    int calls = 0;

private:
    CLogManager& m_manager;
    ILog* m_replacement;
};

TEST_F(LogManagerTest, SinkMayChangeRegistrationsWhileALineIsDelivered)
{
    P<FakeSink> replacement = sink("replacement");
    P<FakeSink> other = sink("other");
    P<SelfRemovingSink> changer = adopt(new SelfRemovingSink(*m_manager, replacement.get()));
    m_manager->addLog(latin1Literal("c"), changer.get());
    m_manager->addLog(latin1Literal("c"), other.get());
    m_manager->info(latin1Literal("c"), latin1Literal("m"));
    EXPECT_EQ(changer->calls, 1);
    EXPECT_EQ(receivers(), "other");
    m_manager->info(latin1Literal("c"), latin1Literal("m"));
    EXPECT_EQ(changer->calls, 1);
    EXPECT_EQ(receivers(), "other replacement");
}

} // namespace
} // namespace tovu
