// The lookup retriever over the server list of the settings, against a local CDDB server.
#include "DiscTestSupport.h"
#include "tests/app/disc/CaptureLog.h"

#include "app/disc/CFreeDBInfoRetriever.h"
#include "app/disc/CFreeDBServerList.h"

#include "framework/platform/CURI.h"
#include "framework/platform/IValueStoreManager.h"

#include "framework/core/Cast.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace freedb {
namespace {

using test::RecordingHandler;

// Gives each server as host:port, so that a whole list can be compared at once and a filled-in
// default port shows.
std::vector<std::string> serverTexts(const tovu::P<tovu::IArray>& servers)
{
    std::vector<std::string> texts;
    for (int i = 0; i < servers->getCount(); ++i) {
        const tovu::IURI* uri = tovu::cast<tovu::IURI>(servers->get(i));
        texts.push_back(tovu::toUTF8Bytes(uri->getHost()) + ":"
                        + tovu::toUTF8Bytes(uri->getPortText()));
    }
    return texts;
}

// Points the server setting at the local test server for each test and clears it afterwards, so
// that no address carries over. Tests may set other lists in between.
class InfoRetriever : public test::LocalCddbTest
{
protected:
    void SetUp() override { setServers(("127.0.0.1:" + std::to_string(s_server->port())).c_str()); }
    void TearDown() override { setServers(nullptr); }

    /// Runs a lookup whose server behaviour is picked by the client name.
    tovu::P<CFreeDBInfoRetriever> lookUp(const char* scenario, IFreeDBHandler* handler)
    {
        // The scenario travels as the client name, which the local server answers by. The
        // retriever does its work in step(), which is called until it reports the end. The handler
        // may be null.
        tovu::P<CFreeDBInfoRetriever> retriever = CFreeDBInfoRetriever::create(
            *workedDisc(), tovu::latin1String(scenario), tovu::latin1Literal("1.0"), handler);
        EXPECT_TRUE(test::pollUntil([&] { return retriever->step(); }));
        return retriever;
    }
};

TEST_F(InfoRetriever, ServerListSetting)
{
    const slx::test::CaptureLog log("freedb");
    // Spaces, commas and semicolons all separate entries, and a missing port becomes 80. Refused
    // are the underscore in a host name, ports 0 and 99999, a port that is not a number, and a
    // name that starts with a hyphen.
    const tovu::P<tovu::IArray> parsed = CFreeDBServerList::parse(tovu::latin1Literal(
        " 127.0.0.1:8080; cddb.lan ,,bad_host:80;x:0;y:99999;z:8a;-a;ok-1.example:1"));
    EXPECT_EQ(serverTexts(parsed),
              (std::vector<std::string>{"127.0.0.1:8080", "cddb.lan:80", "ok-1.example:1"}));
    // One line for each of the five refused entries; the empty ones between the commas are passed
    // over without a line.
    EXPECT_EQ(log.lines().size(), 5u);
    EXPECT_NE(log.lines()[0].find("'bad_host:80'"), std::string::npos);

    setServers("10.1.2.3:81 cddb.lan");
    EXPECT_EQ(serverTexts(CFreeDBServerList::load()),
              (std::vector<std::string>{"10.1.2.3:81", "cddb.lan:80"}));
    // A setting without one usable entry counts like no setting: the default server is used, so
    // the list does not come out empty.
    setServers("%%%");
    EXPECT_EQ(serverTexts(CFreeDBServerList::load()),
              (std::vector<std::string>{"gnudb.gnudb.org:80"}));
    setServers(nullptr);
    EXPECT_EQ(serverTexts(CFreeDBServerList::load()),
              (std::vector<std::string>{"gnudb.gnudb.org:80"}));
}

TEST_F(InfoRetriever, UnambiguousAnswersAreReadWithoutAChoice)
{
    for (const char* scenario : {"exact", "same"}) {
        SCOPED_TRACE(scenario);
        const tovu::P<CFreeDBInfoRetriever> retriever = lookUp(scenario, m_handler.get());
        EXPECT_EQ(m_handler->choices, 0);
        ASSERT_NE(retriever->getResult(), nullptr);
        EXPECT_EQ(tovu::toUTF8Bytes(retriever->getResult()->getTitle()), "Album");
        EXPECT_EQ(retriever->getResult()->getTrackCount(), 3);
        EXPECT_FALSE(retriever->hasLookupFailed());
    }
    // The handler is shared by both scenarios, so this covers the two lookups together.
    EXPECT_TRUE(m_handler->errors.empty());
}

TEST_F(InfoRetriever, DifferentMatchesAreChosen)
{
    struct Case
    {
        const char* scenario;
        int choice;
        bool exact;
        std::vector<std::string> offered;
        bool result;
    };
    // A choice is the index of an offered match, and -1 declines. A single inexact match is still
    // offered, as it may be another disc, and even an empty list is put to the handler.
    const Case cases[] = {
        {"several", 1, true, {"A / First", "B / Second Disc"}, true},
        {"several", -1, true, {"A / First", "B / Second Disc"}, false},
        {"inexact", 0, false, {"C / D"}, true},
        {"emptylist", -1, true, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scenario) + " " + std::to_string(c.choice));
        // A new handler for each case starts its counters at zero.
        const tovu::P<RecordingHandler> handler = RecordingHandler::create();
        handler->choice = c.choice;
        const tovu::P<CFreeDBInfoRetriever> retriever = lookUp(c.scenario, handler.get());
        EXPECT_EQ(handler->choices, 1);
        EXPECT_EQ(handler->lastExact, c.exact);
        EXPECT_EQ(handler->offered, c.offered);
        EXPECT_EQ(retriever->getResult() != nullptr, c.result);
        // Declining ends the lookup without a result but is no failure; the handler hears of it as
        // an abort instead.
        EXPECT_FALSE(retriever->hasLookupFailed());
        EXPECT_EQ(handler->aborts, c.result ? 0 : 1);
    }

