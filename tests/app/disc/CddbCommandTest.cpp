// The query and read commands, the text of their replies and their transport against a local
// CDDB server.
#include "DiscTestSupport.h"

#include "app/disc/CFreeDBDiscInfo.h"
#include "app/disc/CFreeDBQueryCommand.h"
#include "app/disc/CFreeDBReadCommand.h"
#include "app/disc/CFreeDBServerList.h"
#include "app/disc/CddbReply.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace freedb {
namespace {

using test::RecordingHandler;

// The text for a reply that arrived but cannot be used. Such a reply ends the command with kind -1
// and is not passed to the handler, unlike a failure of the exchange.
const char* const kInvalidReply = "The server returned an invalid reply.";

// Runs a command to its end against the local server and hands it back for its results to be
// checked.
class CddbCommand : public test::LocalCddbTest
{
protected:
    /// The server's behaviour is picked by the client name.
    tovu::P<CFreeDBQueryCommand> query(const char* scenario, const tovu::IURI* to = nullptr)
    {
        // Held until the function returns, so the plain pointer given to the command stays valid
        // for the whole run.
        const tovu::P<tovu::IURI> local = server();
        tovu::P<CFreeDBQueryCommand> command = CFreeDBQueryCommand::create(
            *workedDisc(), tovu::latin1String(scenario), tovu::latin1Literal("1.0"),
            m_handler.get(), to ? to : local.get());
        // An ASSERT would not compile in a function that returns a value. After a failed run the
        // test goes on with the command as it is.
        EXPECT_TRUE(test::runCommand(*command));
        return command;
    }

    // The match is made by hand, with the id of the worked disc, so reading does not depend on a
    // query before it.
    tovu::P<CFreeDBReadCommand> read(const char* scenario)
    {
        const tovu::P<tovu::IURI> local = server();
        const tovu::P<CFreeDBDiscDesc> match = CFreeDBDiscDesc::create(
            tovu::latin1Literal("rock"), 0x0601d202, tovu::latin1Literal("A / B"));
        tovu::P<CFreeDBReadCommand> command =
            CFreeDBReadCommand::create(*match, tovu::latin1String(scenario),
                                       tovu::latin1Literal("1.0"), m_handler.get(), local.get());
        EXPECT_TRUE(test::runCommand(*command));
        return command;
    }
};

// Lower case digits, as Python's hex() prints them, because the two are compared as strings. The
// loop variable is unsigned: with a signed char, a byte such as 0xC3 would shift to a negative
// index instead of giving "c3".
std::string hex(const std::string& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (unsigned char c : bytes) {
        text += digits[c >> 4];
        text += digits[c & 15];
    }
    return text;
}

/// What Python's decoder (which replaces maximal subparts) makes of each byte string, as
/// UTF-8 in hexadecimal; empty when Python cannot be run.
std::vector<std::string> pythonReplaced(const std::vector<std::string>& inputs)
{
    // Each input travels as one argument with an "x" in front, which the script cuts off. An empty
    // input thus still makes an argument and a line of output, and the lines stay in step with the
    // inputs. Hexadecimal needs no quoting in the shell, and a line feed in the decoded text
    // cannot split a line.
    std::string command = "/usr/bin/python3 -c 'import sys\nfor a in sys.argv[1:]: "
                          "print(bytes.fromhex(a[1:]).decode(\"utf-8\", \"replace\")"
                          ".encode().hex())'";
    for (const std::string& input : inputs)
        command += " x" + hex(input);
    std::vector<std::string> lines;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return lines;
    std::string line;
    // The variable is an int so that EOF differs from a byte 0xFF.
    for (int c = std::fgetc(pipe); c != EOF; c = std::fgetc(pipe)) {
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line += char(c);
        }
    }
    // Output of a script that failed is dropped as a whole, so the caller sees a wrong count and
    // not a partial list.
    if (pclose(pipe) != 0)
        lines.clear();
    return lines;
}

