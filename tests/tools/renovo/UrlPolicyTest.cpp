// The address policy: HTTPS anywhere, plain HTTP only to the named loopback server, nothing ambiguous.
#include "tools/renovo/CUrlPolicy.h"
#include "tools/renovo/RenovoErrors.h"
#include "tests/tools/renovo/TestSupport.h"

using renovo::CAddressError;
using renovo::CUrlPolicy;

namespace {

WT_TEST(UrlPolicyAllowsHttpsAndOnlyTheNamedLoopbackServer)
{
    enum class Answer { Refused, Remote, Loopback };
    struct Case
    {
        const wchar_t* server;
        const wchar_t* url;
        Answer answer;
    };
    const Case cases[] = {
        {L"", L"https://update.pendravel.example/quenthalix/renovo.ini", Answer::Remote},
        {L"", L"HTTPS://update.pendravel.example:8443/renovo.ini?x=1", Answer::Remote},
        {L"", L"https://127.0.0.1:4433/renovo.ini", Answer::Loopback},
        {L"", L"http://update.pendravel.example/renovo.ini", Answer::Refused},
        {L"", L"http://127.0.0.1/renovo.ini", Answer::Refused},
        {L"127.0.0.1:8080", L"http://127.0.0.1:8080/files/renovo.ini", Answer::Loopback},
        {L"127.0.0.1:8080", L"https://update.pendravel.example/renovo.ini", Answer::Remote},
        {L"127.0.0.1:8080", L"http://127.0.0.1:8081/renovo.ini", Answer::Refused},
        {L"127.0.0.1:8080", L"http://127.0.0.2:8080/renovo.ini", Answer::Refused},
        {L"127.0.0.1:8080", L"http://localhost:8080/renovo.ini", Answer::Refused},
        {L"127.0.0.1:8080", L"http://update.pendravel.example:8080/renovo.ini", Answer::Refused},
        {L"127.0.0.1", L"http://127.0.0.1/renovo.ini", Answer::Loopback},
        {L"127.0.0.1", L"http://127.0.0.1:80/renovo.ini", Answer::Loopback},
        {L"[::1]:8080", L"http://[::1]:8080/renovo.ini", Answer::Loopback},
        // Ways to hide another server behind the allowed one.
        {L"127.0.0.1:8080", L"http://127.0.0.1:8080@update.pendravel.example/renovo.ini",
         Answer::Refused},
        {L"127.0.0.1:8080", L"http://user:secret@127.0.0.1:8080/renovo.ini", Answer::Refused},
        {L"127.0.0.1:8080", L"http://127.0.0.1:8080\\@update.pendravel.example/", Answer::Refused},
        {L"", L"https://user@update.pendravel.example/renovo.ini", Answer::Refused},
        // Other schemes, relative and malformed addresses.
        {L"127.0.0.1:8080", L"ftp://127.0.0.1:8080/renovo.ini", Answer::Refused},
        {L"127.0.0.1:8080", L"file:///C:/renovo.ini", Answer::Refused},
        {L"", L"renovo.ini", Answer::Refused},
        {L"", L"https:///renovo.ini", Answer::Refused},
        {L"", L"https://update.pendravel.example:99999/renovo.ini", Answer::Refused},
        {L"", L"https://update.pendravel.example/re novo.ini", Answer::Refused},
        {L"", L"https://update.pendravel.example/renovo.ini\r\nX-Header: 1", Answer::Refused},
        {L"", L"", Answer::Refused},
    };
    for (const Case& test : cases) {
        WT_TRACE(wintest::utf8(std::wstring(test.server) + L" " + test.url));
        const CUrlPolicy policy(test.server);
        if (test.answer == Answer::Refused) {
            const std::wstring message = EXPECT_THROW_AS(CAddressError, policy.check(test.url));
            WT_CHECK(message.find(L"refused") != std::wstring::npos);
        } else {
            try {
                WT_CHECK_EQ(policy.check(test.url), test.answer == Answer::Loopback);
            } catch (const CAddressError& error) {
                wintest::fail(__FILE__, __LINE__, wintest::utf8(error.message()));
            }
        }
    }
    WT_CHECK(EXPECT_THROW_AS(CAddressError, CUrlPolicy().check(std::wstring(2100, L'a')))
                 .find(L"too long")
             != std::wstring::npos);
}

WT_TEST(UrlPolicyTakesOnlyLoopbackServersFromTheSettings)
{
    for (const wchar_t* server :
         {L"10.0.0.1:8080", L"update.pendravel.example:80", L"localhost:8080", L"127.0.0.1:0",
          L"127.0.0.1:http", L"127.0.0.256:80", L"127.1:80", L"[::2]:80", L"127.0.0.1:8080/path"}) {
        WT_TRACE(wintest::utf8(server));
        EXPECT_THROW_AS(CAddressError, CUrlPolicy{server});
    }

    // From the registry: a missing value means HTTPS only.
    const std::wstring key = L"Software\\RenovoTests\\UrlPolicy";
    RegDeleteKeyW(HKEY_CURRENT_USER, key.c_str());
    CUrlPolicy none = CUrlPolicy::fromRegistry(HKEY_CURRENT_USER, key, L"UpdateLoopbackServer");
    WT_CHECK(!none.allowsLoopback());
    HKEY opened = nullptr;
    WT_REQUIRE(RegCreateKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr,
                               &opened, nullptr)
               == ERROR_SUCCESS);
    const auto store = [&](const std::wstring& value) {
        RegSetValueExW(opened, L"UpdateLoopbackServer", 0, REG_SZ,
                       reinterpret_cast<const BYTE*>(value.c_str()),
                       static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    };
    store(L"127.0.0.1:8123");
    WT_CHECK(CUrlPolicy::fromRegistry(HKEY_CURRENT_USER, key, L"UpdateLoopbackServer")
                 .check(L"http://127.0.0.1:8123/renovo.ini"));
    store(L"192.168.1.1:8123");
    EXPECT_THROW_AS(CAddressError,
                    CUrlPolicy::fromRegistry(HKEY_CURRENT_USER, key, L"UpdateLoopbackServer"));
    RegCloseKey(opened);
    RegDeleteKeyW(HKEY_CURRENT_USER, key.c_str());
}

} // namespace