    // Without a handler a needed choice ends the lookup silently.
    const tovu::P<CFreeDBInfoRetriever> unhandled = lookUp("several", nullptr);
    EXPECT_EQ(unhandled->getResult(), nullptr);
    EXPECT_FALSE(unhandled->hasLookupFailed());
}

TEST_F(InfoRetriever, LookupsWithoutResult)
{
    struct Case
    {
        const char* scenario;
        bool failed;
        const char* error;
    };
    // An unknown disc is an ordinary answer: no error text and no report. An invalid reply or an
    // error code makes the lookup fail.
    for (Case c : {Case{"nomatch", false, ""},
                   Case{"cddberror", true, "The server returned an invalid reply."},
                   Case{"readfail", true, "The server returned an error message (code 401)."}}) {
        SCOPED_TRACE(c.scenario);
        const tovu::P<RecordingHandler> handler = RecordingHandler::create();
        const tovu::P<CFreeDBInfoRetriever> retriever = lookUp(c.scenario, handler.get());
        EXPECT_EQ(retriever->getState(), CFreeDBInfoRetriever::kFinished);
        EXPECT_EQ(retriever->getResult(), nullptr);
        EXPECT_EQ(retriever->hasLookupFailed(), c.failed);
        EXPECT_EQ(tovu::toUTF8Bytes(retriever->getErrorText()), c.error);
        // The one server failed: the user hears of it once.
        EXPECT_EQ(handler->errors,
                  c.failed ? std::vector<std::string>{c.error} : std::vector<std::string>{});
    }

    // A disc without tracks has no id: nothing is asked.
    const tovu::P<CFreeDBInfoRetriever> empty =
        CFreeDBInfoRetriever::create(*CFreeDBDiscInfo::create(), tovu::latin1Literal("exact"),
                                     tovu::latin1Literal("1.0"), m_handler.get());
    // The first step already reports the end, although the scenario would have delivered a disc.
    EXPECT_TRUE(empty->step());
    EXPECT_EQ(empty->getResult(), nullptr);
}

