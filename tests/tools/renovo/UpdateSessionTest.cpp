// The update session against the local update server of update-site.py: an update found, fetched,
// verified and installed; every refused, failed or stopped step leaves the installed files and says why.
#include "tools/renovo/CSignatureVerifier.h"
#include "tools/renovo/CUpdateSession.h"
#include "tools/renovo/RenovoErrors.h"
#include "tests/tools/renovo/SiteSupport.h"
#include "tests/tools/renovo/TestSupport.h"

#include <algorithm>
#include <functional>

using renovo::CHttpDownload;
using renovo::CUpdateIndex;
using renovo::CUpdateSession;
using renovotest::CScratchFolder;
using renovotest::readFile;
using renovotest::sitePath;

namespace {

/// Records what the session reports; `onWait` and `onBytes` may stop it.
struct CRecorder : renovo::IUpdateObserver
{
    std::vector<CHttpDownload::Phase> phases;
    // Each count as reported, for all requests in one row, so the last element belongs to the last
    // request.
    std::vector<uint64_t> received;
    std::vector<int> started;
    std::vector<int> finished;
    // Called after every wait, whether news came or the time ran out, so it also runs while a
    // server stays silent.
    std::function<void()> onWait;
    // Called after each report of received bytes, once the count has been recorded.
    std::function<void()> onBytes;

    void wait(HANDLE news, DWORD milliseconds) override
    {
        // Really waits on the handle, so the session runs at its normal pace; returning at once
        // would make it spin.
        WaitForSingleObject(news, milliseconds);
        if (onWait)
            onWait();
    }
    void phaseChanged(CHttpDownload::Phase phase) override { phases.push_back(phase); }
    void bytesReceived(uint64_t bytes) override
    {
        received.push_back(bytes);
        if (onBytes)
            onBytes();
    }
    void packageStarted(int entry) override { started.push_back(entry); }
    // Also called for packages that failed or were stopped, as the cancel test below relies on.
    void packageFinished(int entry) override { finished.push_back(entry); }
};

/// Limits that a loaded machine stays within: a TLS handshake under Wine may take seconds.
CHttpDownload::Limits patientLimits()
{
    CHttpDownload::Limits limits;
    limits.connectTimeoutMs = 30000;
    // Longer than the stall deadline, so a silent server is reported by the session's own deadline
    // and not by WinINet.
    limits.receiveTimeoutMs = 60000;
    limits.stallTimeoutMs = 30000;
    return limits;
}

/// The patient limits with a stall deadline short enough for a test to wait it out.
CHttpDownload::Limits stallLimits()
{
    CHttpDownload::Limits limits = patientLimits();
    limits.stallTimeoutMs = 2000;
    return limits;
}

/// A program folder holding the installed files of the site, and a session for one of its indexes.
struct Installation
{
    // The order of the members matters. They are initialised from top to bottom: program needs
    // root, update needs program, and session is built from both paths and the observer.
    // Destruction runs backwards, so the session is gone before root deletes the folder it works
    // in.
    CScratchFolder root;
    std::wstring program = root / L"program";
    std::wstring update = program + L"\\Update";
    CRecorder observer;
    CUpdateSession session;

    explicit Installation(std::wstring_view index, std::wstring_view mode = L"files",
                          CHttpDownload::Limits limits = patientLimits())
        : session(settings(index, mode, limits), observer)
    {
        // The body runs after the session has been constructed, so the folders and files exist
        // only from here on, in time for the first call on the session.
        CreateDirectoryW(program.c_str(), nullptr);
        CreateDirectoryW((program + L"\\bin").c_str(), nullptr);
        CreateDirectoryW(update.c_str(), nullptr);
        renovotest::writeFile(program + L"\\bin\\tool.dll",
                              readFile(sitePath(L"installed\\bin\\tool.dll")));
        renovotest::writeFile(program + L"\\readme.txt",
                              readFile(sitePath(L"installed\\readme.txt")));
    }

    // Called while the members are still being initialised; it may use program and update, which
    // come before session, but not session itself.
    CUpdateSession::Settings settings(std::wstring_view index, std::wstring_view mode,
                                      const CHttpDownload::Limits& limits) const
    {
        CUpdateSession::Settings result;
        result.programFolder = program;
        result.updateFolder = update;
        result.indexUrl = renovotest::indexUrl(index, mode);
        // The site's plain HTTP server is named to the policy. Other plain addresses stay refused,
        // which the cases otherport and remote test.
        result.policy = renovo::CUrlPolicy(renovotest::server());
        // Passed as a function, so the key file is read when the session asks for it, not when the
        // settings are made.
        result.loadKey = [] {
            return renovo::CSignatureVerifier::fromPem(readFile(sitePath(L"keys\\index.pub")));
        };
        result.limits = limits;
        return result;
    }

