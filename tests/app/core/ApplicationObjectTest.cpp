// The application object: folders, configuration, language, remembered folders, help and
// the services it keeps.
#include "tests/app/core/StagedInstall.h"

#include "app/core/CHelpController.h"
#include "app/core/CLogManager.h"
#include "app/disc/CAnvil.h"
#include "app/disc/CAnvilDrive.h"
#include "app/core/start/CSleevixApp.h"
#include "app/core/Enumerations.h"
#include "app/core/IProgramServices.h"
#include "app/core/LocalText.h"
#include "app/core/NumberConventions.h"
#include "app/core/ProgramFolders.h"
#include "app/core/ProgramPapers.h"
#include "app/core/ProgramSettings.h"
#include "app/core/SystemLanguage.h"
#include "tests/app/support/WxTestSupport.h"

#include "framework/platform/ILogManager.h"

#include "framework/core/CObject.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/confbase.h>
#include <wx/frame.h>
#include <wx/html/helpctrl.h>
#include <wx/html/helpfrm.h>
#include <wx/html/helpwnd.h>
#include <wx/html/htmlwin.h>
#include <wx/stockitem.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using apptest::StagedInstall;
using slx::CSleevixApp;

class ApplicationObject : public StagedInstall
{};

/// Keeps every line it gets as "<level> <message>".
class RecordingLog : public tovu::CObject, public tovu::ILog
{
public:
    // Ignored: the level stays at kDebug whatever is asked for, so a test sees the same lines
    // under any log setting.
    void setLevel(int) override {}
    int getLevel() override { return kDebug; }
    // The channel and the time are dropped, since they would only make the lines harder to
    // compare.
    void log(int level, const tovu::String&, const tovu::String& message, int64_t) override
    {
        lines.push_back(std::to_string(level) + " " + tovu::toUTF8Bytes(message));
    }

    std::vector<std::string> lines;
};

