// Helpers of the lookup tests: the framework packages, a recording handler, polling.
#pragma once

#include "tests/app/disc/LocalCddbServer.h"

#include "app/disc/CFreeDBCommand.h"
#include "app/disc/CFreeDBDiscInfo.h"
#include "app/disc/CFreeDBServerList.h"
#include "app/disc/IFreeDBHandler.h"
#include "tests/framework/net/NetTestSupport.h"
#include "tests/framework/platform/ScopedEnvironment.h"

#include "framework/core/Cast.h"
#include "framework/platform/CURI.h"
#include "framework/platform/IValueStoreManager.h"

#include <gtest/gtest.h>

#include <glib.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

namespace freedb::test {

inline tovu::String text(const std::string& utf8Text)
{
    return tovu::utf8StringN(utf8Text.data(), int(utf8Text.size()));
}

/// Dispatches what the thread's main context has ready (name resolution answers there).
inline void pumpEvents()
{
    for (int passes = 0; passes < 100 && g_main_context_iteration(nullptr, FALSE); ++passes) {
    }
}

/// Calls `step` (true when done) with events pumped in between; false after `limit`.
template <class Step>
bool pollUntil(Step&& step, std::chrono::milliseconds limit = std::chrono::seconds(30))
{
    return tovu::net::test::pollUntil(
        [&] {
            pumpEvents();
            return step();
        },
        limit);
}

inline bool runCommand(CFreeDBCommand& command)
{
    return pollUntil([&] {
        command.work();
        return command.getState() == CFreeDBCommand::kFinished;
    });
}

/// Records what reaches it; chooses the match at `choice` (-1: none).
class RecordingHandler : public IFreeDBHandler
{
public:
    static tovu::P<RecordingHandler> create() { return tovu::adopt(new RecordingHandler()); }

    void reportError(const tovu::CException& error, const tovu::String& context) override
    {
        errors.push_back(tovu::toUTF8Bytes(error.getDescription()));
        contexts.push_back(tovu::toUTF8Bytes(context));
    }

    tovu::P<CFreeDBDiscDesc> chooseDisc(const tovu::P<tovu::IEnum>& matches, bool exact) override
    {
        ++choices;
        lastExact = exact;
        offered.clear();
        tovu::P<CFreeDBDiscDesc> chosen;
        while (matches->hasMoreElements()) {
            tovu::P<tovu::IBase> element;
            matches->nextElement(element);
            CFreeDBDiscDesc* match = tovu::cast<CFreeDBDiscDesc>(element.get());
            if (int(offered.size()) == choice)
                chosen = tovu::P<CFreeDBDiscDesc>(match);
            offered.push_back(tovu::toUTF8Bytes(match->getTitle()));
        }
        return chosen;
    }

    void abortChoice() override { ++aborts; }

    int choice = -1;
    int choices = 0;
    bool lastExact = false;
    int aborts = 0;
    std::vector<std::string> offered;
    std::vector<std::string> errors;
    std::vector<std::string> contexts;
};

/// No proxy from the environment the tests run in.
struct NoProxy
{
    ::ScopedEnvironment lower{"http_proxy", nullptr};
    ::ScopedEnvironment upper{"HTTP_PROXY", nullptr};
};

/// Tests against the local CDDB server, started once for the suite.
class LocalCddbTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_server = new LocalCddbServer();
        ASSERT_TRUE(s_server->isRunning());
    }
    static void TearDownTestSuite()
    {
        delete s_server;
        s_server = nullptr;
    }

    static tovu::P<tovu::IURI> server(int port = s_server->port())
    {
        return CFreeDBServerList::createServer(tovu::latin1Literal("127.0.0.1"), port);
    }

    /// A port on 127.0.0.1 that nobody listens on.
    static int closedPort()
    {
        int port = 0;
        ::close(tovu::net::test::listenOnLoopback(port));
        return port;
    }

    /// Writes the server-list setting; null removes it.
    static void setServers(const char* value)
    {
        const tovu::String key =
            tovu::latin1Literal(CFreeDBServerList::kSettingsKey).replaceAll("\\", "/");
        const tovu::P<tovu::IURI> uri = tovu::CURI::create("registry:HKEY_CURRENT_USER/" + key);
        const tovu::P<tovu::IValueStore> store =
            tovu::IValueStoreManager::global->openValueStore(uri, tovu::IValueStore::kReadWrite);
        ASSERT_TRUE(store);
        if (value)
            store->setString(tovu::latin1Literal(CFreeDBServerList::kServersValue),
                             tovu::latin1String(value));
        else if (store->hasValue(tovu::latin1Literal(CFreeDBServerList::kServersValue)))
            store->deleteValue(tovu::latin1Literal(CFreeDBServerList::kServersValue));
        store->flush();
    }

    /// Two tracks of 15000 and 20000 frames: the disc id 0601d202.
    static tovu::P<CFreeDBDiscInfo> workedDisc()
    {
        tovu::P<CFreeDBDiscInfo> disc = CFreeDBDiscInfo::create();
        disc->addTrack(0, 15000);
        disc->addTrack(15000, 20000);
        disc->computeDiscId();
        return disc;
    }

    NoProxy m_noProxy;
    tovu::P<RecordingHandler> m_handler = RecordingHandler::create();
    static inline LocalCddbServer* s_server = nullptr;
};

} // namespace freedb::test
