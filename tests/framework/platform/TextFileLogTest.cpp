/*
 * Checks the text log by writing lines to a file in a scratch folder and reading the bytes back. A
 * fake system supplies the clock, the time zone and the line separator, which makes time stamps
 * and line ends predictable. The fixture installs this system and a stream manager for disk files
 * as globals, because log creation and writing depend on them, and restores the former globals
 * afterwards. The tests cover line format, level threshold, UTF-8 output, exclusive use of the
 * file and failures.
 */
#include "FakeSystem.h"
#include "tests/support/ScratchFolder.h"

#include "framework/core/CErrors.h"
#include "framework/core/CException.h"
#include "framework/core/P.h"
#include "framework/core/String.h"
#include "framework/platform/CStreamManager.h"
#include "framework/platform/CTextFileLog.h"
#include "framework/platform/CURI.h"
#include "framework/platform/CURIErrors.h"
#include "framework/platform/ILog.h"
#include "framework/platform/IStreamManager.h"
#include "framework/platform/ISystem.h"
#include "framework/platform/posix/CDiskStreamFactory.h"
#include "framework/platform/posix/PathConversion.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace tovu {
namespace {

/// A day in 2026, in milliseconds since 1900.
constexpr int64_t kDay = INT64_C(46000) * 86400000;
// An offset that is not a whole number of hours shifts both hours and minutes, so a log that
// ignored the zone or its half hour would print a wrong time.
constexpr int kZoneMinutes = 90;

/// The time (milliseconds since 1900) whose local time in the fake zone is h:m:s.
int64_t localTime(int h, int m, int s)
{
    // Subtracts the zone offset that the log adds again. Midnight, for example, becomes kDay minus
    // 5,400,000 ms, which is 22:30 of the day before in UTC.
    return kDay + (int64_t(h) * 3600 + m * 60 + s - kZoneMinutes * 60) * 1000;
}

// The search resumes behind the inserted text. Turning "\n" into "\r\n" would otherwise find its
// own line feed again without end. The text to replace must not be empty, since that matches
// everywhere.
std::string replaceAll(std::string text, const std::string& from, const std::string& to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

class TextFileLogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_savedStreams = IStreamManager::global;
        m_savedSystem = ISystem::global;
        // The manager gets its disk factory before it becomes global, so the logs created in the
        // tests can open file URIs.
        P<CStreamManager> streams = CStreamManager::create();
        streams->addFactory(posix::CDiskStreamFactory::create());
        IStreamManager::global = streams;
        system = test::FakeSystem::create();
        system->zoneMinutes = kZoneMinutes;
        ISystem::global = system;
    }

    void TearDown() override
    {
        // Runs after the logs local to a test are gone, and also undoes a test's own change to the
        // global system.
        IStreamManager::global = m_savedStreams;
        ISystem::global = m_savedSystem;
    }

    P<IURI> uriOf(const std::string& path) { return posix::pathToURI(utf8String(path.c_str())); }
    std::string logPath() const { return folder / "log.txt"; }
    // Each call opens the same path, which is how the tests provoke a second log on one file.
    P<CTextFileLog> createLog() { return CTextFileLog::create(uriOf(logPath())); }
    std::string content() const { return ScratchFolder::read(logPath()); }

    ScratchFolder folder;
    P<test::FakeSystem> system;

private:
    P<IStreamManager> m_savedStreams;
    P<ISystem> m_savedSystem;
};

struct LineCase
{
    // A plain int, so the table can also hold values outside the known levels.
    int level;
    String channel;
    String message;
    int64_t time;
    /// "\n" stands for the system's line separator.
    const char* expected;
};