// Compares whole paths, so a folder that moved or lost its place below the base shows up. The user
// data folder is the exception to the test's name: it is checked against the fixture's own
// UserDataDir().
TEST_F(ApplicationObject, FoldersLieBelowTheInstallationFolder)
{
    const wxString base = wxString(Base().string()) + "/";
    const struct
    {
        wxFileName dir;
        wxString expected;
    } cases[] = {
        {App().GetBaseDir(), base},
        {App().GetSkinDir(), base + "skins/vantrel2009/"},
        {App().GetLanguageDir(), base + "lang/"},
        {App().GetDataDir(), base + "data/"},
        {App().GetImagesDir(), base + "images/"},
        {App().GetThemesDir(), base + "themes/"},
        {App().GetMiscDir(), base + "misc/"},
        {App().GetUserDataDir(), wxString(UserDataDir().string()) + "/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected.utf8_string());
        // With wxPATH_GET_SEPARATOR the path ends in a slash, which is why the expected texts end
        // in one too.
        EXPECT_EQ(c.dir.GetPath(wxPATH_GET_VOLUME | wxPATH_GET_SEPARATOR), c.expected);
    }
}

// Walks through one life of the application: fallbacks before Init, the application's own values
// after it, fallbacks again after Shutdown. The order of the checks matters, as the Current...
// functions answer from state that Init and Shutdown change.
TEST_F(ApplicationObject, InitHandsItsServicesDownAndShutdownTakesThemBack)
{
    // Before the start the code below sees the fallbacks.
    EXPECT_EQ(slx::CurrentMeasurementSystem(), slx::MeasurementSystem::Unknown);
    App().Init();
    EXPECT_EQ(slx::CurrentProgramFolders().skin, App().GetSkinDir());
    EXPECT_EQ(slx::CurrentProgramFolders().userData, App().GetUserDataDir());
    EXPECT_EQ(slx::CurrentMeasurementSystem(), App().GetMeasurementSystem());
    EXPECT_EQ(slx::CurrentDecimalSeparator(), CSleevixApp::GetDecimalSeparator());
    ASSERT_NE(App().GetConfig(), nullptr);
    EXPECT_EQ(slx::CurrentProgramSettings(), App().GetConfig());
    EXPECT_EQ(slx::CurrentDefaultPaper(), App().GetDefaultPaper());
    // Compares addresses: the database handed down has to be the application's own object, not an
    // equal one.
    EXPECT_EQ(&slx::CurrentPaperDatabase(), App().GetPaperDatabase());
    EXPECT_EQ(slx::CurrentProgramServices(), &App());
    App().Shutdown();
    EXPECT_EQ(slx::CurrentProgramServices(), nullptr);
    EXPECT_EQ(slx::CurrentProgramSettings(), nullptr);
    // The fallback database stays usable once the program's is gone.
    EXPECT_NE(slx::CurrentPaperDatabase().FindPaperType(wxPAPER_A4), nullptr);
    EXPECT_EQ(slx::CurrentMeasurementSystem(), slx::MeasurementSystem::Unknown);
    // A base folder set now reaches the folders again.
    const auto other = Base() / "other";
    // Set only after Shutdown, so the new base can show up only if the folders are worked out
    // afresh and not kept from the earlier start.
    wxSetEnv(wxutil::CStandardPaths::kBaseFolderVariable, other.string());
    EXPECT_EQ(slx::CurrentProgramFolders().base.GetPath(), wxString(other.string()));
}

// The disc session lists the images of the settings file that the start reads and hands down.
TEST_F(ApplicationObject, DiscSessionListsTheImagesOfTheSettingsFile)
{
    const auto image = Base() / "my disc.cue";
    testsupport::WriteFile(image, "FILE \"my disc.bin\" BINARY\n");
    // Has to be written before Init, which reads it. The second entry names a file that is never
    // created and must therefore be left out of the list.
    testsupport::WriteFile(ConfigFile(),
                           "language=\n[DiscImages]\nImage1=" + image.string()
                               + "\nImage2=" + (Base() / "gone.cue").string() + "\n");
    App().Init();
    const tovu::P<slx::CAnvil> session = slx::CAnvil::GetInstance();
    std::vector<wxString> listed;
    for (int i = 0; i < session->GetDriveCount(); ++i)
        listed.push_back(session->GetDrive(i)->GetPath());
    // Stops the test here when nothing is listed, because back() on an empty vector is undefined.
    ASSERT_FALSE(listed.empty());
    // Only the last entry is compared, not the length of the list, so other drives may stand
    // before the image. The count below makes sure that the image is there once and not twice.
    EXPECT_EQ(listed.back(), wxString::FromUTF8(image.string()));
    EXPECT_EQ(std::count(listed.begin(), listed.end(), wxString::FromUTF8(image.string())), 1);
    EXPECT_EQ(std::count(listed.begin(), listed.end(),
                         wxString::FromUTF8((Base() / "gone.cue").string())),
              0);
}

TEST_F(ApplicationObject, LanguageComesFromTheSettingsElseFromTheSystem)
{
    // A null `stored` means that no settings file is written at all, which has to give the same
    // result as a file with an empty language.
    const struct
    {
        const char* stored;
        wxString expected;
    } cases[] = {
        {nullptr, wxutil::GetSystemLanguageName()},
        {"language=\n", wxutil::GetSystemLanguageName()},
        {"language=de-de\n", "de-de"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "(no settings file)");
        if (c.stored)
            testsupport::WriteFile(ConfigFile(), c.stored);
        // A new application for each case, because the language is read from the settings during
        // Init.
        const tovu::P<CSleevixApp> app = CSleevixApp::Create();
        app->Init();
        EXPECT_EQ(app->GetLanguage(), c.expected);
        app->Shutdown();
        // Shutdown writes the settings, so the file is removed to keep one case's language out of
        // the next.
        std::filesystem::remove(ConfigFile());
    }
}

TEST_F(ApplicationObject, InitSelectsTheLanguageFileOfTheLanguage)
{
    const std::filesystem::path fixtures = std::filesystem::path(LANGUAGE_FIXTURES_DIR) / "list";
    // The fixtures have to be in the language folder before Init picks one. The French file's
    // extension is in capitals, so the case with French also shows that the extension is matched
    // regardless of case.
    std::filesystem::copy_file(fixtures / "sleevix-de.tmlLang",
                               Base() / "lang" / "sleevix-de.tmlLang");
    std::filesystem::copy_file(fixtures / "sleevix-fr.TMLLANG",
                               Base() / "lang" / "sleevix-fr.TMLLANG");
    // "fr-be" has no file of its own and falls back to the one for "fr". For "it-it" nothing fits,
    // so LocalText returns the English text passed to it.
    const struct
    {
        const char* stored;
        const char* hello;
        const char* cancel;
    } cases[] = {
        {"language=de\n", "Hallo", "Abbrechen"},
        {"language=fr-be\n", "Bonjour", "Annuler"},
        {"language=it-it\n", "Hello", "Cancel"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        testsupport::WriteFile(ConfigFile(), c.stored);
        const tovu::P<CSleevixApp> app = CSleevixApp::Create();
        app->Init();
        EXPECT_EQ(slx::LocalText("slx.Test.Hello", "Hello"), c.hello);
        // The toolkit's own texts follow the language file.
        EXPECT_EQ(wxGetStockLabel(wxID_CANCEL, wxSTOCK_NOFLAGS), c.cancel);
        app->Shutdown();
        std::filesystem::remove(ConfigFile());
    }
}

TEST_F(ApplicationObject, SetLanguageStoresEmptyTextForTheSystemLanguage)
{
    App().Init();
    wxConfigBase* config = App().GetConfig();
    ASSERT_NE(config, nullptr);
    // Choosing the system's language stores an empty text, which on the next start means following
    // the system; another language is stored by its name.
    const struct
    {
        wxString language;
        wxString stored;
    } cases[] = {
        {wxutil::GetSystemLanguageName(), ""},
        {"fr-ca", "fr-ca"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language.utf8_string());
        config->SetPath("/");
        // Tells the failures apart: "placeholder" read back means that SetLanguage wrote nothing,
        // "missing" that it removed the entry.
        config->Write("language", "placeholder");
        App().SetLanguage(c.language);
        EXPECT_EQ(App().GetLanguage(), c.language);
        // Set again because the config object is shared with the application, whose call may have
        // left another group current.
        config->SetPath("/");
        EXPECT_EQ(config->Read("language", "missing"), c.stored);
    }
}

// Kinds 0 and 1 have keys of their own and the kinds tried above them share "default". Kind 7
// therefore overwrites what kind 5 stored, and kind 2, which was never set, reads back
// seven.slxprj.
TEST_F(ApplicationObject, RememberedFoldersShareTheDefaultKeyBeyondKindOne)
{
    App().Init();
    EXPECT_FALSE(App().GetDefaultPath(slx::DefaultPathType::LoadImages).IsOk());
    App().SetDefaultPath(0, wxFileName("/media/pictures/front.png"));
    App().SetDefaultPath(1, wxFileName("/media/backgrounds/sky.jpg"));
    App().SetDefaultPath(5, wxFileName("/home/user/five.slxprj"));
    App().SetDefaultPath(7, wxFileName("/home/user/seven.slxprj"));
    EXPECT_EQ(App().GetDefaultPath(0).GetFullPath(), "/media/pictures/front.png");
    EXPECT_EQ(App().GetDefaultPath(1).GetFullPath(), "/media/backgrounds/sky.jpg");
    EXPECT_EQ(App().GetDefaultPath(2).GetFullPath(), "/home/user/seven.slxprj");
    wxConfigBase* config = App().GetConfig();
    config->SetPath("/default-pathes");
    EXPECT_EQ(config->Read("default", wxString()), "/home/user/seven.slxprj");
    EXPECT_EQ(config->Read("load-images", wxString()), "/media/pictures/front.png");
    EXPECT_EQ(config->Read("load-background", wxString()), "/media/backgrounds/sky.jpg");
    // Back to the root, since the application goes on using this config object.
    config->SetPath("/");
}

TEST_F(ApplicationObject, ShutdownWritesLanguageAndRememberedFoldersToTheFile)
{
    App().Init();
    App().SetDefaultPath(1, wxFileName("/media/backgrounds/sky.jpg"));
    App().Shutdown();
    const std::string text = testsupport::ReadFile(ConfigFile());
    EXPECT_NE(text.find("language="), std::string::npos) << text;
    EXPECT_NE(text.find("[default-pathes]"), std::string::npos) << text;
    EXPECT_NE(text.find("load-background=/media/backgrounds/sky.jpg"), std::string::npos) << text;
    // Masks out the owner's bits and wants nothing left: mode 0600 passes, while 0644 leaves 044
    // and fails.
    EXPECT_EQ(std::filesystem::status(ConfigFile()).permissions()
                  & (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
              std::filesystem::perms::none);
}

// A start and a shutdown without any change must leave the stored language as it was. The system's
// language stored by name has to stay a name and not turn into the empty text.
TEST_F(ApplicationObject, ShutdownKeepsTheLanguageTheUserChose)
{
    // The system's own language chosen (under another system it would not be the system's),
    // another one, and following the system.
    for (const std::string& stored :
         {wxutil::GetSystemLanguageName().utf8_string(), std::string("de-de"), std::string()}) {
        SCOPED_TRACE(stored);
        testsupport::WriteFile(ConfigFile(), "language=" + stored + "\n");
        {
            const tovu::P<CSleevixApp> app = CSleevixApp::Create();
            app->Init();
            app->Shutdown();
        }
        const std::string text = testsupport::ReadFile(ConfigFile());
        // The line break belongs to the search. Without it the empty case would look for
        // "language=", which is also found in front of any other language.
        EXPECT_NE(text.find("language=" + stored + "\n"), std::string::npos) << text;
        std::filesystem::remove(ConfigFile());
    }
}

TEST_F(ApplicationObject, SettingsThatCannotBeSavedAtShutdownAreLogged)
{
    App().Init();
    // A folder in the file's place: the rename over it fails, also for root.
    std::filesystem::create_directories(ConfigFile());
    const tovu::P<tovu::ILogManager> manager = tovu::ILogManager::global;
    ASSERT_TRUE(manager);
    const tovu::P<RecordingLog> log = tovu::adopt(new RecordingLog());
    // Added after Init and just before Shutdown, so that only messages from the shutdown are
    // recorded.
    manager->addLog(tovu::latin1Literal(slx::CLogManager::kChannel), log.get());
    App().Shutdown();
    manager->removeLog(tovu::latin1Literal(slx::CLogManager::kChannel), log.get());
    std::filesystem::remove(ConfigFile());

    ASSERT_EQ(log->lines.size(), 1u);
    const std::string& line = log->lines[0];
    // rfind with position 0 can match only at the start of the line, so the result 0 means that
    // the line begins with this text. What follows the colon is the reason, which differs between
    // systems.
    EXPECT_EQ(line.rfind(std::to_string(tovu::ILog::kError)
                             + " The settings could not be saved to \"" + ConfigFile().string()
                             + "\": ",
                         0),
              0u)
        << line;
    EXPECT_EQ(line.find("unknown reason"), std::string::npos) << line;
}

TEST_F(ApplicationObject, UserDataFolderIsCreatedForTheUserAlone)
{
    App().Init();
    const auto status = std::filesystem::status(UserDataDir());
    ASSERT_TRUE(std::filesystem::is_directory(status));
    // Compares all permission bits and not only those of group and others: the mode has to be
    // exactly 0700, so a folder the owner cannot enter fails as well.
    EXPECT_EQ(status.permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_all);
}

TEST_F(ApplicationObject, HelpIsTheBookOfTheLanguageElseTheEnglishOne)
{
    // German has a book of its own; French has none.
    const struct
    {
        const char* language;
        const char* book;
    } cases[] = {{"de-de", "sleevix-de-de.htb"}, {"fr-fr", "sleevix-en-us.htb"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        testsupport::WriteFile(ConfigFile(), std::string("language=") + c.language + "\n");
        App().Init();
        // French still ends with the English book, although the language itself is set to "fr-fr".
        EXPECT_EQ(App().GetHelpFile().GetFullPath(), wxString(Base().string()) + "/lang/" + c.book);
        RestartApp();
    }
}

TEST_F(ApplicationObject, HelpShowsTheTopicPageWithUnderscoresForHyphens)
{
    App().Init();
    App().ShowHelp("page-setup");
    wxHtmlHelpWindow* window = App().GetHelpController()->GetHelpWindow();
    ASSERT_NE(window, nullptr);
    // Only the end is compared, because the opened page's location also names the book it lies in.
    EXPECT_TRUE(window->GetHtmlWindow()->GetOpenedPage().EndsWith("page_setup.htm"))
        << window->GetHtmlWindow()->GetOpenedPage();
    // Destroy only marks a frame for deletion; the event loop run below gives it the chance to go
    // before the next test.
    if (wxFrame* frame = App().GetHelpController()->GetFrame())
        frame->Destroy();
    testsupport::RunEventLoop(50);
}

// Works without Init: the database is there at the first request, and the same pointer comes back
// at the second.
TEST_F(ApplicationObject, PaperDatabaseIsMadeOnce)
{
    wxPrintPaperDatabase* first = App().GetPaperDatabase();
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first->FindPaperType(wxPAPER_A4), nullptr);
    EXPECT_EQ(App().GetPaperDatabase(), first);
}

TEST_F(ApplicationObject, UnknownOnlineUpdateKindClosesTheTopWindow)
{
    // Stands in as the top window, so the close request meets this frame and not a window that
    // other tests rely on.
    auto* frame = new wxFrame(nullptr, wxID_ANY, "top");
    wxWindow* previousTop = wxTheApp->GetTopWindow();
    wxTheApp->SetTopWindow(frame);
    bool closeAsked = false;
    frame->Bind(wxEVT_CLOSE_WINDOW, [&](wxCloseEvent& event) {
        closeAsked = true;
        // A close that can be vetoed lets a window still refuse, for example over unsaved work.
        EXPECT_TRUE(event.CanVeto());
        // Passes the event on to the default handler, which destroys the frame. Without it the
        // frame would stay open after the test.
        event.Skip();
    });
    EXPECT_FALSE(App().OnlineUpdate(7));
    EXPECT_TRUE(closeAsked);
    // Restored before the frame is deleted, as wxTheApp is shared by the tests of this program.
    wxTheApp->SetTopWindow(previousTop);
    testsupport::RunEventLoop(50);
}

} // namespace
