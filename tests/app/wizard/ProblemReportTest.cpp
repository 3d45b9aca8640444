// The problem report: the template filled in one pass with escaped texts, the page written
// for the user alone into the cache folder and opened in the browser, and how each stage fails.
#include "app/core/CLogManager.h"
#include "app/core/FrameworkPackages.h"
#include "app/wizard/CProblemReport.h"
#include "tests/app/support/WxTestSupport.h"
#include "tests/app/wizard/InteractionSupport.h"
#include "tests/app/wizard/flow/FlowTestSupport.h"

#include "framework/platform/ILogManager.h"

#include <gtest/gtest.h>

#include <wx/log.h>

#include <wx/filename.h>
#include <wx/utils.h>

#include <sys/stat.h>

#include <filesystem>
#include <regex>
#include <string>

namespace {

using slx::CProblemReport;

namespace fs = std::filesystem;

/// The web form that receives the reports, when one is set up.
const char* const kReceiver = "https://reports.maker-site.net/receive";

// The template is read from the stage folder. STAGE_DIR has to expand to a string literal, because
// it is joined to the path at compile time.
std::string stagedTemplate()
{
    return STAGE_DIR "/misc/problemreport.html";
}

// Builds a report in which just the template path and the receiver vary, so a test can make the
// reading of the template fail or choose a receiver. The default empty formAction stands for no
// receiver, the case in which Run asks whether to save the report instead of opening a page.
tovu::P<CProblemReport> makeReport(const std::string& templateFile, const char* formAction = "")
{
    return CProblemReport::Create(tovu::utf8String(templateFile.c_str()),
                                  tovu::latin1Literal("standard"), tovu::latin1Literal("1.0"),
                                  tovu::latin1Literal("de-de"), tovu::latin1Literal("en-us"),
                                  tovu::utf8String(formAction));
}

TEST(ProblemReport, FillsEveryPlaceholderOnceWithEscapedText)
{
    // The REPORT text holds all five characters that are special in HTML: both angle brackets, the
    // ampersand and both kinds of quote. The TITLE text itself looks like the placeholder of
    // REPORT, and EMPTY shows that a placeholder with no text vanishes instead of staying visible.
    const std::vector<CProblemReport::Placeholder> values = {
        {"REPORT", "line <script>alert('x')</script> & \"more\""},
        {"TITLE", "#REPORT# stays as typed"},
        {"EMPTY", ""},
    };
    const struct
    {
        const char* page;
        const char* filled;
    } cases[] = {
        {"<p>#REPORT#</p><i>#REPORT#</i>",
         "<p>line &lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt; &amp; &quot;more&quot;</p>"
         "<i>line &lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt; &amp; &quot;more&quot;</i>"},
        // An inserted text is never searched for placeholders again.
        {"<h1>#TITLE#</h1>", "<h1>#REPORT# stays as typed</h1>"},
        // Colours and unknown names stay; a closing "#" may open the next placeholder.
        {"color:#fff; #UNKNOWN#EMPTY#.", "color:#fff; #UNKNOWN."},
        {"a ## b #", "a ## b #"},
        {"#EMPTY##EMPTY#", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        EXPECT_EQ(CProblemReport::FillTemplate(c.page, values), c.filled);
    }
}

// The limit counts characters, and a line cut by it is dropped whole. With a limit of 9 the tail
// of the 14 characters is "wo", a line break, "three" and a line break; the broken "wo" goes and
// "three" stays. With a limit of 5 the tail "t end" holds no line break, so no whole line is left
// and the result is empty.
TEST(ProblemReport, KeepsTheNewestLinesOfALongLog)
{
    EXPECT_EQ(CProblemReport::KeepNewest("one\ntwo\nthree\n", 100), "one\ntwo\nthree\n");
    EXPECT_EQ(CProblemReport::KeepNewest("one\ntwo\nthree\n", 9), "three\n");
    EXPECT_EQ(CProblemReport::KeepNewest("one line without end", 5), "");
}

// An http or https address passes, while a script or file address becomes an empty action, just as
// if nothing had been set up.
TEST(ProblemReport, TheFormPostsOnlyToAConfiguredWebAddress)
{
    const struct
    {
        const char* setting;
        const char* action;
    } cases[] = {
        {"", ""},
        {"https://support.example.org/report?a=1&b=2",
         "https://support.example.org/report?a=1&amp;b=2"},
        {"http://127.0.0.1/r", "http://127.0.0.1/r"},
        {"javascript:alert(1)", ""},
        {"file:///etc/passwd", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting);
        const auto report = makeReport(stagedTemplate(), c.setting);
        // A template made of this one placeholder shows the action exactly as it lands in the
        // page. It therefore passes through the escaping too, which is why the ampersand between
        // the two parameters comes out as an entity.
        EXPECT_EQ(CProblemReport::FillTemplate("#FORMACTION#", report->MakePlaceholders("")),
                  c.action);
    }
}

// Gives each test running framework packages and a log manager that writes into a scratch folder
// of its own. The folder is declared before the manager, so it is created first and destroyed
// last, and the log file has a place as long as the manager lives.
class ProblemReportRun : public testing::Test
{
protected:
    void SetUp() override
    {
        // The packages must run before the log manager is created, and TearDown goes the opposite
        // way.
        slx::StartFrameworkPackages();
        m_logs = slx::CLogManager::Create(tovu::latin1Literal("Tormelin Vantrel 2009"),
                                          tovu::latin1Literal("1.0"),
                                          tovu::utf8String((m_folder.path() + "/").c_str()));
        ASSERT_TRUE(m_logs->GetLogFileURI());
    }
    void TearDown() override
    {
        // Released before the packages stop, so that this reference does not keep the manager
        // alive past the framework it was created in. GoogleTest calls TearDown even when the
        // assertion in SetUp fails, and clearing an empty pointer does no harm then.
        m_logs = nullptr;
        slx::StopFrameworkPackages();
    }

    // Writes through the global log manager, as program code would, while the tests hand m_logs to
    // Run. Finding the line in the page thus also shows that both lead to the same log.
    static void Log(const char* line)
    {
        tovu::ILogManager::global->error(tovu::latin1Literal("slx"), tovu::utf8String(line));
    }

    ScratchFolder m_folder;
    tovu::P<slx::CLogManager> m_logs;
};

TEST_F(ProblemReportRun, OpensAPageOfTheUserAloneWithTheLogAsText)
{
    // Toolkit log messages of the browser runs would wait for a message box at exit.
    const wxLogNull quiet;
    const wizardtest::RecordingBrowser browser;
    // Were this script to run in the page, it would change the title, which the check of the
    // browser's DOM further down would notice.
    Log("Disc read <script>document.title='INJECTED'</script> & done");
    {
        const testsupport::DialogRecorder noDialogs;
        makeReport(stagedTemplate(), kReceiver)->Run(*m_logs);
        EXPECT_TRUE(noDialogs.GetShown().empty());
    }
    const auto launches = browser.Launches();
    // Both counts are asserted, not just expected, because launches[0][0] is read next: one launch
    // with one argument, the page itself.
    ASSERT_EQ(launches.size(), 1u);
    ASSERT_EQ(launches[0].size(), 1u);
    // GIO hands a local page over by its path.
    const std::string argument = launches[0][0];
    // A call of rfind with position 0 can match at the very start alone, so it is a prefix test.
    // Such an argument is a URL and is decoded into a file name; any other is taken as a path
    // already.
    const fs::path page = argument.rfind("file://", 0) == 0
        ? fs::path(wxFileName::URLToFileName(argument).GetFullPath().utf8_string())
        : fs::path(argument);
    ASSERT_TRUE(page.is_absolute()) << argument;
    EXPECT_EQ(page.parent_path(), fs::path(std::getenv("XDG_CACHE_HOME")));
    EXPECT_EQ(page.extension(), ".htm");
    EXPECT_EQ(page.filename().string().rfind("slx", 0), 0u);
    struct stat status
    {};
    ASSERT_EQ(::stat(page.c_str(), &status), 0);
    // The mask strips the file type from st_mode and leaves the permission bits. 0600 means that
    // the owner may read and write, and group and others have no access, since the page carries
    // the log.
    EXPECT_EQ(status.st_mode & 0777, 0600u);

    const std::string html = testsupport::ReadFile(page);
    EXPECT_NE(html.find("<title>Problem Report: Tormelin Vantrel 2009</title>"), std::string::npos);
    EXPECT_NE(html.find("Disc read &lt;script&gt;document.title=&#39;INJECTED&#39;&lt;/script&gt; "
                        "&amp; done"),
              std::string::npos);
    EXPECT_EQ(html.find("<script>document.title"), std::string::npos);
    // Every placeholder of the template is one the report fills.
    std::smatch left;
    // Matches capital letters between two hash signs, so lower-case colour values in the styles do
    // not count as leftovers. On failure the message names the first placeholder found.
    EXPECT_FALSE(std::regex_search(html, left, std::regex("#[A-Z]+#"))) << left.str();
    EXPECT_NE(html.find(std::string("action=\"") + kReceiver + "\""), std::string::npos);
    // A page that can be sent says nothing about sending.
    EXPECT_NE(html.find("<div id=\"not-sent\" class=\"notice\"></div>"), std::string::npos);

    // Rendered by a real browser: the log line is text in the report, not a script.
    const wxString shot = wxString(SCREENSHOT_DIR) + "/problem-report.png";
    // A picture left by an earlier run would satisfy the check for the file below even if the
    // browser wrote none this time.
    wxRemoveFile(shot);
    // Without first-run work and extensions: the run stays short on a loaded machine.
    const wxString chromium = "chromium --headless --no-sandbox --disable-gpu --hide-scrollbars "
                              "--no-first-run --disable-extensions --disable-dev-shm-usage "
                              "--window-size=900,1000 ";
    wxArrayString output;
    wxArrayString errors;
    // With wxEXEC_SYNC the call waits for the browser and returns its exit code, so 0 means that
    // it started and ended without an error.
    ASSERT_EQ(wxExecute(chromium + "\"--screenshot=" + shot + "\" \"" + page.string() + "\"",
                        output, errors, wxEXEC_SYNC),
              0);
    EXPECT_TRUE(wxFileExists(shot));
    // Drops what the screenshot run printed, so that the text joined below is the DOM dump alone.
    output.clear();
    ASSERT_EQ(
        wxExecute(chromium + "--dump-dom \"" + page.string() + "\"", output, errors, wxEXEC_SYNC),
        0);
    wxString dom;
    for (const wxString& line : output)
        dom += line + "\n";
    EXPECT_NE(dom.Find("<title>Problem Report: Tormelin Vantrel 2009</title>"), wxNOT_FOUND);
    EXPECT_EQ(dom.Find("INJECTED</title>"), wxNOT_FOUND);
    // The browser writes its parsed DOM out again, so the apostrophes, entities in the file, come
    // back as plain characters. The angle brackets are still entities, which shows that the
    // browser holds them as text; the content of a real script element would be written unescaped.
    EXPECT_NE(
        dom.Find("Disc read &lt;script&gt;document.title='INJECTED'&lt;/script&gt; &amp; done"),
        wxNOT_FOUND)
        << dom;
}

TEST_F(ProblemReportRun, WithoutAReceiverItSaysSoNamesTheSettingAndOffersToSaveTheReport)
{
    const wxLogNull quiet;
    const wizardtest::RecordingBrowser browser;
    Log("Disc read & done");
    // Counted after the log line is written, so that the log file is already among the entries and
    // cannot pass for a new file.
    const std::vector<fs::path> before(fs::directory_iterator(m_folder.path()), {});
    {
        // Declined: nothing is written, nothing opened.
        const flowtest::ScriptedDialogs dialogs({{"question", wxID_NO}});
        makeReport(stagedTemplate())->Run(*m_logs);
        ASSERT_EQ(dialogs.GetMessages().size(), 1u);
        EXPECT_NE(dialogs.GetMessages()[0].Find("\"ProblemReportAddress\""), wxNOT_FOUND)
            << dialogs.GetMessages()[0];
    }
    EXPECT_EQ(std::vector<fs::path>(fs::directory_iterator(m_folder.path()), {}).size(),
              before.size());
    {
        // Saved under a name typed without its extension.
        const flowtest::ScriptedDialogs dialogs(
            {{"question", wxID_YES}, {"save", wxID_OK, m_folder / "my report"}});
        makeReport(stagedTemplate())->Run(*m_logs);
    }
    const fs::path saved = m_folder / "my report.html";
    const std::string html = testsupport::ReadFile(saved);
    EXPECT_NE(html.find("Disc read &amp; done"), std::string::npos);
    EXPECT_NE(html.find("action=\"\""), std::string::npos);
    EXPECT_NE(html.find("no receiver is set up. The setting &quot;ProblemReportAddress&quot;"),
              std::string::npos);
    // Covers both runs above: neither declining nor saving launches a browser.
    EXPECT_TRUE(browser.Launches(1, 500).empty());

    // In a browser the page shows the notice and offers no Submit.
    wxArrayString output;
    wxArrayString errors;
    ASSERT_EQ(wxExecute("chromium --headless --no-sandbox --disable-gpu --no-first-run "
                        "--disable-extensions --disable-dev-shm-usage --dump-dom \""
                            + saved.string() + "\"",
                        output, errors, wxEXEC_SYNC),
              0);
    wxString dom;
    for (const wxString& line : output)
        dom += line + "\n";
    // A dumped DOM writes a bare hidden attribute with an empty value. The search also relies on
    // hidden following directly after the id.
    EXPECT_NE(dom.Find("id=\"submit\" hidden=\"\""), wxNOT_FOUND) << dom;
}

// The chosen name "report" does not exist, but "report.html", the name after the extension is
// added, does. So a second question has to protect that file.
TEST_F(ProblemReportRun, AReportThatOnlyTheAddedExtensionNamesIsReplacedOnlyWhenAgreed)
{
    const wxLogNull quiet;
    const fs::path existing = m_folder / "report.html";
    for (const bool agreed : {false, true}) {
        SCOPED_TRACE(agreed ? "agreed" : "refused");
        // Written anew in each round, so both answers start from the same old file.
        testsupport::WriteFile(existing, "old report");
        std::vector<flowtest::ScriptedDialogs::Step> steps = {
            {"question", wxID_YES}, {"save", wxID_OK, m_folder / "report"}};
        // Agreeing ends the dialogs. Refusing leads back to the file dialog, which is then
        // cancelled. Both ways show two questions, and the file dialogs are not counted among the
        // messages.
        if (agreed)
            steps.push_back({"question", wxID_YES});
        else
            steps.insert(steps.end(), {{"question", wxID_NO}, {"save", wxID_CANCEL}});
        {
            const flowtest::ScriptedDialogs dialogs(steps);
            makeReport(stagedTemplate())->Run(*m_logs);
            ASSERT_EQ(dialogs.GetMessages().size(), 2u);
            EXPECT_NE(dialogs.GetMessages()[1].Find("\"report.html\""), wxNOT_FOUND)
                << dialogs.GetMessages()[1];
        }
        const std::string kept = testsupport::ReadFile(existing);
        // The old text must survive exactly when the answer was no: refused expects true, agreed
        // expects false.
        EXPECT_EQ(kept == "old report", !agreed) << kept.substr(0, 80);
        EXPECT_FALSE(fs::exists(m_folder / "report"));
    }
}

// An html or htm ending is accepted in either case and left as typed. Any other ending is kept as
// part of the name and the extension is added after it, so "report.txt" becomes "report.txt.html"
// and the dot in "my.report" does not count as an extension.
TEST(ProblemReport, ASavedReportIsAnHtmlFile)
{
    const struct
    {
        const char* typed;
        const char* saved;
    } cases[] = {{"/tmp/report", "/tmp/report.html"},
                 {"/tmp/report.html", "/tmp/report.html"},
                 {"/tmp/report.HTM", "/tmp/report.HTM"},
                 {"/tmp/report.txt", "/tmp/report.txt.html"},
                 {"/tmp/my.report", "/tmp/my.report.html"}};
    for (const auto& c : cases)
        EXPECT_EQ(CProblemReport::WithHtmlExtension(c.typed), c.saved) << c.typed;
}

// Neither report has a receiver, yet the one dialog recorded in each run is the error and not the
// question about saving, so the failure comes before that question.
TEST_F(ProblemReportRun, EachFailingStageIsLoggedAndShownWithoutAPage)
{
    const wizardtest::RecordingBrowser browser;
    const fs::path logFile = m_folder / "log.txt";
    {
        const testsupport::DialogRecorder dialogs;
        makeReport(m_folder / "missing.html")->Run(*m_logs);
        ASSERT_EQ(dialogs.GetShown().size(), 1u);
        EXPECT_EQ(dialogs.GetShown()[0].title, "Error");
    }
    EXPECT_NE(testsupport::ReadFile(logFile).find("Exception during 'read problemreport.html'"),
              std::string::npos);

    // Now the template is there and the log file is missing, so the reading of the log fails
    // instead. The removal must follow the check above, which still reads that file.
    fs::remove(logFile);
    {
        const testsupport::DialogRecorder dialogs;
        makeReport(stagedTemplate())->Run(*m_logs);
        ASSERT_EQ(dialogs.GetShown().size(), 1u);
        EXPECT_TRUE(dialogs.GetShown()[0].message.StartsWith("An error occurred:"));
    }
    EXPECT_TRUE(browser.Launches(1, 1000).empty());
}

} // namespace
