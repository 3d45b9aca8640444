// The check exchange's time limit runs on the framework's monotonic clock.
#include "app/core/FrameworkPackages.h"
#include "app/wizard/inet/CCheckExchange.h"
#include "tests/app/support/WxTestSupport.h"
#include "tests/framework/net/LoopbackListener.h"
#include "tests/framework/platform/StoppedClock.h"

#include "framework/platform/posix/UniqueDescriptor.h"

#include <gtest/gtest.h>

#include <sys/socket.h>

#include <string>

namespace {

using tinet::CCheckExchange;

class CheckExchange : public testing::Test
{
protected:
    // The exchange runs on the framework's packages, so they are started before each test and
    // stopped after it.
    void SetUp() override { slx::StartFrameworkPackages(); }
    void TearDown() override { slx::StopFrameworkPackages(); }
};

TEST_F(CheckExchange, GivesUpOnceTheFrameworksClockPassesTheLimit)
{
    // A server that takes the request and never answers.
    const test::LoopbackListener listener = test::listenOnLoopback(4, SOCK_NONBLOCK);
    ASSERT_NE(listener.port, 0);
    const std::string target = "http://127.0.0.1:" + std::to_string(listener.port) + "/check";

    // Stopped before the exchange starts, so that the real time spent in the loop below does not
    // count towards the limit.
    test::StoppedClock clock;
    tovu::P<CCheckExchange> exchange = CCheckExchange::Start(tovu::utf8String(target.c_str()));
    tovu::posix::UniqueDescriptor client;
    std::string request;
    // Client and server take turns on this one thread, so accept and receive must not block: a try
    // that finds nothing returns -1 and the next round repeats it.
    testsupport::RunEventLoop(testsupport::kPatience, [&] {
        exchange->Poll();
        if (!client.isOpen())
            client.reset(
                ::accept4(listener.socket.get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
        char buffer[1024];
        const ssize_t got = client.isOpen() ? ::recv(client.get(), buffer, sizeof buffer, 0) : -1;
        if (got > 0)
            request.append(buffer, static_cast<size_t>(got));
        // The blank line ends the request's headers; they may arrive in several pieces, hence the
        // search in all the text gathered.
        return request.find("\r\n\r\n") != std::string::npos;
    });
    ASSERT_EQ(request.rfind("GET /check HTTP/1.1\r\n", 0), 0u) << request;

    // The limit itself still counts as in time: at exactly kTimeoutMilliseconds the exchange runs
    // on, and one millisecond more fails it.
    clock.advance(CCheckExchange::kTimeoutMilliseconds);
    EXPECT_EQ(exchange->Poll(), CCheckExchange::State::kRunning);
    clock.advance(1);
    EXPECT_EQ(exchange->Poll(), CCheckExchange::State::kFailed);
    EXPECT_EQ(tovu::toUTF8Bytes(exchange->GetError()), "No answer from " + target);
}

} // namespace