// A broken sequence costs one U+FFFD per maximal subpart, as the Unicode standard recommends
// and Python's decoder does; bytes that start no sequence cost one each.
TEST(CddbReplyText, EachMaximalSubpartBecomesOneReplacementCharacter)
{
    // U+FFFD in UTF-8.
    const std::string r = "\xEF\xBF\xBD";
    struct Case
    {
        const char* name;
        std::string bytes;
        std::string text;
    };
    // What may follow a lead byte decides the count. After E0 the next byte must be A0 to BF, so
    // E0 80 AF breaks at once and costs three characters, while E2 82 is a valid beginning and
    // costs one. "mixed" splits into 61, F1 80 80, E1 80, C2, 62, 80, 63, 80, BF, 64: ten pieces,
    // of which six are replaced.
    const std::vector<Case> cases = {
        {"valid text stays", "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8E\xB5z",
         "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8E\xB5z"},
        {"truncated two-byte", "a\xC3", "a" + r},
        {"truncated three-byte", "\xE2\x82z", r + "z"},
        {"truncated four-byte", "\xF0\x9F\x8Ez", r + "z"},
        {"truncated four-byte at end", "\xF0\x9F\x8E", r},
        {"lone continuation bytes", "\x80\xBF", r + r},
        {"overlong two-byte", "\xC0\xAF", r + r},
        {"overlong three-byte", "\xE0\x80\xAF", r + r + r},
        {"overlong four-byte", "\xF0\x80\x80\xAF", r + r + r + r},
        {"surrogate", "\xED\xA0\x80", r + r + r},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", r + r + r + r},
        {"bytes F5 to FF", "\xF5\xF8\xFC\xFE\xFF", r + r + r + r + r},
        {"F5 with continuations", "\xF5\x80\x80", r + r + r},
        {"mixed", "\x61\xF1\x80\x80\xE1\x80\xC2\x62\x80\x63\x80\xBF\x64",
         "a" + r + r + r + "b" + r + "c" + r + r + "d"},
        {"subpart then new lead", "\xE2\x82\xE2\x82\xAC", r + "\xE2\x82\xAC"},
    };
    std::vector<std::string> inputs;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(hex(cddb::toValidUTF8(c.bytes)), hex(c.text));
        // The cases written by hand go to Python as well, which checks the expected texts of the
        // table too.
        inputs.push_back(c.bytes);
    }

    // Random byte strings, weighted towards lead and continuation bytes, against Python.
    std::mt19937 random(48);
    // These are edges of the ranges that UTF-8 allows: 8F and 90 divide what may follow F4 and F0,
    // 9F and A0 what may follow ED and E0. C1, F5 and FF start no sequence.
    const unsigned char picks[] = {0x41, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF,
                                   0xC0, 0xC1, 0xC2, 0xDF, 0xE0, 0xE1, 0xED, 0xEE,
                                   0xEF, 0xF0, 0xF1, 0xF4, 0xF5, 0xFF};
    for (int n = 0; n < 400; ++n) {
        // Lengths run from 0 to 11. The generator has a fixed seed, so each run tests the same
        // strings and a failure can be repeated.
        std::string bytes(random() % 12, '\0');
        for (char& c : bytes)
            c = char(picks[random() % std::size(picks)]);
        inputs.push_back(bytes);
    }
    const std::vector<std::string> python = pythonReplaced(inputs);
    // Stops here on a wrong count, since the loop below indexes both lists alike.
    ASSERT_EQ(python.size(), inputs.size()) << "python3 did not run";
    for (size_t i = 0; i < inputs.size(); ++i)
        EXPECT_EQ(hex(cddb::toValidUTF8(inputs[i])), python[i]) << "input " << hex(inputs[i]);
}

