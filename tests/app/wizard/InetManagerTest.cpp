// The internet-service manager: links by kind, the automatic information check and the
// modal update check against a local server.
#include "app/core/FrameworkPackages.h"
#include "app/wizard/CTmlInetManager.h"
#include "app/wizard/inet/CInetSettings.h"
#include "app/wizard/inet/CInfoCheckSettingsDialog.h"
#include "app/wizard/inet/InetLinks.h"
#include "tests/app/support/WxTestSupport.h"
#include "tests/app/wizard/InteractionSupport.h"

#include "framework/platform/CURI.h"
#include "tests/support/RequestHead.h"

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using slx::CTmlInetManager;

// The manager gets this as its settings key, and the fixture reaches the same values by appending
// a subkey such as "\\tml_inet", so both sides must go on using this one constant.
const char* const kKey = "Software\\Tormelin\\Tormelin Vantrel 2009";
/// A maker's site that is not a reserved name.
const char* const kSite = "https://maker-site.net/vantrel";

/// Answers every request on 127.0.0.1 with one canned HTTP response and keeps the request
/// lines.
class LocalServer
{
public:
    // Binds, listens and learns the port before the thread starts, so Address() is valid as soon
    // as the constructor returns. A client that connects before the first accept waits in the
    // listen queue.
    explicit LocalServer(std::string response) : m_response(std::move(response))
    {
        m_socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        // The port stays zero, which lets the system pick a free one; getsockname below reads back
        // which one it was. Tests therefore never depend on a fixed port.
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(m_socket, 4);
        socklen_t length = sizeof address;
        ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        // Started last, in the body, when every member is constructed, including the mutex and the
        // request list declared after the thread.
        m_thread = std::thread([this] { Serve(); });
    }
    ~LocalServer()
    {
        // Set before the socket is shut down: a thread blocked in accept is woken with an error
        // and returns, while one busy with a client finishes its answer and then sees the flag.
        m_stop = true;
        ::shutdown(m_socket, SHUT_RDWR);
        ::close(m_socket);
        // Serve uses the members, so the thread must have ended before they are destroyed;
        // destroying a thread that is still joinable would also terminate the program.
        m_thread.join();
    }

    std::string Address(const char* path = "/check") const
    {
        return "http://127.0.0.1:" + std::to_string(m_port) + path;
    }
    std::vector<std::string> Requests() const
    {
        // The server thread may be appending at this moment, so the list is copied under the lock
        // and the caller gets a snapshot.
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_requests;
    }

private:
    // Handles one client at a time: reads the request head, records its first line, sends the
    // canned response and closes the connection.
    void Serve()
    {
        while (!m_stop) {
            const int client = ::accept(m_socket, nullptr, nullptr);
            if (client < 0)
                return;
            const std::string request = readRequestHead(client);
            {
                const std::lock_guard<std::mutex> lock(m_mutex);
                // Recorded before the response is sent, so a test that has seen the answer also
                // finds its request in the list. Without a line end, find gives npos and the whole
                // text is kept.
                m_requests.push_back(request.substr(0, request.find("\r\n")));
            }
            ::send(client, m_response.data(), m_response.size(), MSG_NOSIGNAL);
            ::close(client);
        }
    }

    std::string m_response;
    int m_socket = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    mutable std::mutex m_mutex;
    std::vector<std::string> m_requests;
};

