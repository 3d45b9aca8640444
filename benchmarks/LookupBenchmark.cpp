// The disc lookup: a query and a read in process against the local CDDB server of the tests,
// curl's time for the same two POSTs, and parsing replies of 1 MiB.
#include "app/disc/CFreeDBDiscInfo.h"
#include "app/disc/CFreeDBQueryCommand.h"
#include "app/disc/CFreeDBReadCommand.h"
#include "app/disc/CFreeDBServerList.h"
#include "app/disc/CddbReply.h"
#include "tests/app/disc/LocalCddbServer.h"

#include "framework/core/CArray.h"

#include <benchmark/benchmark.h>

#include <glib.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Times the lookup over a local server and the parsing of large replies kept in memory. The lookup
// runs a query command to its end, then a read command made from the query's first match; the curl
// variant sends fixed request bodies for the same disc to the same port. Both reach one server
// object, started on first use and shared for the rest of the process. The parsing benchmarks need
// no server: each repairs the UTF-8 of a generated text and parses the result.
freedb::test::LocalCddbServer& localServer()
{
    static freedb::test::LocalCddbServer server;
    // Without the server no lookup could be timed, so the whole run ends here.
    if (!server.isRunning())
        std::abort();
    return server;
}

/// Polls without pause, as the lookup's caller does.
void run(freedb::CFreeDBCommand& command)
{
    // Each round gives the command one step, then handles the GLib events that are ready. FALSE
    // keeps the iteration from blocking, so no waiting time is added to the measurement.
    while (command.getState() != freedb::CFreeDBCommand::kFinished) {
        command.work();
        while (g_main_context_iteration(nullptr, FALSE)) {
        }
    }
}

tovu::P<freedb::CFreeDBDiscInfo> workedDisc()
{
    tovu::P<freedb::CFreeDBDiscInfo> disc = freedb::CFreeDBDiscInfo::create();
    disc->addTrack(0, 15000);
    disc->addTrack(15000, 20000);
    // Comes after both tracks, since a CDDB disc id is computed from all track starts and the
    // total length.
    disc->computeDiscId();
    return disc;
}

void BM_QueryAndReadInProcess(benchmark::State& state)
{
    const tovu::P<tovu::IURI> server = freedb::CFreeDBServerList::createServer(
        tovu::latin1Literal("127.0.0.1"), localServer().port());
    const tovu::P<freedb::CFreeDBDiscInfo> disc = workedDisc();
    for (auto _ : state) {
        const tovu::P<freedb::CFreeDBQueryCommand> query = freedb::CFreeDBQueryCommand::create(
            *disc, tovu::latin1Literal("exact"), tovu::latin1Literal("1.0"), nullptr, server.get());
        run(*query);
        // The match comes from the finished query, so the two commands cannot overlap or change
        // places.
        const tovu::P<freedb::CFreeDBReadCommand> read =
            freedb::CFreeDBReadCommand::create(*query->getMatch(0), tovu::latin1Literal("exact"),
                                               tovu::latin1Literal("1.0"), nullptr, server.get());
        run(*read);
        if (!read->getCDInfo())
            state.SkipWithError("the lookup failed");
    }
}
BENCHMARK(BM_QueryAndReadInProcess)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

/// curl's time_total of one POST of `body`.
double curlSeconds(const std::string& body)
{
    // The single quotes keep the shell from taking the & in `body` as its own operator, so `body`
    // must not hold a single quote itself. The reply goes to /dev/null, leaving only the time in
    // the pipe.
    const std::string command =
        "curl -s -o /dev/null -w '%{time_total}' -H 'Connection: close' --data-binary '" + body
        + "' http://127.0.0.1:" + std::to_string(localServer().port()) + "/~cddb/cddb.cgi";
    FILE* pipe = popen(command.c_str(), "r");
    double seconds = 0;
    // No real time is negative, so -1 tells the caller that curl did not start or printed no
    // number.
    if (!pipe || std::fscanf(pipe, "%lf", &seconds) != 1)
        seconds = -1;
    if (pipe)
        pclose(pipe);
    return seconds;
}

void BM_QueryAndReadCurl(benchmark::State& state)
{
    // The numbers follow from workedDisc at 75 frames a second: the starts 0 and 15000 plus the
    // lead-in of 150 give 150 and 15150, and 35000 frames give 466 whole seconds, 1d2 in the id.
    const std::string query =
        "cmd=cddb+query+0601d202+2+150+15150+466&hello=anon+anon+exact+1.0&proto=6";
    const std::string read = "cmd=cddb+read+rock+0601d202&hello=anon+anon+exact+1.0&proto=6";
    for (auto _ : state) {
        const double first = curlSeconds(query);
        const double second = curlSeconds(read);
        if (first < 0 || second < 0)
            state.SkipWithError("curl failed");
        // Only the time curl measured itself counts, not the start of the shell and of curl;
        // UseManualTime below makes the benchmark use it.
        state.SetIterationTime(first + second);
    }
}
BENCHMARK(BM_QueryAndReadCurl)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

constexpr size_t kReplySize = 1 << 20;

/// An xmcd entry of 1 MiB: titles of all 99 tracks, each continued over many lines.
const std::string& megabyteEntry()
{
    static const std::string entry = [] {
        std::string text =
            "210 rock 0601d202 CD database entry follows\r\n# xmcd\r\nDTITLE=Artist / Album\r\n";
        for (int line = 0; text.size() < kReplySize - 16; ++line)
            text += "TTITLE" + std::to_string(line % 99) + "=Zw\xC3\xB6lf Boxk\xC3\xA4mpfer "
                + std::to_string(line) + "\r\n";
        return text + ".\r\n";
    }();
    return entry;
}

/// A match list of 1 MiB.
const std::string& megabyteMatches()
{
    static const std::string list = [] {
        std::string text = "211 close matches found\r\n";
        for (int line = 0; text.size() < kReplySize - 16; ++line)
            text += "rock 0601d2" + std::to_string(line % 100) + " Artist " + std::to_string(line)
                + " / Album\r\n";
        return text + ".\r\n";
    }();
    return list;
}

void BM_ParseEntryOfOneMegabyte(benchmark::State& state)
{
    freedb::CAudioCDInfo info;
    for (auto _ : state) {
        const std::string text = freedb::cddb::toValidUTF8(megabyteEntry());
        benchmark::DoNotOptimize(freedb::cddb::parseEntry(text, info));
    }
    // Uses the real size of the text, as it is not exactly kReplySize.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(megabyteEntry().size()));
}
BENCHMARK(BM_ParseEntryOfOneMegabyte)->Unit(benchmark::kMillisecond);

void BM_ParseMatchesOfOneMegabyte(benchmark::State& state)
{
    for (auto _ : state) {
        // A new array in each iteration, so that matches of an earlier parse do not pile up in it.
        tovu::P<tovu::IArray> matches;
        tovu::createArray(matches);
        const std::string text = freedb::cddb::toValidUTF8(megabyteMatches());
        benchmark::DoNotOptimize(freedb::cddb::parseMatchList(text, *matches));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(megabyteMatches().size()));
}
BENCHMARK(BM_ParseMatchesOfOneMegabyte)->Unit(benchmark::kMillisecond);

} // namespace

// Stands outside the unnamed namespace because it defines main, which must be global.
BENCHMARK_MAIN();