TEST_F(CddbCommand, RequestBodiesAndHead)
{
    // The command is built but not run, so it needs no handler. Without a server it falls back to
    // the default host, as checked below.
    const tovu::P<CFreeDBQueryCommand> worked =
        CFreeDBQueryCommand::create(*workedDisc(), tovu::latin1Literal("TormelinVantrel2009"),
                                    tovu::latin1Literal("1.0"), nullptr, nullptr);
    // The query carries the id, the number of tracks, their offsets in frames and the length in
    // seconds. The id agrees with them: at 75 frames a second the tracks start at 2 and 202
    // seconds, whose digits add up to 6; 0x01d2 is 466, and the last byte is the 2 tracks.
    EXPECT_EQ(
        worked->getRequestBody(),
        "cmd=cddb+query+0601d202+2+150+15150+466&hello=anon+anon+TormelinVantrel2009+1.0&proto=6");
    EXPECT_EQ(tovu::toUTF8Bytes(worked->getServerHost()), CFreeDBCommand::kDefaultHost);
    EXPECT_EQ(worked->getRequestHead().substr(0, 31), "POST /~cddb/cddb.cgi HTTP/1.1\r\n");
    EXPECT_NE(worked->getRequestHead().find("Host: gnudb.gnudb.org:80\r\n"), std::string::npos);
    // The length of the body above, which has to change with it: 39 bytes of command, 40 from
    // "&hello=" on and 8 for "&proto=6".
    EXPECT_NE(worked->getRequestHead().find("Content-Length: 87\r\n"), std::string::npos);

    // Texts from outside the program cannot add fields to the form.
    const tovu::P<CFreeDBDiscDesc> match =
        CFreeDBDiscDesc::create(test::text("ro&ck=1 x"), 0xABC, tovu::latin1Literal("T"));
    const tovu::P<CFreeDBReadCommand> read = CFreeDBReadCommand::create(
        *match, test::text("Name &proto=1"), test::text("\xC3\xA9"), nullptr, nullptr);
    // A plus sign separates the words of the command, so a blank inside a word becomes %20. The
    // ampersand and the equals sign are encoded as well, é byte by byte, and the id is padded to
    // eight digits.
    EXPECT_EQ(read->getRequestBody(),
              "cmd=cddb+read+ro%26ck%3D1%20x+00000abc&hello=anon+anon+Name%20%26proto%3D1+%C3%A9&"
              "proto=6");
}

TEST_F(CddbCommand, QueryReplies)
{
    struct Match
    {
        const char* category;
        uint32_t id;
        const char* title;
    };
    struct Case
    {
        const char* scenario;
        // As the cases below show, 1 stands for no match, 2 for exact matches, 3 for inexact ones
        // and -1 for a failure.
        int kind;
        std::vector<Match> matches;
        const char* error;
    };
    // The kind does not tell whether there are matches: "emptylist" is of kind 2 with none. Broken
    // UTF-8 costs replacement characters in the title but does not void the reply. In "controls"
    // the printable rest of an escape sequence, "[1m", stays.
    const Case cases[] = {
        {"exact", 2, {{"rock", 0x0601d202, "Some Artist / Some Album"}}, ""},
        {"several",
         2,
         {{"rock", 0x0601d202, "A / First"}, {"misc", 0x0601d202, "B / Second Disc"}},
         ""},
        {"inexact", 3, {{"jazz", 0x0601d203, "C / D"}}, ""},
        {"emptylist", 2, {}, ""},
        {"nomatch", 1, {}, ""},
        {"cddberror", -1, {}, kInvalidReply},
        {"badutf8", 2, {{"rock", 0x0601d202, "Caf\xEF\xBF\xBD \xC3\xA9t\xEF\xBF\xBD / Album"}}, ""},
        {"amp", 2, {{"rock", 0x0601d202, "A / B"}}, ""},
        {"longid", -1, {}, kInvalidReply},
        {"longcode", -1, {}, kInvalidReply},
        {"zz", -1, {}, kInvalidReply},
        // Control characters would reach the content and the printed cover.
        {"controls", 2, {{"rock", 0x0601d202, "Bell / Esc[1maped"}}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scenario);
        const tovu::P<CFreeDBQueryCommand> command = query(c.scenario);
        EXPECT_EQ(command->getResultKind(), c.kind);
        EXPECT_EQ(tovu::toUTF8Bytes(command->getErrorText()), c.error);
        // An ASSERT, because the loop below asks for as many matches as the case lists.
        ASSERT_EQ(command->getMatchCount(), int(c.matches.size()));
        for (size_t i = 0; i < c.matches.size(); ++i) {
            const CFreeDBDiscDesc* match = command->getMatch(int(i));
            EXPECT_EQ(tovu::toUTF8Bytes(match->getCategory()), c.matches[i].category);
            EXPECT_EQ(match->getDiscId(), c.matches[i].id);
            EXPECT_EQ(tovu::toUTF8Bytes(match->getTitle()), c.matches[i].title);
        }
    }
    EXPECT_TRUE(m_handler->errors.empty());
}