// A failed server is logged and the next one asked; the user hears of a failure only when
// every server failed, and then once.
TEST_F(InfoRetriever, FailedServersAreLoggedAndSkipped)
{
    const std::string good = "127.0.0.1:" + std::to_string(s_server->port());
    const std::string dead = "127.0.0.1:" + std::to_string(closedPort());
    const std::string alsoDead = "127.0.0.1:" + std::to_string(closedPort());
    struct Case
    {
        std::string servers;
        const char* scenario;
        bool result;
        size_t failedLines;
        /// A server the log says failed.
        std::string failed;
        size_t reports;
    };
    // In the second case the log must name the second dead server, which proves that it was asked
    // after the first. The third lists one server twice: equal entries are not merged, so it fails
    // twice and is still reported once.
    const Case cases[] = {
        {dead + ";" + good, "exact", true, 1, dead, 0},
        {dead + ";" + alsoDead, "exact", false, 2, alsoDead, 1},
        // Each server gets one read; after the last the lookup fails.
        {good + ";" + good, "readfail", false, 2, good, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.servers + " " + c.scenario);
        const slx::test::CaptureLog log("freedb");
        // Replaces the list from SetUp(); the retriever must be created after this to use it.
        setServers(c.servers.c_str());
        const tovu::P<RecordingHandler> handler = RecordingHandler::create();
        const tovu::P<CFreeDBInfoRetriever> retriever = lookUp(c.scenario, handler.get());
        EXPECT_EQ(retriever->getResult() != nullptr, c.result);
        EXPECT_EQ(retriever->hasLookupFailed(), !c.result);
        size_t failedLines = 0;
        // Adds 1 for each line that reports a failed server.
        for (const std::string& line : log.lines())
            failedLines += line.find(" failed: ") != std::string::npos;
        EXPECT_EQ(failedLines, c.failedLines);
        EXPECT_TRUE(log.has("The server " + c.failed + " failed: "));
        ASSERT_EQ(handler->errors.size(), c.reports);
        if (c.reports > 0) {
            EXPECT_EQ(handler->errors[0], tovu::toUTF8Bytes(retriever->getErrorText()));
            EXPECT_EQ(handler->contexts[0], "CFreeDBInfoRetriever: every server failed");
        }
    }
}

// Titles are compared without the artist before " / ", and whole if there is no such separator.
// Case, spaces and punctuation do not count, also for letters like Ü. A "2" at the end of
// "Greatest Hits" still passes as the same disc, "at Home" after "Live" does not, and titles of
// mere punctuation do not match each other.
TEST(SameDisc, TitlesAfterTheArtist)
{
    struct Case
    {
        const char* a;
        const char* b;
        bool same;
    };
    for (Case c :
         {Case{"Artist / Best Of!", "Artist / best of", true},
          Case{"A / Live", "B / Live at Home", false},
          Case{"X / Hits Vol. 2", "Y / Hits Vol 2 (Remastered)", false},
          Case{"A / Greatest Hits", "B / Greatest Hits 2", true}, Case{"A / !!!", "B / ???", false},
          Case{"No Separator", "Other / no separator", true},
          Case{"A / \xC3\x9C"
               "ber",
               "B / \xC3\xBC"
               "ber",
               true}}) {
        SCOPED_TRACE(std::string(c.a) + " | " + c.b);
        const tovu::P<CFreeDBDiscDesc> a =
            CFreeDBDiscDesc::create(tovu::latin1Literal("rock"), 1, test::text(c.a));
        const tovu::P<CFreeDBDiscDesc> b =
            CFreeDBDiscDesc::create(tovu::latin1Literal("rock"), 1, test::text(c.b));
        EXPECT_EQ(CFreeDBInfoRetriever::isSameDisc(*a, *b), c.same);
    }
    // Digits and letters outside ASCII survive normalising; the full stop and the spaces go.
    EXPECT_EQ(CFreeDBInfoRetriever::normalizeTitle(test::text("Hits Vol. 2 \xC3\x84")),
              U"hitsvol2\u00e4");
}

} // namespace
} // namespace freedb