    // Compares the bytes with the site's original, so a file replaced by another of the same size
    // is noticed too.
    bool toolUnchanged() const
    {
        return readFile(program + L"\\bin\\tool.dll")
            == readFile(sitePath(L"installed\\bin\\tool.dll"));
    }
};

bool contains(std::wstring_view text, std::wstring_view part)
{
    return text.find(part) != std::wstring_view::npos;
}

// The whole path in the order a caller must follow: fetch the index, list what differs, download
// those entries, install them. Each step uses what the session kept from the one before.
WT_TEST(SessionInstallsAVerifiedUpdate)
{
    Installation setup(L"good");
    setup.session.fetchIndex();
    WT_REQUIRE(setup.session.hasIndex());
    // Stored as it came.
    WT_CHECK(readFile(setup.update + L"\\renovo.ini")
             == readFile(sitePath(L"index\\good\\renovo.ini")));
    WT_CHECK_EQ(setup.session.index().count(), 3);

    // The up-to-date readme is not listed.
    WT_CHECK(setup.session.listUpdates() == std::vector<int>({0, 1}));
    setup.session.downloadPackages({0, 1});
    WT_CHECK(setup.observer.started == std::vector<int>({0, 1}));
    WT_CHECK(setup.observer.finished == std::vector<int>({0, 1}));
    WT_CHECK(setup.session.index().item(0)->state == CUpdateIndex::State::Downloaded);
    WT_CHECK(setup.session.index().item(1)->state == CUpdateIndex::State::Downloaded);
    // Entry 2 was not asked for, so its state must stay as parsed.
    WT_CHECK(setup.session.index().item(2)->state == CUpdateIndex::State::Pending);
    // back() on an empty vector is undefined, so the test stops here if nothing was reported.
    WT_REQUIRE(!setup.observer.received.empty());
    // The last count of the last request is the helper package's size.
    WT_CHECK_EQ(setup.observer.received.back(),
                static_cast<uint64_t>(setup.session.index().item(1)->size));
    WT_CHECK(std::find(setup.observer.phases.begin(), setup.observer.phases.end(),
                       CHttpDownload::Phase::Receiving)
             != setup.observer.phases.end());

    const CUpdateSession::Report report = setup.session.install();
    // Reports name entries by the Name of the index, while programsToStart holds full paths. Both
    // packages are installed, but only the helper is to be started.
    WT_CHECK(report.installed == std::vector<std::wstring>({L"Tool", L"Helper"}));
    WT_CHECK(report.failed.empty());
    WT_CHECK(report.programsToStart
             == std::vector<std::wstring>({setup.program + L"\\helper.exe"}));
    WT_CHECK(readFile(setup.program + L"\\bin\\tool.dll") == readFile(sitePath(L"src\\tool.dll")));
    WT_CHECK(readFile(setup.program + L"\\helper.exe") == readFile(sitePath(L"src\\helper.exe")));
    // Now the files are what the index describes.
    WT_CHECK(setup.session.listUpdates().empty());
}

WT_TEST(SessionTellsOtherVersionsAndEmptyIndexes)
{
    struct Case
    {
        const wchar_t* index;
        bool otherVersion;
        int count;
        // May be lower than count, since entries whose installed files are up to date are not
        // listed: the index "good" has 3 entries and lists 2.
        size_t listed;
    };
    const Case cases[] = {
        {L"good", false, 3, 2},
        // Surrounding blanks do not count.
        {L"blankversion", false, 1, 1},
        {L"newversion", true, 1, 1},
        {L"empty", false, 0, 0},
        {L"uptodate", false, 1, 0},
        // No version named: an index of another version, as the question asks.
        {L"noversion", true, 1, 1},
    };
    for (const Case& test : cases) {
        WT_TRACE(wintest::utf8(test.index));
        Installation setup(test.index);
        setup.session.fetchIndex();
        WT_CHECK_EQ(setup.session.describesOtherVersion(L"1.0"), test.otherVersion);
        // Blanks around the installed version must not matter either, here a space before and a
        // tab after it.
        WT_CHECK_EQ(setup.session.describesOtherVersion(L" 1.0\t"), test.otherVersion);
        WT_CHECK_EQ(setup.session.index().count(), test.count);
        WT_CHECK_EQ(setup.session.listUpdates().size(), test.listed);
    }
}

WT_TEST(SessionRefusesOrFailsAndKeepsTheInstalledFiles)
{
    // Tells where a failure shows. A bad index makes fetchIndex throw, while a bad package throws
    // nothing and is reported by install.
    enum class Stage { Index, Package };
    struct Case
    {
        const wchar_t* index;
        // The first part of the address path, by which the server picks its behaviour; "files" is
        // the default used elsewhere.
        const wchar_t* mode;
        Stage stage;
        // A part of the message that must appear, so that a case cannot pass by failing for some
        // other reason.
        const wchar_t* reason;
    };
    const Case cases[] = {
        {L"badsig", L"files", Stage::Index, L"signature"},
        {L"nosig", L"files", Stage::Index, L"status 404"},
        {L"good", L"stall", Stage::Index, L"nothing came from the server"},
        // Signed, but past the entry limit: unreadable, not an index without entries.
        {L"toomany", L"files", Stage::Index, L"The update index cannot be read: "},
        // Signed, but a web page: no index at all.
        {L"html", L"files", Stage::Index,
         L"The update index cannot be read: The text has no "
         L"[General] section"},
        {L"badsha", L"files", Stage::Package, L"SHA-256"},
        {L"badcrc", L"files", Stage::Package, L"0BADC0DE"},
        {L"unsafefile", L"files", Stage::Package, L"..\\tool.dll"},
        {L"unsafezip", L"files", Stage::Package, L"../evil.txt"},
        {L"stall", L"files", Stage::Package, L"nothing came from the server for 2 seconds"},
        // The whole length announced, half of it sent: a broken connection, not a bad package.
        {L"cut", L"files", Stage::Package, L"the connection broke off after"},
        {L"silent", L"files", Stage::Package, L"nothing came from the server"},
        {L"missing", L"files", Stage::Package, L"status 404"},
        {L"tls", L"files", Stage::Package, L"certificate"},
        {L"otherport", L"files", Stage::Package, L"only https addresses"},
        {L"remote", L"files", Stage::Package, L"only https addresses"},
    };
    for (const Case& test : cases) {
        WT_TRACE(wintest::utf8(std::wstring(test.index) + L" " + test.mode));
        // Cases that wait for a deadline get the one of 2 seconds. The others keep the patient
        // limits, so that a slow machine does not turn their failure into a stall.
        const bool stalls = contains(test.reason, L"nothing came from the server");
        Installation setup(test.index, test.mode, stalls ? stallLimits() : patientLimits());
        const ULONGLONG start = GetTickCount64();
        if (test.stage == Stage::Index) {
            try {
                setup.session.fetchIndex();
                // Reached only when fetchIndex returns, which means that an index to be refused
                // was accepted.
                wintest::fail(__FILE__, __LINE__, "the index was taken");
            } catch (const qv::CToolError& error) {
                WT_TRACE(wintest::utf8(error.message()));
                WT_CHECK(contains(error.message(), test.reason));
            }
            // A refused index must leave no trace, neither in the session nor as renovo.ini in the
            // update folder.
            WT_CHECK(!setup.session.hasIndex());
            WT_CHECK(!renovotest::exists(setup.update + L"\\renovo.ini"));
        } else {
            setup.session.fetchIndex();
            // The index itself is good in these cases and lists its one entry, so whatever fails
            // later is due to the package.
            WT_REQUIRE(setup.session.listUpdates() == std::vector<int>({0}));
            // Does not throw when a package fails; the reason is kept with the entry until install
            // reports it.
            setup.session.downloadPackages({0});
            const CUpdateSession::Report report = setup.session.install();
            WT_CHECK(report.installed.empty());
            WT_CHECK(report.programsToStart.empty());
            // Required before failed[0] is read below.
            WT_REQUIRE(report.failed.size() == 1);
            WT_TRACE(wintest::utf8(report.failed[0].reason));
            WT_CHECK_EQ(report.failed[0].name, std::wstring(L"Tool"));
            WT_CHECK(contains(report.failed[0].reason, test.reason));
        }
        WT_CHECK(setup.toolUnchanged());
        // Places where an escaping path could end up. "..\tool.dll" taken from the program folder
        // lands in root, and "../evil.txt" taken from the Update folder lands in the program
        // folder.
        WT_CHECK(!renovotest::exists(setup.program + L"\\tool.dll"));
        WT_CHECK(!renovotest::exists(setup.program + L"\\evil.txt"));
        WT_CHECK(!renovotest::exists(setup.root.path() + L"\\tool.dll"));
        // Stalls end at their deadline, not at WinINet's longer receive time-out.
        if (stalls)
            WT_CHECK(GetTickCount64() - start < 30000);
    }
}

WT_TEST(SessionStopsAtOnceWhenCancelled)
{
    CHttpDownload::Limits patient = patientLimits();
    // A full minute, so that a session which ends within a second of the cancel cannot have ended
    // by its stall deadline.
    patient.stallTimeoutMs = 60000;

    struct Case
    {
        const char* name;
        const wchar_t* index;
        const wchar_t* mode;
        // Chooses the step to stop: fetchIndex, or downloadPackages after an undisturbed
        // fetchIndex.
        bool whileFetchingIndex;
        // Cancels at the first bytes instead of after half a second of waiting, so that the stop
        // falls in the middle of a transfer.
        bool afterFirstBytes;
    };
    const Case cases[] = {
        {"index from a silent server", L"good", L"silent", true, false},
        {"package from a silent server", L"silent", L"files", false, false},
        {"package arriving slowly", L"slow", L"files", false, true},
    };
    for (const Case& test : cases) {
        WT_TRACE(test.name);
        Installation setup(test.index, test.mode, patient);
        // 0 stands for not cancelled yet; the final checks depend on it.
        ULONGLONG cancelledAt = 0;
        ULONGLONG start = 0;
        // Arms the observer for the step that follows. For packages it is called only after
        // fetchIndex, or the cancel could hit the index request instead.
        const auto watch = [&] {
            start = GetTickCount64();
            const auto cancel = [&] {
                // The hooks run many times. Only the first call cancels and sets the time, so
                // later ones cannot make the stop look quicker than it was.
                if (cancelledAt == 0) {
                    cancelledAt = GetTickCount64();
                    setup.session.cancel();
                }
            };
            // Both hooks keep their own copy of cancel, because the local one ends when watch
            // returns. What cancel refers to lives in the loop body and is still there when the
            // hooks run.
            if (test.afterFirstBytes)
                setup.observer.onBytes = cancel;
            else
                setup.observer.onWait = [&, cancel] {
                    // Half a second lets the request get under way, so the cancel meets a session
                    // that is waiting for the server rather than one just starting.
                    if (GetTickCount64() - start > 500)
                        cancel();
                };
        };

        if (test.whileFetchingIndex) {
            watch();
            EXPECT_THROW_AS(renovo::CCancelledError, setup.session.fetchIndex());
            WT_CHECK(!setup.session.hasIndex());
        } else {
            setup.session.fetchIndex();
            watch();
            const std::vector<int> listed = setup.session.listUpdates();
            setup.session.downloadPackages(listed);
            // Every listed package is reported as finished, the stopped one included, so an
            // observer that pairs starts with ends is not left waiting.
            WT_CHECK(setup.observer.finished == listed);
            // install may be called after a cancel: it installs nothing and gives a reason for
            // each entry.
            const CUpdateSession::Report report = setup.session.install();
            WT_CHECK(report.installed.empty());
            WT_REQUIRE(report.failed.size() == listed.size());
            WT_CHECK(contains(report.failed[0].reason, L"stopped"));
            // Entries after the stop are not downloaded and say so.
            for (size_t i = 1; i < report.failed.size(); ++i)
                WT_CHECK(contains(report.failed[i].reason,
                                  L"stopped before this package was downloaded"));
        }
        // If no hook had fired, cancelledAt would still be 0 and the time measured below would
        // mean nothing.
        WT_REQUIRE(cancelledAt != 0);
        // Covers everything since the cancel, including the call to install where there was one.
        WT_CHECK(GetTickCount64() - cancelledAt < 1000);
        WT_CHECK(setup.toolUnchanged());
    }
}

WT_TEST(SessionSizeTextAndPictures)
{
    // Whole kilobytes, rounded down: 2047 / 1024 gives 1, so "1 KB". Anything below 1024 reads "<
    // 1 KB", negative sizes included.
    const std::pair<int32_t, const wchar_t*> sizes[] = {{0, L"< 1 KB"},  {1023, L"< 1 KB"},
                                                        {1024, L"1 KB"}, {2048, L"2 KB"},
                                                        {2047, L"1 KB"}, {-5000, L"< 1 KB"}};
    for (const auto& [size, text] : sizes)
        WT_CHECK_EQ(CUpdateSession::sizeText(size), std::wstring(text));
    // The extension alone does not decide: quenthalix.exe gives 0, but TOOL.EXE gives 3 like
    // tool.dll. A dot in a folder name does not count, so bin.exe\readme is treated like a file
    // without extension and also gives 3.
    const std::pair<const wchar_t*, int> pictures[] = {
        {L"quenthalix.exe", 0}, {L"data\\table.dat", 1}, {L"Lang\\renovo.EN.lng", 2},
        {L"tool.dll", 3},       {L"TOOL.EXE", 3},        {L"bin.exe\\readme", 3},
        {L"noextension", 3}};
    for (const auto& [file, picture] : pictures) {
        WT_TRACE(wintest::utf8(file));
        WT_CHECK_EQ(CUpdateSession::imageIndex(file), picture);
    }
}

} // namespace