TEST_F(CddbCommand, ReadReplies)
{
    const tovu::P<CFreeDBReadCommand> entry = read("exact");
    // For a read command 1 means that an entry was read, whereas for a query it means no match.
    ASSERT_EQ(entry->getResultKind(), 1);
    // A plain pointer obtained from the command, so each command is kept in a variable of its own
    // while its info is looked at.
    const CAudioCDInfo* info = entry->getCDInfo();
    EXPECT_EQ(tovu::toUTF8Bytes(info->getTitle()), "Album");
    EXPECT_EQ(tovu::toUTF8Bytes(info->getArtist()), "Artist");
    EXPECT_EQ(tovu::toUTF8Bytes(info->getYear()), "1999");
    EXPECT_EQ(tovu::toUTF8Bytes(info->getGenre()), "Rock");
    ASSERT_EQ(info->getTrackCount(), 3);
    EXPECT_EQ(tovu::toUTF8Bytes(info->getTrack(0)->getTitle()), "Intro");
    // A track without a title keeps its place, so the index still tells the track. An artist of
    // its own can be set for a track, as the third one shows.
    EXPECT_EQ(tovu::toUTF8Bytes(info->getTrack(1)->getTitle()), "");
    EXPECT_EQ(tovu::toUTF8Bytes(info->getTrack(2)->getTitle()), "Song");
    EXPECT_EQ(tovu::toUTF8Bytes(info->getTrack(2)->getArtist()), "Guest");

    const tovu::P<CFreeDBReadCommand> joined = read("joined");
    ASSERT_EQ(joined->getResultKind(), 1);
    info = joined->getCDInfo();
    EXPECT_EQ(tovu::toUTF8Bytes(info->getTitle()), "Long album");
    EXPECT_EQ(tovu::toUTF8Bytes(info->getArtist()), "A");
    EXPECT_EQ(tovu::toUTF8Bytes(info->getYear()), "");
    ASSERT_EQ(info->getTrackCount(), 2);
    // The expected title holds a backslash followed by the letter t, two characters and not a tab.
    EXPECT_EQ(tovu::toUTF8Bytes(info->getTrack(0)->getTitle()), "Tab\\tkept");
    EXPECT_EQ(tovu::toUTF8Bytes(info->getTrack(1)->getTitle()), "Very long name");

    // Track numbers of 99 and more are dropped, not turned into billions of tracks.
    const tovu::P<CFreeDBReadCommand> hostile = read("hostile");
    ASSERT_EQ(hostile->getResultKind(), 1);
    info = hostile->getCDInfo();
    // The highest index kept is 98, which makes 99 tracks, as many as an audio CD can have.
    ASSERT_EQ(info->getTrackCount(), 99);
    EXPECT_EQ(tovu::toUTF8Bytes(info->getTrack(1)->getTitle()), "One");
    EXPECT_EQ(tovu::toUTF8Bytes(info->getTrack(98)->getTitle()), "Last");

    // Control characters are dropped, a tab is a blank.
    const tovu::P<CFreeDBReadCommand> controls = read("controls");
    ASSERT_EQ(controls->getResultKind(), 1);
    info = controls->getCDInfo();
    EXPECT_EQ(tovu::toUTF8Bytes(info->getArtist()), "Artist");
    EXPECT_EQ(tovu::toUTF8Bytes(info->getTitle()), "Album");
    EXPECT_EQ(tovu::toUTF8Bytes(info->getGenre()), "Rock");
    ASSERT_EQ(info->getTrackCount(), 2);
    EXPECT_EQ(tovu::toUTF8Bytes(info->getTrack(0)->getTitle()), "One Two");
    // The last two bytes of this apostrophe, 80 and 99, would be control codes if they were
    // characters. Dropping has to work on characters and not on bytes, or the apostrophe would be
    // torn apart.
    EXPECT_EQ(tovu::toUTF8Bytes(info->getTrack(1)->getTitle()), "NextLine \xE2\x80\x99s");

    // An entry without content is still a success, with no tracks and empty texts.
    const tovu::P<CFreeDBReadCommand> only = read("entryonly");
    ASSERT_EQ(only->getResultKind(), 1);
    EXPECT_EQ(only->getCDInfo()->getTrackCount(), 0);
    EXPECT_EQ(tovu::toUTF8Bytes(only->getCDInfo()->getTitle()), "");

    const tovu::P<CFreeDBReadCommand> failed = read("readfail");
    EXPECT_EQ(failed->getResultKind(), -1);
    // There is no info after a failure, so the kind has to be looked at first.
    EXPECT_EQ(failed->getCDInfo(), nullptr);
    EXPECT_EQ(tovu::toUTF8Bytes(failed->getErrorText()),
              "The server returned an error message (code 401).");
    EXPECT_TRUE(m_handler->errors.empty());
}

