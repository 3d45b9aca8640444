// The run mode and "debug.log": reports of the program and of its libraries, from outside the
// process (qvreporter.exe), and the silent mode of this test program.
#include "tests/tools/common/ToolTestSupport.h"
#include "tools/common/CDiagnostics.h"
#include "tests/windows/WinTest.h"

#include <string>
#include <vector>

namespace {

// Splits at CR LF. Blank lines are kept, but a closing CR LF adds no further one. A rest without
// CR LF gets a mark that makes comparisons fail: "a\r\n\r\nb" gives "a", "" and "b<no CR LF>".
std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> result;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find("\r\n", start);
        if (end == std::string::npos) {
            result.push_back(text.substr(start) + "<no CR LF>");
            break;
        }
        result.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return result;
}

/// "hh:nn:ss:zzz: " with plausible numbers.
bool hasTimeStamp(const std::string& line)
{
    // The stamp takes 12 characters and ": " two more, hence the 14 that the tests cut off before
    // they compare the text.
    if (line.size() < 14 || line.compare(12, 2, ": ") != 0)
        return false;
    for (size_t i = 0; i < 12; ++i) {
        const bool colon = i == 2 || i == 5 || i == 8;
        if (colon ? line[i] != ':' : (line[i] < '0' || line[i] > '9'))
            return false;
    }
    // The loop has made sure of the digits, so stoi cannot throw. The milliseconds need no limit,
    // as three digits stay below 1000.
    return std::stoi(line.substr(0, 2)) < 24 && std::stoi(line.substr(3, 2)) < 60
        && std::stoi(line.substr(6, 2)) < 60;
}

/// Runs the reporter from a folder of its own (with the test plug-in) in another current folder.
struct ReporterRun
{
    // Two different folders, so that a log written to the current folder instead of the program's
    // can be told apart.
    tooltest::CTempFolder program;
    tooltest::CTempFolder current;
    DWORD exitCode = STILL_ACTIVE;

    explicit ReporterRun(const std::wstring& arguments)
    {
        tooltest::copyFromBuild(program.path(), {L"qvreporter.exe", L"qvtestplugin.dll"});
        tooltest::CChildProcess reporter(program.path() + L"qvreporter.exe", arguments,
                                         current.path());
        // The exit code is read only after the process has ended; until then the field keeps
        // STILL_ACTIVE.
        WT_REQUIRE(reporter.waitForExit());
        exitCode = reporter.exitCode();
    }
    std::string log() const { return tooltest::readFile(program.path() + L"debug.log"); }
    bool logInCurrentFolder() const
    {
        return GetFileAttributesW((current.path() + L"debug.log").c_str())
            != INVALID_FILE_ATTRIBUTES;
    }
};

WT_TEST(debug_parameter_writes_every_report_to_debug_log_beside_the_program)
{
    // Each argument after the first causes one report, and the log must hold them in this order.
    // The upper case shows that -DEBUG is recognised regardless of case.
    const ReporterRun run(L"-DEBUG report:First \"plugin-report:From the library\" overrelease "
                          L"destroy-referenced leak");
    WT_CHECK_EQ(run.exitCode, 0ul);
    WT_CHECK(!run.logInCurrentFolder());
    const std::vector<std::string> logged = lines(run.log());
    const std::vector<std::string> expected = {
        "First",
        "From the library",
        "Incorrect number of _Release called on the object resulting in a negative RefCount, "
        "ClassName = "
        "\"COverReleased\"",
        "RefCount <> 0 in BeforeDestruction of an interface object, class name = "
        "\"CStillReferenced\", RefCount = 1",
        "Problem detected: at least 1 interface(s) were not properly released: ",
        "",
        "CLeaked",
    };
    // The loop indexes both lists by the same number, so differing lengths must stop the test
    // first.
    WT_REQUIRE(logged.size() == expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        WT_TRACE("line " + std::to_string(i + 1) + ": " + logged[i]);
        // The report of unreleased interfaces spans three lines; only its first has a time.
        if (i < 5) {
            WT_CHECK(hasTimeStamp(logged[i]));
            WT_CHECK_EQ(logged[i].substr(14), expected[i]);
        } else {
            WT_CHECK_EQ(logged[i], expected[i]);
        }
    }
}

WT_TEST(debug_log_appends_and_is_chosen_by_the_first_parameter_only)
{
    struct Case
    {
        const wchar_t* arguments;
        size_t lines;
    };
    // The parameter counts in the first place only: "report:one -debug" logs nothing, and neither
    // does "--debug". Without it even a leak and an excess release leave no line, and the exit
    // code is still 0.
    const Case cases[] = {
        {L"-debug report:one report:two", 2}, {L"-Debug report:one", 1},
        {L"report:one leak overrelease", 0},  {L"report:one -debug", 0},
        {L"--debug report:one", 0},           {L"", 0},
    };
    for (const Case& test : cases) {
        WT_TRACE(wintest::utf8(test.arguments));
        const ReporterRun run(test.arguments);
        WT_CHECK_EQ(run.exitCode, 0ul);
        WT_CHECK_EQ(lines(run.log()).size(), test.lines);
        WT_CHECK(!run.logInCurrentFolder());
    }

    // A log that exists is appended to.
    ReporterRun first(L"-debug report:one");
    // Started from the first run's program folder, because the log lies there; another ReporterRun
    // would get a new folder and an empty log.
    tooltest::CChildProcess again(first.program.path() + L"qvreporter.exe", L"-debug report:two",
                                  first.current.path());
    WT_REQUIRE(again.waitForExit());
    const std::vector<std::string> logged = lines(first.log());
    WT_REQUIRE(logged.size() == 2);
    WT_CHECK_EQ(logged[0].substr(14), std::string("one"));
    WT_CHECK_EQ(logged[1].substr(14), std::string("two"));
}

// Checks this test program itself, which was started without the debug parameter. There is no list
// of live interface objects in this mode, so unregistering a name has nothing to find and gives
// false.
WT_TEST(started_normally_nothing_is_reported)
{
    WT_CHECK(qv::CDiagnostics::runMode() == qv::RunMode::Silent);
    WT_CHECK(!qv::CDiagnostics::hasLiveInterfaceList());
    qv::CDiagnostics::reportError(L"never shown");
    WT_CHECK(!qv::CDiagnostics::unregisterInterfaceObject(L"anything"));
    // Looks for the text instead of requiring that no log exists, since a log from elsewhere may
    // lie beside the program.
    WT_CHECK(tooltest::readFile(tooltest::buildFolder() + L"debug.log").find("never shown")
             == std::string::npos);
}

} // namespace
