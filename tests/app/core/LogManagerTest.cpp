// The program's log: choice of the file, its header, exception lines, the toolkit's records
// and the error box.
#include "app/core/CLogManager.h"
#include "app/core/CToolkitLog.h"
#include "app/core/ErrorReporting.h"
#include "app/core/FrameworkPackages.h"
#include "tests/app/support/WxTestSupport.h"
#include "tests/support/ScratchFolder.h"

#include "framework/platform/CTextFileLog.h"
#include "framework/platform/CURI.h"

#include "framework/core/CException.h"
#include "framework/core/IStringLocalizer.h"

#include <gtest/gtest.h>

#include <wx/log.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <regex>
#include <string>

namespace {

namespace fs = std::filesystem;

// Each test runs between the start and stop of the framework packages, with a scratch folder of
// its own as the log folder. Objects made in a test body are gone before TearDown stops the
// packages.
class LogManager : public testing::Test
{
protected:
    void SetUp() override { slx::StartFrameworkPackages(); }
    void TearDown() override { slx::StopFrameworkPackages(); }

    // Ends in a slash, as this is the form in which the folder is handed to the manager.
    tovu::String Folder() const { return tovu::utf8String((m_folder.path() + "/").c_str()); }
    fs::path File(const char* name) const { return fs::path(m_folder / name); }

    // Creating the manager already chooses the file and writes the header, so a test must prepare
    // the folder before this call and can read the log right after it.
    tovu::P<slx::CLogManager> CreateManager() const
    {
        return slx::CLogManager::Create(tovu::latin1Literal("Tormelin Vantrel 2009"),
                                        tovu::latin1Literal("1.0"), Folder());
    }

    static std::string PathOf(const tovu::P<tovu::IURI>& uri)
    {
        return tovu::toUTF8Bytes(uri->getPath());
    }