TEST_F(TextFileLogTest, LinesHaveTheirFixedForm)
{
    system->lineSeparator = latin1Literal("\r\n");
    // The clock shows a time that no other case uses, so 09:05:03 can come only from the
    // kCurrentTime entry.
    system->ticks = localTime(9, 5, 3);
    const int64_t t = localTime(14, 3, 7);
    // Info lines carry no level word, and a null or empty channel drops the brackets. A "]" in the
    // channel becomes "_", so it can't close the bracket early. Messages are trimmed, and their
    // further lines are indented by four spaces. Control characters are written as \x and two
    // digits, except the tab, which stays.
    const LineCase cases[] = {
        {ILog::kError, latin1Literal("slx"), latin1Literal("Exception during 'open'"), t,
         "14:03:07 [slx] ERROR - Exception during 'open'\n"},
        {ILog::kInfo, String(), latin1Literal("a\nb"), t, "14:03:07 - a\n    b\n"},
        {ILog::kWarning, latin1Literal("a]b"), latin1Literal("w"), localTime(0, 0, 0),
         "00:00:00 [a_b] Warning - w\n"},
        {ILog::kDebug, emptyString(), latin1Literal(" \t d \n"), localTime(23, 59, 59),
         "23:59:59 debug - d\n"},
        {5, latin1Literal("c"), latin1Literal("x"), t, "14:03:07 [c] UnknownLogLevel - x\n"},
        {-1, latin1Literal("c"), latin1Literal("x"), t, "14:03:07 [c] UnknownLogLevel - x\n"},
        {ILog::kInfo, latin1Literal("c"), latin1Literal(" \t\n \n"), t, "14:03:07 [c] - \n"},
        {ILog::kInfo, latin1Literal("now"), latin1Literal("x"), ILog::kCurrentTime,
         "09:05:03 [now] - x\n"},
        // A carriage return could redraw the line in a terminal; a line feed in the channel
        // could start a line that looks like a log line of its own.
        {ILog::kInfo, latin1Literal("c"), latin1Literal("x\r\ny"), t,
         "14:03:07 [c] - x\\x0D\n    y\n"},
        {ILog::kInfo, latin1Literal("c"), latin1Literal("\x1b[2J\x07tab\there\x7f"), t,
         "14:03:07 [c] - \\x1B[2J\\x07tab\there\\x7F\n"},
        {ILog::kInfo, latin1Literal("a\nb"), latin1Literal("m"), t, "14:03:07 [a\\x0Ab] - m\n"},
        {ILog::kInfo, latin1Literal("c"), latin1Literal("x\n14:00:00 [slx] ERROR - forged"), t,
         "14:03:07 [c] - x\n    14:00:00 [slx] ERROR - forged\n"},
        {ILog::kInfo, wideLiteral(u"Ger\u00e4t"), wideLiteral(u"Gr\u00f6\u00dfe \u20ac \U0001F600"),
         t,
         "14:03:07 [Ger\xC3\xA4t] - Gr\xC3\xB6\xC3\x9F"
         "e \xE2\x82\xAC \xF0\x9F\x98\x80\n"},
    };

    P<CTextFileLog> log = createLog();
    // Lowers the threshold so that the debug entry and the one with level -1 are written too.
    log->setLevel(-1);
    std::string expected;
    for (const LineCase& c : cases) {
        log->log(c.level, c.channel, c.message, c.time);
        // The expectation grows with each case and is compared with the whole file, so a line that
        // damaged an earlier one would be noticed.
        expected += replaceAll(c.expected, "\n", "\r\n");
        SCOPED_TRACE(c.expected);
        // Each line is in the file as soon as log returns.
        ASSERT_EQ(content(), expected);
    }
}

TEST_F(TextFileLogTest, TheThresholdStartsAtInfo)
{
    P<CTextFileLog> log = createLog();
    EXPECT_EQ(log->getLevel(), ILog::kInfo);
    const String c = latin1Literal("c");
    const int64_t t = localTime(1, 2, 3);
    // At the initial threshold the debug line and the one with level -1 are dropped and info
    // passes. After the change to kError the warning is dropped as well, which leaves two lines in
    // the file.
    log->log(ILog::kDebug, c, latin1Literal("debug"), t);
    log->log(-1, c, latin1Literal("negative"), t);
    log->log(ILog::kInfo, c, latin1Literal("info"), t);
    log->setLevel(ILog::kError);
    log->warning(c, latin1Literal("warning"));
    log->log(ILog::kError, c, latin1Literal("error"), t);
    EXPECT_EQ(content(), "01:02:03 [c] - info\n01:02:03 [c] ERROR - error\n");
}