// Builds a complete response whose length is counted in bytes: "version=1.0\n" gives
// Content-Length 12. "Connection: close" matches the server, which closes after one answer.
std::string reply(const std::string& body, const char* status = "200 OK")
{
    return std::string("HTTP/1.1 ") + status + "\r\nContent-Type: text/plain\r\nContent-Length: "
        + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

// Gives each test a manager with a fixed product identity and a usable site. The expected queries
// and the version comparisons below rest on the values passed in SetUp.
class InetManager : public testing::Test
{
protected:
    void SetUp() override
    {
        slx::StartFrameworkPackages();
        m_manager = CTmlInetManager::Create(
            nullptr, tovu::latin1Literal("1720"), tovu::latin1Literal("1.0"),
            tovu::latin1Literal("standard edition"), tovu::latin1Literal("en-us"),
            tovu::latin1Literal(kKey), tovu::latin1Literal("/opt/vantrel/"),
            tovu::latin1Literal(kSite));
    }
    void TearDown() override
    {
        // The fixture lets go of the manager before the settings are emptied and the framework
        // packages are stopped, the reverse of the order in SetUp.
        m_manager = nullptr;
        // Both subkeys are emptied, because tests store a check address in either one, and
        // WithoutAnAddressNoCheckRuns needs to find none.
        for (const char* sub : {"\\tml_inet", "\\InfoChannels"}) {
            const tovu::P<tinet::CInetSettings> settings = Settings(sub);
            for (const char* name :
                 {tinet::CInetSettings::kCheckAddress, tinet::CInetSettings::kLastCheck,
                  tinet::CInetSettings::kLatestVersion, tinet::CInetSettings::kNews})
                settings->SetString(name, tovu::emptyString());
        }
        slx::StopFrameworkPackages();
    }

    // Opens the settings below the manager's key; the subkey brings its own leading backslash. The
    // information check reads "\\tml_inet", the modal update check "\\InfoChannels".
    static tovu::P<tinet::CInetSettings> Settings(const char* subKey)
    {
        const tovu::String key = tovu::latin1Literal(kKey) + subKey;
        return tinet::CInetSettings::Create(key, key);
    }

    /// Polls the information check until it ends.
    void WaitForInfoCheck()
    {
        testsupport::RunEventLoop(testsupport::kPatience,
                                  [&] { return !m_manager->GetInfoCheck()->IsRunning(); });
        // Tells a check that ended from a wait that ran out of time. A failed ASSERT here leaves
        // only this helper, so the calling test still runs on.
        ASSERT_FALSE(m_manager->GetInfoCheck()->IsRunning());
    }

    tovu::P<CTmlInetManager> m_manager;
};

TEST_F(InetManager, EveryLinkKindHasAWebAddressWithTheProductsIdentity)
{
    for (int kind : {3, 4, 5, 6, 7, 8, 9, 12, 13}) {
        SCOPED_TRACE(kind);
        const tovu::P<tovu::IURI> link = m_manager->GetLink(kind);
        ASSERT_TRUE(link);
        EXPECT_TRUE(link->isScheme(tovu::latin1Literal("https")));
        const std::string text = tovu::toUTF8Bytes(link->toString());
        // rfind with position 0 matches only at the start, so this is a prefix test. The site
        // constant has no final slash; the link has to add it.
        EXPECT_EQ(text.rfind("https://maker-site.net/vantrel/", 0), 0u) << text;
        EXPECT_NE(text.find("product=1720&version=1.0&edition=standard%20edition&lang=en-us"),
                  std::string::npos)
            << text;
    }
    // Kinds without a page give null: some lie in gaps between the valid ones, the others outside
    // their range.
    for (int kind : {-1, 0, 1, 2, 10, 11, 14})
        EXPECT_FALSE(m_manager->GetLink(kind)) << kind;
    EXPECT_NE(tovu::toUTF8Bytes(m_manager->GetLink(CTmlInetManager::kSupport)->toString()),
              tovu::toUTF8Bytes(m_manager->GetLink(CTmlInetManager::kUpdate)->toString()));
}

TEST(InetLinks, OnlyASiteOfItsOwnHasLinks)
{
    // Names are judged by whole labels: "shop.example.net" is refused as part of a reserved
    // domain, but "examples.com" and "test-maker.org" pass. Letter case, a final dot, a user name
    // and a port make no difference, while a scheme other than http or https, or a missing host,
    // refuses the address.
    const struct
    {
        const char* site;
        bool usable;
    } cases[] = {
        {"", false},
        {"   ", false},
        {"https://www.tormelin.example/", false},
        {"https://example.com", false},
        {"http://WWW.Example.ORG/path", false},
        {"https://shop.example.net/", false},
        {"https://maker.test/", false},
        {"https://a.b.invalid", false},
        {"http://localhost:8080/", false},
        {"http://vantrel.localhost/", false},
        {"https://example./", false},
        {"ftp://maker-site.net/", false},
        {"maker-site.net", false},
        {"https://", false},
        {"https://maker-site.net", true},
        {"HTTPS://Maker-Site.NET./de/?ref=app", true},
        {"http://user@examples.com:8080/x", true},
        {"https://test-maker.org/", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.site);
        EXPECT_EQ(tinet::IsUsableSiteAddress(tovu::latin1String(c.site)), c.usable);
        const tovu::P<CTmlInetManager> manager = CTmlInetManager::Create(
            nullptr, tovu::latin1Literal("1720"), tovu::latin1Literal("1.0"),
            tovu::latin1Literal("standard"), tovu::latin1Literal("en-us"),
            tovu::latin1Literal(kKey), tovu::latin1Literal("/"), tovu::latin1String(c.site));
        // HasSite and GetLink must agree with the address test: with an unusable site every kind
        // that otherwise has a link gives null.
        EXPECT_EQ(manager->HasSite(), c.usable);
        for (int kind : {3, 4, 5, 6, 7, 8, 9, 12, 13})
            EXPECT_EQ(manager->GetLink(kind) != nullptr, c.usable) << kind;
    }
    // The site's query and fragment give way to the product's query.
    EXPECT_EQ(
        tovu::toUTF8Bytes(tinet::MakeLinkTargetURL(
            tovu::latin1Literal("https://maker-site.net/de?ref=app#top"),
            tovu::latin1Literal("support"), tovu::latin1Literal("1720"), tovu::latin1Literal("1.0"),
            tovu::latin1Literal("standard"), tovu::latin1Literal("de-de"))),
        "https://maker-site.net/de/support?product=1720&version=1.0&edition=standard&lang=de-de");
}

TEST_F(InetManager, OpenLinkStartsNothingButWebPages)
{
    // A null link is refused with false, just like the local paths and the other schemes below.
    EXPECT_FALSE(CTmlInetManager::OpenLink(nullptr));
    for (const char* address : {"file:///bin/sh", "/usr/bin/xterm", "mailto:someone@example.org"}) {
        SCOPED_TRACE(address);
        EXPECT_FALSE(
            CTmlInetManager::OpenLink(tovu::CURI::create(tovu::latin1String(address)).get()));
    }
}

TEST_F(InetManager, AWebLinkReachesTheBrowserAsOneArgument)
{
    const wizardtest::RecordingBrowser browser;
    // The second address holds characters a shell would act on: a command substitution,
    // backquotes, a semicolon, an ampersand and quotes. If the link went through a shell, it would
    // arrive split or altered.
    const tovu::P<tovu::IURI> links[] = {
        m_manager->GetLink(CTmlInetManager::kSupport),
        tovu::CURI::create(
            tovu::latin1Literal("https://example.org/a%20b?q=$(touch%20x);`id`&x='1'")),
    };
    std::vector<std::vector<std::string>> expected;
    for (const tovu::P<tovu::IURI>& link : links) {
        EXPECT_TRUE(CTmlInetManager::OpenLink(link.get()));
        // One launch is expected to have exactly one argument, the link's full text, hence a
        // vector with a single element.
        expected.push_back({tovu::toUTF8Bytes(link->toString())});
    }
    auto launches = browser.Launches(2);
    // Each launch is a process of its own and leaves a file with a random name, so the order of
    // the records says nothing; both sides are sorted before comparing.
    std::sort(launches.begin(), launches.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(launches, expected);
}

TEST_F(InetManager, WithoutAnAddressNoCheckRuns)
{
    ASSERT_NE(m_manager->GetInfoCheck(), nullptr);
    // The result is 0 although nothing starts, so a missing address is no error; only IsRunning
    // tells whether a check is under way.
    EXPECT_EQ(m_manager->GetInfoCheck()->StartAllAuto(), 0);
    EXPECT_FALSE(m_manager->GetInfoCheck()->IsRunning());
    const testsupport::DialogRecorder dialogs;
    EXPECT_TRUE(m_manager->CheckForUpdates(3, 0));
    ASSERT_EQ(dialogs.GetShown().size(), 1u);
    EXPECT_TRUE(
        dialogs.GetShown()[0].message.StartsWith("No address for update checks is set up."));
}

TEST_F(InetManager, AnAddressThatIsNotHttpFailsToStart)
{
    Settings("\\tml_inet")
        ->SetString(tinet::CInetSettings::kCheckAddress,
                    tovu::latin1Literal("ftp://127.0.0.1/check"));
    // Unlike a missing address, one that cannot be used gives -1, and no check is left running.
    EXPECT_EQ(m_manager->GetInfoCheck()->StartAllAuto(), -1);
    EXPECT_FALSE(m_manager->GetInfoCheck()->IsRunning());
}

TEST_F(InetManager, InformationCheckKeepsTheAnswerAndWaitsForTheInterval)
{
    const LocalServer server(reply("version=1.1\nnews=New themes\n"));
    const tovu::P<tinet::CInetSettings> settings = Settings("\\tml_inet");
    settings->SetString(tinet::CInetSettings::kCheckAddress,
                        tovu::utf8String(server.Address().c_str()));
    ASSERT_EQ(m_manager->GetInfoCheck()->StartAllAuto(), 0);
    EXPECT_TRUE(m_manager->GetInfoCheck()->IsRunning());
    WaitForInfoCheck();
    EXPECT_TRUE(m_manager->GetInfoCheck()->GetLastError().isEmpty())
        << tovu::toUTF8Bytes(m_manager->GetInfoCheck()->GetLastError());
    EXPECT_EQ(tovu::toUTF8Bytes(
                  settings->GetString(tinet::CInetSettings::kLatestVersion, tovu::String())),
              "1.1");
    EXPECT_EQ(tovu::toUTF8Bytes(settings->GetString(tinet::CInetSettings::kNews, tovu::String())),
              "New themes");
    EXPECT_GT(settings->GetInt64(tinet::CInetSettings::kLastCheck, 0), 0);
    ASSERT_EQ(server.Requests().size(), 1u);
    // The product's identity is appended as a query to the stored address, with the space in the
    // edition written as %20.
    EXPECT_EQ(server.Requests()[0],
              "GET /check?product=1720&version=1.0&edition=standard%20edition&lang=en-us HTTP/1.1");

    // Within the interval the next start asks nothing.
    EXPECT_EQ(m_manager->GetInfoCheck()->StartAllAuto(), 0);
    // The answer just received has set the time of the last check, so this start returns 0 without
    // running, and the server's count stays at one.
    EXPECT_FALSE(m_manager->GetInfoCheck()->IsRunning());
    EXPECT_EQ(server.Requests().size(), 1u);
}

TEST_F(InetManager, InformationCheckThatFindsNoServerKeepsNothing)
{
    int port = 0;
    {
        // Borrows a free port from a server that is gone at the end of this block, so that nobody
        // listens there when the check connects.
        const LocalServer closed(reply(""));
        port = std::stoi(closed.Address().substr(17));
    }
    const tovu::P<tinet::CInetSettings> settings = Settings("\\tml_inet");
    settings->SetString(
        tinet::CInetSettings::kCheckAddress,
        tovu::utf8String(("http://127.0.0.1:" + std::to_string(port) + "/").c_str()));
    // Starting succeeds even though no server is there; the failure shows only once the check has
    // run, as its last error.
    ASSERT_EQ(m_manager->GetInfoCheck()->StartAllAuto(), 0);
    WaitForInfoCheck();
    EXPECT_FALSE(m_manager->GetInfoCheck()->GetLastError().isEmpty());
    // A check without an answer must leave the time of the last check unset, so the default 0
    // comes back.
    EXPECT_EQ(settings->GetInt64(tinet::CInetSettings::kLastCheck, 0), 0);
}

TEST_F(InetManager, SettingsDialogEditsTheChecksAndShowsTheLastAnswer)
{
    const LocalServer server(reply("version=1.1\nnews=New themes\n"));
    const tovu::P<tinet::CInetSettings> settings = Settings("\\tml_inet");
    using Dialog = tinet::CInfoCheckSettingsDialog;
    {
        // The driver must exist before ConfigureInfoCheck, which returns only when the dialog
        // closes; the steps run inside the dialog's own loop.
        const wizardtest::ModalDriver driver([&](wxDialog& shown) {
            auto& dialog = dynamic_cast<Dialog&>(shown);
            EXPECT_EQ(dialog.GetLastAnswerText(), "No check has been answered yet.");
            EXPECT_TRUE(dialog.GetAutoCheckCtrl()->GetValue());
            EXPECT_EQ(dialog.GetIntervalCtrl()->GetValue(), 7);
            // The checks speak plain HTTP: another address is refused and the dialog stays.
            dialog.GetAddressCtrl()->SetValue("ftp://127.0.0.1/check");
            wizardtest::Click(*dialog.FindWindow(wxID_OK));
            EXPECT_TRUE(dialog.IsModal());
            dialog.GetAddressCtrl()->SetValue(server.Address());
            dialog.GetIntervalCtrl()->SetValue(3);
            wizardtest::Click(*dialog.FindWindow(wxID_OK));
        });
        EXPECT_TRUE(m_manager->ConfigureInfoCheck());
        // Exactly one message: the refused address caused it, and the second OK, with the server's
        // address, passed without any.
        EXPECT_EQ(driver.GetMessages(),
                  (std::vector<wxString>{
                      "The address of the information check must start with http://."}));
    }
    EXPECT_EQ(
        tovu::toUTF8Bytes(settings->GetString(tinet::CInetSettings::kCheckAddress, tovu::String())),
        server.Address());
    EXPECT_EQ(settings->GetInt64(tinet::CInetSettings::kCheckIntervalDays, 0), 3);

    // The check asks the address just saved; the dialog then tells what it heard.
    ASSERT_EQ(m_manager->StartChecks(), 0);
    WaitForInfoCheck();
    ASSERT_EQ(server.Requests().size(), 1u);
    {
        wxString answer;
        const wizardtest::ModalDriver driver([&](wxDialog& shown) {
            auto& dialog = dynamic_cast<Dialog&>(shown);
            // Copied out, because the text is compared after the dialog has closed.
            answer = dialog.GetLastAnswerText();
            EXPECT_TRUE(wizardtest::SaveScreenshot(dialog, "info-check-settings"));
            dialog.GetAutoCheckCtrl()->SetValue(false);
            wizardtest::Click(*dialog.FindWindow(wxID_OK));
        });
        EXPECT_TRUE(m_manager->ConfigureInfoCheck());
        EXPECT_TRUE(answer.StartsWith("Last answer: ")) << answer;
        EXPECT_TRUE(answer.EndsWith("\nNewest version: 1.1\nNew themes")) << answer;
    }
    // The default passed is 1, so a 0 can only be the value the dialog stored.
    EXPECT_EQ(settings->GetInt64(tinet::CInetSettings::kAutoCheck, 1), 0);
    {
        const wizardtest::ModalDriver driver([](wxDialog& shown) { shown.EndModal(wxID_CANCEL); });
        // Cancelling gives false, where closing with OK gave true.
        EXPECT_FALSE(m_manager->ConfigureInfoCheck());
    }
}

struct UpdateCase
{
    const char* name;
    std::string response;
    int kind;
    int extraFlags;
    int answer;
    // Null means that the check must show no dialog at all.
    const char* expectedMessage;
    bool expectedResult;
};

// Found by GoogleTest when it prints a parameter, so a failure names the case instead of dumping
// the struct's bytes.
void PrintTo(const UpdateCase& c, std::ostream* os)
{
    *os << c.name;
}

class UpdateCheck : public InetManager, public testing::WithParamInterface<UpdateCase>
{};

TEST_P(UpdateCheck, TellsTheResultAndReportsWhetherToClose)
{
    const UpdateCase& c = GetParam();
    const LocalServer server(c.response);
    // Stored after SetUp has created the manager, so the check has to read the address when it
    // runs.
    Settings("\\InfoChannels")
        ->SetString(tinet::CInetSettings::kCheckAddress,
                    tovu::utf8String(server.Address().c_str()));
    const testsupport::DialogRecorder dialogs(c.answer);
    // The call returns only when the check is over, so the dialogs and requests can be examined at
    // once, without waiting.
    EXPECT_EQ(m_manager->CheckForUpdates(c.kind, c.extraFlags), c.expectedResult);
    if (c.expectedMessage) {
        ASSERT_EQ(dialogs.GetShown().size(), 1u);
        EXPECT_EQ(dialogs.GetShown()[0].message, c.expectedMessage);
    } else {
        EXPECT_TRUE(dialogs.GetShown().empty());
    }
    EXPECT_EQ(server.Requests().size(), 1u);
}

// The manager's own version is 1.0. With kind 2 and flag 0x800 an equal version is passed over in
// silence, but 1.2 still brings up the question; with kind 3 an equal version and a server error
// are both reported.
INSTANTIATE_TEST_SUITE_P(
    Answers, UpdateCheck,
    testing::Values(UpdateCase{"Current", reply("version=1.0\n"), 3, 0, wxID_OK,
                               "You are using the newest version.", true},
                    UpdateCase{"CurrentQuietly", reply("version=1.0\n"), 2, 0x800, wxID_OK, nullptr,
                               true},
                    UpdateCase{"NewerDeclined", reply("version=1.2\n"), 2, 0x800, wxID_NO,
                               "Version 1.2 is available.\n\nOpen the update page now?", true},
                    UpdateCase{"ServerError", reply("oops", "500 Internal Server Error"), 3, 0,
                               wxID_OK, "The update check failed:\n\nHTTP status 500", true}),
    [](const testing::TestParamInfo<UpdateCase>& info) { return std::string(info.param.name); });

} // namespace