    ScratchFolder m_folder;
};

/// The program's toolkit log target while it lives; the test program's own afterwards.
class ToolkitLogTarget
{
public:
    // Taking the active target out with null hands it to this object, so that Install cannot lose
    // it. With `hold` true, records are kept back until WriteHeldRecords is called; with false
    // they go straight to the log.
    explicit ToolkitLogTarget(bool hold) : m_saved(wxLog::SetActiveTarget(nullptr))
    {
        slx::CToolkitLog::Install(hold);
    }
    // SetActiveTarget returns the target it replaces, here the program's, which then belongs to
    // the caller and is deleted. The test program's own target is active again by that time.
    ~ToolkitLogTarget() { delete wxLog::SetActiveTarget(m_saved); }

private:
    wxLog* m_saved;
};

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

TEST_F(LogManager, FirstRunWritesTheHeaderToLogTxt)
{
    const tovu::P<slx::CLogManager> manager = CreateManager();
    ASSERT_TRUE(manager->GetLogFileURI());
    // With a free folder the plain name is taken; a random one is used only when log.txt is held,
    // as the next test shows.
    EXPECT_EQ(PathOf(manager->GetLogFileURI()), File("log.txt").string());
    const std::string log = testsupport::ReadFile(File("log.txt"));
    // One line of channel "slx"; the figures follow on indented continuation lines, the
    // available physical memory with two blanks before "MB".
    EXPECT_TRUE(std::regex_search(
        log,
        std::regex("^\\d\\d:\\d\\d:\\d\\d \\[slx\\] - Tormelin Vantrel 2009 1\\.0\n"
                   "    \n    \\S.*\n    \n"
                   "    Available physical memory: \\d+  MB\n"
                   "    Total physical memory: \\d+ MB\n    \n"
                   "    Available virtual memory: \\d+ MB\n"
                   "    Total virtual memory: \\d+ MB\n")))
        << log;
}

TEST_F(LogManager, HeldLogGoesToARandomNameAndStaysUntouched)
{
    testsupport::WriteFile(File("log.txt"), "");
    // Stands for another running program that has log.txt open. It has to live to the end of the
    // test, because the file counts as held only while this object keeps it.
    const tovu::P<tovu::CTextFileLog> holder = tovu::CTextFileLog::create(
        tovu::CURI::createFromPath(tovu::utf8String(File("log.txt").c_str())));
    holder->info(tovu::latin1Literal("other"), tovu::latin1Literal("first run"));

    const tovu::P<slx::CLogManager> manager = CreateManager();
    ASSERT_TRUE(manager->GetLogFileURI());
    const fs::path chosen = PathOf(manager->GetLogFileURI());
    EXPECT_EQ(chosen.parent_path(), fs::path(m_folder.path()));
    // One to eight upper-case hexadecimal digits, so the number is not padded: both log_7.txt and
    // log_1A2B3C4D.txt would match.
    EXPECT_TRUE(std::regex_match(chosen.filename().string(), std::regex("log_[0-9A-F]{1,8}\\.txt")))
        << chosen;
    EXPECT_NE(testsupport::ReadFile(chosen).find("Tormelin Vantrel 2009 1.0"), std::string::npos);
    // The holder's line is still there and no header was added, so the second program neither
    // emptied the file nor wrote to it.
    const std::string first = testsupport::ReadFile(File("log.txt"));
    EXPECT_NE(first.find("first run"), std::string::npos);
    EXPECT_EQ(first.find("Tormelin Vantrel"), std::string::npos);
}

TEST_F(LogManager, LaterRunEmptiesTheOldLog)
{
    // Nobody holds this file, so its name is used again. The old lines must be gone and not merely
    // followed by the new header.
    testsupport::WriteFile(File("log.txt"), "lines of an earlier run\n");
    const tovu::P<slx::CLogManager> manager = CreateManager();
    const std::string log = testsupport::ReadFile(File("log.txt"));
    EXPECT_EQ(log.find("earlier run"), std::string::npos);
    EXPECT_NE(log.find("Tormelin Vantrel 2009 1.0"), std::string::npos);
}

TEST_F(LogManager, WithoutAnyFileTheLinesGoToStandardError)
{
    // Without the folder neither log.txt nor a random name can be created, which leaves standard
    // error as the last resort.
    fs::remove_all(m_folder.path());
    // Must begin before the manager is created, since the header is written during creation.
    testing::internal::CaptureStderr();
    const tovu::P<slx::CLogManager> manager = CreateManager();
    const std::string output = testing::internal::GetCapturedStderr();
    // A null URI tells callers that there is no log file, although logging goes on.
    EXPECT_FALSE(manager->GetLogFileURI());
    EXPECT_NE(output.find("[slx] - Tormelin Vantrel 2009 1.0"), std::string::npos) << output;
}

TEST_F(LogManager, ExceptionLinesNameTheOperationInQuotes)
{
    const tovu::P<slx::CLogManager> manager = CreateManager();
    // The first text is the description, the second the title that the log line puts in
    // parentheses. An error made without a title is logged as "(Error)", as the later tests show.
    const tovu::CError error(tovu::latin1Literal("The file 'a.slxprj' was not found."),
                             tovu::latin1Literal("File error"));
    // A null operation leaves out the quoted name together with its blank: "during (File error)"
    // instead of "during '' (File error)".
    slx::LogException(tovu::nullString(), error);
    slx::LogException(tovu::latin1Literal("Save project"), error);
    const std::string log = testsupport::ReadFile(File("log.txt"));
    EXPECT_NE(log.find("[slx] ERROR - Exception during (File error): The file 'a.slxprj' was "
                       "not found.\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("[slx] ERROR - Exception during 'Save project' (File error): The file "
                       "'a.slxprj' was not found.\n"),
              std::string::npos)
        << log;
}

TEST_F(LogManager, ToolkitRecordsGoToTheLogFileAndShowNoBox)
{
    const tovu::P<slx::CLogManager> manager = CreateManager();
    const ToolkitLogTarget target(false);
    // Must exist before the first record, so that a box opened by any of them is noted.
    const testsupport::DialogRecorder dialogs;
    wxLogWarning("The paper format '%s' has no place for the item '%s'.", "A4", "Front");
    wxLogError("The rich text %s cannot be read and is left empty.", "'a.xml'");
    wxLogMessage("A plain message.");
    // What the toolkit's own target does at idle time: put up what it collected.
    wxLog::FlushActive();
    // Gives the event loop time to show a box that was only queued; without it the check for no
    // boxes could pass too early.
    testsupport::RunEventLoop(50);
    EXPECT_TRUE(dialogs.GetShown().empty());
    const std::string log = testsupport::ReadFile(File("log.txt"));
    // The level decides the word after the channel: "Warning" for warnings, "ERROR" for errors and
    // nothing for plain messages. The format's arguments are filled in before the line is written.
    for (const char* line : {"[slx] Warning - The paper format 'A4' has no place for the item "
                             "'Front'.\n",
                             "[slx] ERROR - The rich text 'a.xml' cannot be read and is left "
                             "empty.\n",
                             "[slx] - A plain message.\n"}) {
        SCOPED_TRACE(line);
        EXPECT_TRUE(contains(log, line)) << log;
    }
}

TEST_F(LogManager, RecordsBeforeTheLogFileOpensAreWrittenWhenItDoes)
{
    // Installed before the manager, so that the first warning arrives while there is no log file
    // yet.
    const ToolkitLogTarget target(true);
    wxLogWarning("Before the log file.");
    const tovu::P<slx::CLogManager> manager = CreateManager();
    // Opening the file does not write the held records by itself; they wait for the explicit call
    // below.
    EXPECT_FALSE(contains(testsupport::ReadFile(File("log.txt")), "Before the log file."));
    slx::CToolkitLog::WriteHeldRecords();
    // WriteHeldRecords also ends the holding: this record reaches the file without a second call.
    wxLogWarning("After the log file.");
    const std::string log = testsupport::ReadFile(File("log.txt"));
    const size_t before = log.find("[slx] Warning - Before the log file.\n");
    ASSERT_NE(before, std::string::npos) << log;
    // The search starts at the held record's position, so it also proves the order: the earlier
    // warning stands before the later one.
    EXPECT_NE(log.find("[slx] Warning - After the log file.\n", before), std::string::npos) << log;
}

TEST_F(LogManager, AFailedCommandShowsOneBoxAndLogsItsWarnings)
{
    const tovu::P<slx::CLogManager> manager = CreateManager();
    const ToolkitLogTarget target(false);
    const testsupport::DialogRecorder dialogs;
    // The error thrown inside ends in RunReported, which logs it under the name "Print" and shows
    // the box, so nothing is thrown into the test. The warning before it is only logged.
    slx::RunReported("Print", [] {
        wxLogWarning("The item 'Back' is too large to be printed.");
        throw tovu::CError(tovu::latin1Literal("The printer is out of paper."));
    });
    wxLog::FlushActive();
    testsupport::RunEventLoop(50);
    // Exactly one box after flushing and running the loop: a box for the warning would make it
    // two.
    ASSERT_EQ(dialogs.GetShown().size(), 1u);
    EXPECT_EQ(dialogs.GetShown()[0].title, "Error");
    EXPECT_EQ(dialogs.GetShown()[0].message, "An error occurred:\n\nThe printer is out of paper.");
    const std::string log = testsupport::ReadFile(File("log.txt"));
    EXPECT_TRUE(contains(log, "[slx] Warning - The item 'Back' is too large to be printed.\n"))
        << log;
    EXPECT_TRUE(contains(log,
                         "[slx] ERROR - Exception during 'Print' (Error): The printer is "
                         "out of paper.\n"))
        << log;
}

TEST_F(LogManager, EveryErrorShownIsOneLineOfTheLog)
{
    const tovu::P<slx::CLogManager> manager = CreateManager();
    const tovu::CError error(tovu::latin1Literal("The file is locked."));
    // `shown` is the text of the box and `line` the log's record, and they may differ. In the
    // second case the box says "Not loaded." while the log keeps the exception's own description,
    // so the cause is not lost.
    const struct
    {
        const char* name;
        std::function<void()> report;
        const char* shown;
        const char* line;
    } cases[] = {
        {"text",
         [] { slx::ReportError(tovu::latin1Literal("Open disc"), "No disc in the drive."); },
         "No disc in the drive.",
         "[slx] ERROR - Error during 'Open disc': No disc in the drive.\n"},
        {"exception with its own text",
         [&] { slx::ReportException(tovu::latin1Literal("Load picture"), error, "Not loaded."); },
         "Not loaded.",
         "[slx] ERROR - Exception during 'Load picture' (Error): The file is locked.\n"},
        {"exception", [&] { slx::ReportException(tovu::latin1Literal("Save"), error); },
         "An error occurred:\n\nThe file is locked.",
         "[slx] ERROR - Exception during 'Save' (Error): The file is locked.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The log grows over all cases. Its length before the report marks where this case begins,
        // so that lines of earlier cases cannot satisfy the checks.
        const size_t before = testsupport::ReadFile(File("log.txt")).size();
        // A fresh recorder for each case keeps the count of boxes at one.
        const testsupport::DialogRecorder dialogs;
        c.report();
        ASSERT_EQ(dialogs.GetShown().size(), 1u);
        EXPECT_EQ(dialogs.GetShown()[0].title, "Error");
        EXPECT_EQ(dialogs.GetShown()[0].message, c.shown);
        const std::string added = testsupport::ReadFile(File("log.txt")).substr(before);
        EXPECT_TRUE(contains(added, c.line)) << added;
        // One newline means one record: an error that is both reported and logged again by a
        // second path would give two.
        EXPECT_EQ(std::count(added.begin(), added.end(), '\n'), 1) << added;
    }
}

TEST_F(LogManager, ErrorBoxShowsTheDescriptionInTheTranslatedText)
{
    // The description contains the placeholder itself, so a replacement that searched the inserted
    // text again would be noticed.
    const tovu::CError error(tovu::latin1Literal("Disk full (%TEXT%)."));
    const struct
    {
        const char* translation;
        const char* expected;
    } cases[] = {
        {nullptr, "An error occurred:\n\nDisk full (%TEXT%)."},
        {"%TEXT% / %TEXT%", "Disk full (%TEXT%). / Disk full (%TEXT%)."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        // Removes the text set by the previous case; a null translation then means that no entry
        // exists at all.
        tovu::IStringLocalizer::global->clear();
        if (c.translation)
            tovu::IStringLocalizer::global->setText(tovu::latin1Literal("slx.Error.Text"),
                                                    tovu::latin1String(c.translation));
        const testsupport::DialogRecorder dialogs;
        slx::ReportException(tovu::String(), error);
        ASSERT_EQ(dialogs.GetShown().size(), 1u);
        EXPECT_EQ(dialogs.GetShown()[0].title, "Error");
        EXPECT_EQ(dialogs.GetShown()[0].message, c.expected);
    }
    // The localizer is global, so the translated error text must not remain in it after this test.
    tovu::IStringLocalizer::global->clear();
}

} // namespace