TEST_F(TextFileLogTest, TheFileIsValidUTF8WhateverTheText)
{
    // A high surrogate followed by a letter and a low one with nothing before it: neither half has
    // a partner, so neither has a valid UTF-8 form.
    const char16_t loneSurrogates[] = {u'a', 0xD800, u'b', 0xDC00, u'c', 0};
    // The explicit lengths count bytes, 7 and 5, and the literals are split where a following
    // letter would be read as part of a hex escape.
    const String messages[] = {
        wideString(loneSurrogates),
        utf8StringN("d\xFF\xFE"
                    "e\xC0\xAF"
                    "f",
                    7),
        // A surrogate encoded as if it were a character.
        utf8StringN("g\xED\xA0\x80h", 5),
        wideLiteral(u"\U0010FFFF"),
    };
    P<CTextFileLog> log = createLog();
    for (const String& message : messages)
        log->log(ILog::kInfo, latin1Literal("c"), message, localTime(0, 0, 0));

    const std::string text = content();
    EXPECT_TRUE(g_utf8_validate(text.data(), gssize(text.size()), nullptr)) << text;
    // The three bytes of the encoded surrogate come out as a single replacement character, U+FFFD.
    EXPECT_NE(text.find("g\xEF\xBF\xBDh"), std::string::npos) << text;
    // The highest code point is valid and must pass unchanged.
    EXPECT_NE(text.find("\xF4\x8F\xBF\xBF"), std::string::npos) << text;
}

TEST_F(TextFileLogTest, ASecondLogOnTheSameFileFailsWithoutTouchingIt)
{
    P<CTextFileLog> first = createLog();
    first->log(ILog::kInfo, String(), latin1Literal("one"), localTime(0, 0, 1));

    // The failed attempt must neither empty the file nor disturb the first log, which goes on
    // writing below.
    EXPECT_THROW(createLog(), CException);
    first->log(ILog::kInfo, String(), latin1Literal("two"), localTime(0, 0, 2));
    EXPECT_EQ(content(), "00:00:01 - one\n00:00:02 - two\n");

    // Once the first is gone the file is free again, and a new log starts it afresh.
    first = nullptr;
    // Both earlier lines are gone, so creating a log empties an existing file.
    P<CTextFileLog> next = createLog();
    EXPECT_EQ(content(), "");
}

TEST_F(TextFileLogTest, AFileThatCannotBeOpenedFailsTheCreation)
{
    // SetUp registers a factory for disk files alone, and neither of these names one.
    const char* const uris[] = {"http://example.com/log.txt", "registry:HKEY_CURRENT_USER/log"};
    for (const char* uri : uris) {
        SCOPED_TRACE(uri);
        EXPECT_THROW(CTextFileLog::create(CURI::create(latin1Literal(uri))), CFileNotFoundError);
    }
    // The missing parent folder is not created on the way; the creation fails instead.
    EXPECT_THROW(CTextFileLog::create(uriOf(folder / "missing/log.txt")), CFileNotFoundError);
}

TEST_F(TextFileLogTest, WithoutASystemObjectOnlyDroppedLinesSucceed)
{
    P<CTextFileLog> log = createLog();
    // Cleared after the log was created, so just the writing is tested without a system.
    ISystem::global = nullptr;
    // Debug is below the initial threshold, and the line is dropped before the system is needed.
    // The info line passes the threshold, throws, and must leave nothing in the file.
    log->debug(latin1Literal("c"), latin1Literal("dropped"));
    EXPECT_THROW(log->info(latin1Literal("c"), latin1Literal("kept")), CInvalidObjectStateError);
    EXPECT_EQ(content(), "");
}

} // namespace
} // namespace tovu