// Failures of the exchange go to the handler once and end the command with their text.
TEST_F(CddbCommand, TransportFailures)
{
    struct Case
    {
        const char* scenario;
        const char* error; // the start of the text
    };
    for (Case c : {Case{"redirect",
                        "The freedb server has answered with an HTTP error response (302 Found)."},
                   Case{"httperror",
                        "The freedb server has answered with an HTTP error response (500 Internal "
                        "Server Error)."},
                   Case{"endless", "The reply of the internet music database server is too large."},
                   Case{"cut", "Unexpected end of data stream."},
                   Case{"nodigit", "Error parsing integer."}}) {
        SCOPED_TRACE(c.scenario);
        // The handler is shared by the rounds of the loop, and the count below is per command.
        m_handler->errors.clear();
        m_handler->contexts.clear();
        const tovu::P<CFreeDBQueryCommand> command = query(c.scenario);
        EXPECT_EQ(command->getResultKind(), -1);
        EXPECT_EQ(command->getMatchCount(), 0);
        // With a start position of 0, rfind can match at the very beginning alone, which makes
        // this a test for a prefix.
        EXPECT_EQ(tovu::toUTF8Bytes(command->getErrorText()).rfind(c.error, 0), 0u)
            << tovu::toUTF8Bytes(command->getErrorText());
        // An ASSERT, since the first entry is read next.
        ASSERT_EQ(m_handler->errors.size(), 1u);
        EXPECT_EQ(m_handler->errors[0], tovu::toUTF8Bytes(command->getErrorText()));
        EXPECT_EQ(m_handler->contexts[0], "CFreeDBCommand: work");
    }
}

TEST_F(CddbCommand, RefusedConnectionIsReported)
{
    // The server given here takes the place of the fixture's, so the scenario name plays no part.
    // The text of the error is left open; what counts is one report and kind -1.
    const tovu::P<tovu::IURI> nobody = server(closedPort());
    const tovu::P<CFreeDBQueryCommand> command = query("exact", nobody.get());
    EXPECT_EQ(command->getResultKind(), -1);
    EXPECT_EQ(m_handler->errors.size(), 1u);
}

TEST_F(CddbCommand, TimeOutAndCancel)
{
    const tovu::P<tovu::IURI> local = server();
    // Created here and not through `query`, which would run the command before its timeout could
    // be set.
    tovu::P<CFreeDBQueryCommand> command =
        CFreeDBQueryCommand::create(*workedDisc(), tovu::latin1Literal("silent"),
                                    tovu::latin1Literal("1.0"), m_handler.get(), local.get());
    command->setTimeout(300);
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(test::runCommand(*command));
    // The bound is loose, so that a slow machine passes while a command that waits without end
    // does not.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_EQ(tovu::toUTF8Bytes(command->getErrorText()),
              "The internet music database server did not answer in time.");
    EXPECT_EQ(m_handler->errors.size(), 1u);

    command = CFreeDBQueryCommand::create(*workedDisc(), tovu::latin1Literal("silent"),
                                          tovu::latin1Literal("1.0"), m_handler.get(), local.get());
    // Drives the command by hand until it waits for the reply, so that the cancel below meets an
    // exchange under way.
    test::pollUntil([&] {
        command->work();
        return command->getState() == CFreeDBCommand::kReceive;
    });
    command->cancel();
    EXPECT_EQ(command->getState(), CFreeDBCommand::kFinished);
    EXPECT_EQ(command->getResultKind(), -1);
    EXPECT_EQ(tovu::toUTF8Bytes(command->getErrorText()), "The operation has been aborted");
    // Still the one report of the timeout: a cancelled command ends at once with its own text but
    // reports nothing to the handler.
    EXPECT_EQ(m_handler->errors.size(), 1u);
}

TEST_F(CddbCommand, ProxyFromTheEnvironment)
{
    const std::string proxy = "127.0.0.1:" + std::to_string(s_server->port());
    ScopedEnvironment httpProxy("http_proxy", proxy.c_str());
    // The name is never resolved: the proxy gets the request in absolute form.
    const tovu::P<tovu::IURI> named =
        CFreeDBServerList::createServer(tovu::latin1Literal("cddb.example"), 8880);
    const tovu::P<CFreeDBQueryCommand> viaProxy = query("echo", named.get());
    EXPECT_EQ(tovu::toUTF8Bytes(viaProxy->getProxyHost()), "127.0.0.1");
    // The "echo" scenario returns the request line it received as the title of the match, which
    // shows what went over the wire.
    ASSERT_EQ(viaProxy->getMatchCount(), 1);
    EXPECT_EQ(tovu::toUTF8Bytes(viaProxy->getMatch(0)->getTitle()),
              "POST http://cddb.example:8880/~cddb/cddb.cgi HTTP/1.1");
    // The header names the server that is meant, with its port, and not the proxy.
    EXPECT_NE(viaProxy->getRequestHead().find("Host: cddb.example:8880\r\n"), std::string::npos);

    // Nothing listens on this port, so the query below can succeed only if no_proxy makes it go
    // straight to the server. Its request line then has the short form without a host.
    const std::string dead = "http://127.0.0.1:" + std::to_string(closedPort());
    ScopedEnvironment deadProxy("http_proxy", dead.c_str());
    ScopedEnvironment bypass("no_proxy", "localhost,127.0.0.1");
    const tovu::P<CFreeDBQueryCommand> direct = query("echo");
    EXPECT_TRUE(direct->getProxyHost().isEmpty());
    ASSERT_EQ(direct->getMatchCount(), 1);
    EXPECT_EQ(tovu::toUTF8Bytes(direct->getMatch(0)->getTitle()), "POST /~cddb/cddb.cgi HTTP/1.1");
    EXPECT_TRUE(m_handler->errors.empty());
}

} // namespace
} // namespace freedb
