// The start routine in this process (command line, resources, services, log, settings) and the
// program itself started on a display of its own.
#include "tests/app/core/ProgramStart.h"
#include "tests/app/core/StagedInstall.h"

#include "app/core/start/CSleevixApp.h"
#include "app/core/CLogManager.h"
#include "app/core/start/CWxApp.h"
#include "app/core/Enumerations.h"
#include "app/core/IServiceFactory.h"
#include "app/wizard/CEditorPanelItem.h"
#include "app/wizard/CServiceFactory.h"
#include "app/wizard/CThemeFrame.h"
#include "app/document/CFormatsManager.h"
#include "app/document/CItem.h"
#include "app/document/CProject.h"
#include "app/document/CSheetItemFormat.h"
#include "app/document/CTheme.h"
#include "app/document/CThemeManager.h"
#include "app/editor/CEditor.h"
#include "app/editor/controls/CThemeList.h"
#include "app/editor/view/CView.h"
#include "app/wizard/flow/CWizard.h"
#include "tests/app/support/WxTestSupport.h"
#include "tests/support/ScratchFolder.h"

#include "framework/core/CErrors.h"
#include "framework/core/CException.h"
#include "framework/core/CObject.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/mstream.h>
#include <wx/sstream.h>
#include <wx/xml/xml.h>
#include <wx/xrc/xmlres.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <regex>
#include <string>
#include <vector>

namespace {

using apptest::StagedInstall;
using apptest::Startup;
namespace fs = std::filesystem;

/// Stands in for the program's services and records, in order, what the start routine and
/// the shut-down ask of them.
class RecordingServices : public slx::IServiceFactory
{
public:
    void InstallServices() override { calls.push_back("InstallServices"); }
    void RemoveServices() override { calls.push_back("RemoveServices"); }
    // Only the call is recorded and neither file is read, so a start with this factory adds
    // nothing to the formats database.
    void LoadFormats(const wxFileName&, const wxFileName&) override
    {
        calls.push_back("LoadFormats");
    }
    void LoadThemes(const wxFileName&) override { calls.push_back("LoadThemes"); }
    std::unique_ptr<slx::IWizard> CreateWizard() override
    {
        calls.push_back("CreateWizard");
        // The wizard gets a reference to the list, so its calls fall into one sequence with those
        // of the factory.
        return std::make_unique<Wizard>(calls);
    }
    tovu::P<slx::IInetManager> CreateInetManager(wxWindow* parent, const tovu::String&,
                                                 const tovu::String&, const tovu::String&,
                                                 const tovu::String&, const tovu::String&,
                                                 const tovu::String&) override
    {
        calls.push_back("CreateInetManager");
        // Kept so that a test can compare it with the main window after the start.
        inetParent = parent;
        return tovu::adopt(new InetManager(calls));
    }

    // The wizard and the inet manager write into this list up to their destructors, so the factory
    // has to outlive both.
    std::vector<std::string> calls;
    wxWindow* inetParent = nullptr;

private:
    class Wizard : public slx::IWizard
    {
    public:
        explicit Wizard(std::vector<std::string>& calls) : m_calls(calls) {}
        ~Wizard() override
        {
            // Noted in the destructor, so the list shows when the start routine's owner lets the
            // wizard go. The frame is a top-level window and is ended with Destroy.
            m_calls.push_back("delete wizard");
            m_frame->Destroy();
        }
        wxFrame* GetFrame() const override { return m_frame; }
        // The file name stays empty, as LoadProject records the call without storing its argument.
        const wxFileName& GetProjectFile() const override { return m_file; }
        bool LoadProject(const wxFileName&) override
        {
            m_calls.push_back("LoadProject");
            return true;
        }
        void NewProject(wxConfigBase* settings) override
        {
            // A null pointer and real settings leave different entries, so the expected list also
            // proves that the settings were handed over.
            m_calls.push_back(settings ? "NewProject with settings" : "NewProject");
        }
        void SaveSettings(wxConfigBase&) override { m_calls.push_back("SaveSettings"); }
        void Show() override { m_calls.push_back("Show"); }

    private:
        std::vector<std::string>& m_calls;
        // Created but not shown; Show above merely records that it was asked for.
        wxFrame* m_frame = new wxFrame(nullptr, wxID_ANY, "stand-in");
        wxFileName m_file;
    };

    class InetManager : public tovu::CObject, public slx::IInetManager
    {
    public:
        explicit InetManager(std::vector<std::string>& calls) : m_calls(calls) {}
        bool HasInfoCheck() const override { return true; }
        int StartChecks() override
        {
            m_calls.push_back("StartChecks");
            return 0;
        }
        void StopChecks() override { m_calls.push_back("StopChecks"); }
        bool CheckForUpdates(int, int) override { return true; }
        bool OpenUpdatePage() override { return false; }

    private:
        // Private, so nobody outside can delete the object directly. It ends when the last pointer
        // lets go of it, and the entry marks that moment.
        ~InetManager() override { m_calls.push_back("release inet manager"); }

        std::vector<std::string>& m_calls;
    };
};

struct CommandLineCase
{
    // Also used as the last part of the test's name.
    const char* name;
    // The words EXISTING and NO_PROJECT are replaced by real paths in the test, because the
    // scratch folder is not known when the table is built.
    std::vector<std::string> arguments;
    bool opensProject;
    /// Error boxes shown.
    size_t boxes = 0;
};

// GoogleTest finds this function by its name and prints the case with it, in place of the raw
// bytes of the struct.
void PrintTo(const CommandLineCase& c, std::ostream* os)
{
    *os << c.name;
}

class StartupCommandLine : public Startup, public testing::WithParamInterface<CommandLineCase>
{};

TEST_P(StartupCommandLine, OpensAnExistingFileElseStartsANewProject)
{
    const fs::path project = Base() / "disc.slxprj";
    // A project saved by the program's own code, so that the file is sure to be readable.
    slx::CProject::Create()->Save(wxFileName(project.string()));
    const fs::path text = Base() / "notes.slxprj";
    // The extension is that of a project but the content is not, so the refusal has to come from
    // reading the file.
    testsupport::WriteFile(text, "no project");
    std::vector<std::string> arguments;
    // Taken by value, since the placeholder is overwritten in the copy and the parameter has to
    // stay unchanged.
    for (std::string argument : GetParam().arguments) {
        if (argument == "EXISTING")
            argument = project.string();
        if (argument == "NO_PROJECT")
            argument = text.string();
        arguments.push_back(argument);
    }
    // Has to exist before Start, as the boxes it counts appear during the start-up.
    const testsupport::DialogRecorder dialogs;
    ASSERT_TRUE(Start(arguments));
    const wxFileName opened = App().GetWizard()->GetProjectFile();
    if (GetParam().opensProject)
        EXPECT_EQ(opened.GetFullPath(), wxString(project.string()));
    else
        EXPECT_FALSE(opened.IsOk()) << opened.GetFullPath();
    wxFrame* frame = App().GetWizard()->GetFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->IsShown());
    // A missing file falls back to a new project silently, whereas a file that exists but cannot
    // be read as a project costs one box.
    EXPECT_EQ(dialogs.GetShown().size(), GetParam().boxes);
    CloseMainWindow();
    // Closing the window clears the wizard's frame pointer, so code that runs after it has to
    // expect null here.
    EXPECT_EQ(App().GetWizard()->GetFrame(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, StartupCommandLine,
    testing::Values(CommandLineCase{"None", {}, false},
                    CommandLineCase{"ExistingFile", {"EXISTING"}, true},
                    CommandLineCase{"MissingFile", {"/nowhere/missing.slxprj"}, false},
                    CommandLineCase{"FileThatIsNoProject", {"NO_PROJECT"}, false, 1},
                    CommandLineCase{"EmptyParameter", {""}, false},
                    CommandLineCase{"OpenSwitchAlone", {"--open"}, false},
                    CommandLineCase{"OpenSwitchAndFile", {"--open", "EXISTING"}, true}),
    [](const testing::TestParamInfo<CommandLineCase>& info) {
        // GoogleTest accepts only letters, digits and underscores in these names and wants them
        // distinct, which is why the cases are written without spaces.
        return std::string(info.param.name);
    });

TEST_F(Startup, MissingResourceFileShowsOneBoxAndStartUpGoesOn)
{
    // Removes the file from the scratch copy of the installation; the staging tree stays whole for
    // other tests.
    fs::remove(Base() / "skins" / "vantrel2009" / "slx.xrc");
    const testsupport::DialogRecorder dialogs;
    ASSERT_TRUE(Start({}));
    ASSERT_EQ(dialogs.GetShown().size(), 1u);
    EXPECT_EQ(dialogs.GetShown()[0].message, "Error loading XRC file");
    EXPECT_EQ(dialogs.GetShown()[0].title, "Error");
    // The start goes on to a visible main window even though the resource file could not be
    // loaded.
    ASSERT_NE(App().GetWizard()->GetFrame(), nullptr);
    EXPECT_TRUE(App().GetWizard()->GetFrame()->IsShown());
    CloseMainWindow();
}

TEST_F(Startup, DamagedUserFormatsShowOneBoxNamingTheFileAndStartUpGoesOn)
{
    // The database is read once per process.
    if (slx::CFormatsManager::GetInstance()->GetFormatCount() > 0)
        GTEST_SKIP() << "the formats database was read earlier in this process";
    const fs::path formats = UserDataDir() / "formats.xml";
    // The elements are left open, so the XML parser rejects the file as a whole.
    testsupport::WriteFile(formats, "<formats><format>");
    const testsupport::DialogRecorder dialogs;
    ASSERT_TRUE(Start({}));
    ASSERT_EQ(dialogs.GetShown().size(), 1u);
    EXPECT_EQ(dialogs.GetShown()[0].title, "Error");
    const wxString message = dialogs.GetShown()[0].message;
    EXPECT_TRUE(message.StartsWith("An error occurred:\n\nThe paper formats file '"
                                   + formats.string() + "' cannot be used"))
        << message;
    // Only the beginning of the new name is checked, because the rest of it is not fixed here.
    EXPECT_NE(
        message.Find("It was renamed to '" + (UserDataDir() / "formats-unreadable-").string()),
        wxNOT_FOUND)
        << message;
    // The damaged file is moved and not deleted, so the user's data is kept and the next start
    // does not stumble over it again.
    EXPECT_FALSE(fs::exists(formats));
    // The shipped formats are there in spite of the damaged user file.
    EXPECT_NE(slx::CFormatsManager::GetInstance()->FindFormat("a4.jewel-case"), nullptr);
    ASSERT_NE(App().GetWizard()->GetFrame(), nullptr);
    EXPECT_TRUE(App().GetWizard()->GetFrame()->IsShown());
    CloseMainWindow();
}

TEST_F(Startup, MainWindowComesFromTheResourceFile)
{
    const testsupport::DialogRecorder dialogs;
    ASSERT_TRUE(Start({}));
    wxFrame* frame = App().GetWizard()->GetFrame();
    ASSERT_NE(frame, nullptr);
    // The name comes from the resource file and serves as a key for look-ups, whereas the title
    // checked next is text for the user.
    EXPECT_EQ(frame->GetName(), "EditorFrame");
    EXPECT_EQ(frame->GetTitle(), "Tormelin Vantrel 2009 [unnamed]");
    EXPECT_NE(frame->FindWindow("header"), nullptr);
    for (const char* button : {"NextButton", "PrevButton", "QuitButton", "HelpButton"})
        EXPECT_NE(frame->FindWindow(button), nullptr) << button;
    CloseMainWindow();
}

TEST_F(Startup, InstalledServicesAreMadeUsedAndReleasedInOrder)
{
    RecordingServices services;
    // The factory is handed over as a plain pointer to a local object, and it has to be set before
    // Start asks for the services.
    slx::CSleevixApp::SetServiceFactory(&services);
    ASSERT_TRUE(Start({}));
    // The inet manager gets the main window as its parent, so the wizard has to be made before it.
    EXPECT_EQ(services.inetParent, App().GetWizard()->GetFrame());
    // Called here and not left to TearDown, which runs after the local services object is gone
    // while the shut-down still calls into it.
    App().Shutdown();
    // The settings are saved while the wizard still exists, and the checks stop before their
    // parent window goes. The inet manager itself is released last, even after RemoveServices.
    EXPECT_EQ(
        services.calls,
        (std::vector<std::string>{"InstallServices", "LoadFormats", "LoadThemes", "CreateWizard",
                                  "CreateInetManager", "NewProject with settings", "Show",
                                  "StartChecks", "SaveSettings", "StopChecks", "delete wizard",
                                  "RemoveServices", "release inet manager"}));
}

TEST_F(Startup, NewProjectStartsFromTheRememberedSettingsAndTheEndStoresThem)
{
    // target5 is the disc. The file says nothing of coloured printing or the booklet, so both are
    // expected to be off after the start.
    testsupport::WriteFile(ConfigFile(), "print-cutmarks=1\n[target5]\ndesign=1\nformat=a4.disc\n");
    ASSERT_TRUE(Start({}));
    const auto* wizard = dynamic_cast<slx::CWizard*>(App().GetWizard());
    ASSERT_NE(wizard, nullptr);
    // Holding the project through a pointer of its own keeps it usable for the changes below,
    // whatever the wizard does with its own pointer.
    const tovu::P<slx::CProject> project = wizard->GetProject();
    EXPECT_TRUE(project->printCutmarks);
    EXPECT_FALSE(project->printColoured);
    const auto disc = project->GetDocument(slx::TargetType::Disc);
    EXPECT_TRUE(disc->enabled);
    EXPECT_EQ(disc->GetFormat()->id, "a4.disc");
    EXPECT_FALSE(project->GetDocument(slx::TargetType::Booklet)->enabled);

    // These two were off in the file, so finding them there later proves that they were written by
    // the shut-down and are not left over.
    project->GetDocument(slx::TargetType::Booklet)->enabled = true;
    project->printColoured = true;
    CloseMainWindow();
    App().Shutdown();
    // Read only after the window is closed and the shut-down is done, because the settings are
    // stored on that way.
    const std::string stored = testsupport::ReadFile(ConfigFile());
    // Each text is searched as one piece, so a group heading and its entries have to follow one
    // another directly. Other entries may stand elsewhere in the file.
    for (const char* line : {"print-cutmarks=1\n", "print-coloured=1\n", "[target1]\ndesign=1\n",
                             "[target5]\ndesign=1\nformat=a4.disc\n"})
        EXPECT_NE(stored.find(line), std::string::npos) << line << " in\n" << stored;
}

TEST_F(Startup, ProgramServicesLoadTheShippedFormatsAndThemes)
{
    ASSERT_TRUE(Start({}));
    const slx::CDocumentFormat* format =
        slx::CFormatsManager::GetInstance()->FindFormat("a4.jewel-case");
    ASSERT_NE(format, nullptr);
    EXPECT_TRUE(format->isBuiltIn);
    const tovu::P<slx::CTheme> theme = slx::CThemeManager::GetInstance()->FindTheme("silver");
    ASSERT_TRUE(theme);
    EXPECT_TRUE(theme->GetThumbnail());
    CloseMainWindow();
}

TEST_F(Startup, ProgramServicesAddTheCanvasResourceHandlers)
{
    ASSERT_TRUE(Start({}));
    wxStringInputStream input(R"(<?xml version="1.0"?>
<resource xmlns="http://www.wxwidgets.org/wxxrc" version="2.5.3.0">
  <object class="CView" name="StartupCanvas"><size>50,40</size></object>
  <object class="CEditor" name="StartupEditor"><size>50,40</size></object>
</resource>)");
    // The resource system takes over the document, so it is not deleted here. The name given is
    // the one Unload needs below.
    ASSERT_TRUE(wxXmlResource::Get()->LoadDocument(new wxXmlDocument(input), "canvas.xrc"));
    wxWindow* frame = App().GetWizard()->GetFrame();
    // LoadObject gives null when no handler knows the class, so a result of the right type shows
    // that the handler was added.
    wxObject* made = wxXmlResource::Get()->LoadObject(frame, "StartupCanvas", "CView");
    EXPECT_NE(dynamic_cast<slx::CView*>(made), nullptr);
    // The editor comes initialised: its history and hubs exist.
    auto* editor = dynamic_cast<slx::CEditor*>(
        wxXmlResource::Get()->LoadObject(frame, "StartupEditor", "CEditor"));
    ASSERT_NE(editor, nullptr);
    EXPECT_NE(editor->GetDocumentChangedHub(), nullptr);
    // A fresh editor has nothing to undo; creating it must not count as a change.
    EXPECT_EQ(editor->GetUndoOperation(), nullptr);
    // The resource system is shared by the whole process, so without this the two objects would
    // still be found by later tests.
    wxXmlResource::Get()->Unload("canvas.xrc");
    CloseMainWindow();
}

TEST_F(Startup, ProgramServicesPutThePictureDoorInPlaceUntilTheShutDown)
{
    // A form received pictures are never read in: the door's handler refuses it, the
    // toolkit's own reads it.
    const std::string pnm = std::string("P6\n1 1\n255\n") + std::string("\xff\x00\x00", 3);
    // The picture is one red pixel of three bytes. Their number is given because two of them are
    // zero and would otherwise end the text early. Each call opens a stream of its own and so
    // reads from the start.
    const auto loads = [&pnm] {
        wxMemoryInputStream stream(pnm.data(), pnm.size());
        // Keeps the toolkit from reporting the refusal, which is expected here.
        const wxLogNull quiet;
        return wxImage().LoadFile(stream, wxBITMAP_TYPE_PNM);
    };
    ASSERT_TRUE(Start({}));
    EXPECT_FALSE(loads());
    CloseMainWindow();
    App().Shutdown();
    // The same bytes load again, so the shut-down has put the toolkit's own reading back for
    // whatever runs after it.
    EXPECT_TRUE(loads());
}

TEST_F(Startup, WithoutAServiceFactoryTheStartRoutineFailsBeforeAnythingStarts)
{
    // Null takes the factory away, so the start routine finds none when it asks.
    slx::CSleevixApp::SetServiceFactory(nullptr);
    const testsupport::DialogRecorder dialogs;
    EXPECT_THROW(Start({}), tovu::CInvalidObjectStateError);
    // No settings were opened and no wizard was made, so the check for the factory comes ahead of
    // both.
    EXPECT_EQ(App().GetConfig(), nullptr);
    EXPECT_EQ(App().GetWizard(), nullptr);
    // The failure reaches the caller as an exception alone, without a message box.
    EXPECT_TRUE(dialogs.GetShown().empty());
}

TEST_F(Startup, LogOpensWithProductVersionAndMemory)
{
    ASSERT_TRUE(Start({}));
    ASSERT_TRUE(App().GetLogManager());
    // Read while the program is still running, so the first lines have to be in the file by then
    // and not just in a buffer.
    const std::string log = testsupport::ReadFile(UserDataDir() / "log.txt");
    // The first line holds the time, the tag and the product with its version, beginning for
    // example with 09:05:07 [slx] -.
    EXPECT_TRUE(std::regex_search(
        log, std::regex("^\\d\\d:\\d\\d:\\d\\d \\[slx\\] - Tormelin Vantrel 2009 1\\.0\n")))
        << log;
    // This line has two spaces before MB and the one for the virtual memory has one; the patterns
    // follow the log exactly.
    EXPECT_TRUE(std::regex_search(log, std::regex("\n    Available physical memory: \\d+  MB\n")))
        << log;
    EXPECT_TRUE(std::regex_search(log, std::regex("\n    Total virtual memory: \\d+ MB\n"))) << log;
    CloseMainWindow();
}

TEST_F(Startup, ExceptionInTheMainLoopIsLoggedShownAndSurvived)
{
    ASSERT_TRUE(Start({}));
    // Remembered because creating and destroying another application object both change the
    // toolkit's global pointer.
    wxAppConsole* testApp = wxTheApp;
    bool keepsRunning = false;
    const testsupport::DialogRecorder dialogs;
    {
        slx::CWxApp programApp;
        // Constructing programApp made it the global application. The test's own is put back at
        // once, so that the message box and the log work with the running one.
        wxApp::SetInstance(testApp);
        try {
            throw tovu::CError(tovu::latin1Literal("The disc could not be read."),
                               tovu::latin1Literal("Disc error"));
        } catch (...) {
            // The method takes no argument and has to find the exception that is being handled, so
            // it works only inside a catch block.
            keepsRunning = programApp.OnExceptionInMainLoop();
        }
    }
    // The destructor of programApp clears the global pointer, so it has to be set a second time.
    wxApp::SetInstance(testApp);
    EXPECT_TRUE(keepsRunning);
    ASSERT_EQ(dialogs.GetShown().size(), 1u);
    // The box always has the plain title; the error's own title, Disc error, appears in the log
    // line checked below.
    EXPECT_EQ(dialogs.GetShown()[0].title, "Error");
    EXPECT_EQ(dialogs.GetShown()[0].message, "An error occurred:\n\nThe disc could not be read.");
    const std::string log = testsupport::ReadFile(UserDataDir() / "log.txt");
    EXPECT_NE(log.find(" ERROR - Exception during (Disc error): The disc could not be read."),
              std::string::npos)
        << log;
    CloseMainWindow();
}

/// The start routine of the theme start mode.
class ThemeModeApp : public slx::CSleevixApp
{
public:
    // Set in the constructor, so the mode is in place before OnInit runs.
    ThemeModeApp() { m_startMode = kThemeStartMode; }
};

struct ThemeModeCase
{
    const char* name;
    /// Themes written into an emptied themes folder; -1 keeps the shipped themes and adds one
    /// saved by the user.
    int written;
};

void PrintTo(const ThemeModeCase& c, std::ostream* os)
{
    *os << c.name;
}

class StartupThemeMode : public Startup, public testing::WithParamInterface<ThemeModeCase>
{};

TEST_P(StartupThemeMode, ShowsTheThemeEditorInPlaceOfTheMainWindow)
{
    // The database is read once per process.
    if (slx::CThemeManager::GetInstance()->GetThemeCount() > 0)
        GTEST_SKIP() << "the theme database was read earlier in this process";
    // The name of the file without its extension is what the menu shows later, so the cases choose
    // their file names with that in mind.
    const auto save = [](const fs::path& file) {
        slx::CTheme::Create()->Save(wxFileName(wxString::FromUTF8(file.string())));
    };
    size_t themes = 0;
    wxString last;
    if (GetParam().written < 0) {
        // The comparison adds 1 for a theme file and 0 for anything else in the folder.
        for (const auto& entry : fs::directory_iterator(Base() / "themes"))
            themes += entry.path().extension() == ".slxtheme";
        ASSERT_GT(themes, 0u);
        // A theme the user saved comes after the shipped ones.
        fs::create_directories(UserDataDir() / "themes");
        save(UserDataDir() / "themes" / "Mine.slxtheme");
        ++themes;
        last = "Mine";
    } else {
        fs::remove_all(Base() / "themes");
        fs::create_directories(Base() / "themes");
        for (int i = 0; i < GetParam().written; ++i) {
            // Three digits make the order by name the same as the order by number. With 203 files
            // the last is Theme 202.
            last = wxString::Format("Theme %03d", i);
            save(Base() / "themes" / (last.utf8_string() + ".slxtheme"));
        }
        themes = static_cast<size_t>(GetParam().written);
    }
    // App() would create the ordinary application object, so this one is made by hand. TearDown
    // does not know it, and the test has to shut it down itself.
    const tovu::P<slx::CSleevixApp> app = tovu::adopt(new ThemeModeApp);
    const testsupport::DialogRecorder dialogs;
    ASSERT_TRUE(app->OnInit());
    EXPECT_EQ(app->GetWizard(), nullptr);
    EXPECT_TRUE(dialogs.GetShown().empty());

    slx::CThemeFrame* editor = nullptr;
    // There is no wizard to ask for its frame in this mode, so the editor is searched among the
    // top-level windows.
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* frame = dynamic_cast<slx::CThemeFrame*>(window))
            editor = frame;
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->IsShown());
    EXPECT_EQ(editor->GetTitle(), "Theme Editor [unnamed]");
    // "Open from database" offers every theme, however many, and is absent without any.
    const wxMenu* file = editor->GetMenuBar()->GetMenu(0);
    const wxMenuItem* database = nullptr;
    // The entry is recognised by its submenu, so this relies on the first menu having no other
    // entry with one.
    for (const wxMenuItem* entry : file->GetMenuItems())
        if (entry->GetSubMenu())
            database = entry;
    if (themes == 0) {
        EXPECT_EQ(database, nullptr);
    } else {
        ASSERT_NE(database, nullptr);
        ASSERT_EQ(database->GetSubMenu()->GetMenuItemCount(), themes);
        // Positions count from 0, so with 203 themes the last entry is at 202.
        const wxMenuItem* entry = database->GetSubMenu()->FindItemByPosition(themes - 1);
        EXPECT_EQ(entry->GetItemLabelText(), last);
        // Sends the command a click would cause. Taking the last entry checks that even the
        // highest identifier still leads to its own theme.
        wxCommandEvent choose(wxEVT_MENU, entry->GetId());
        choose.SetEventObject(editor);
        editor->ProcessWindowEvent(choose);
        EXPECT_EQ(editor->GetTitle(), "Theme Editor [" + last + ".slxtheme]");
    }
    if (GetParam().written < 0) {
        // A fixed size makes the picture comparable between runs, and the event loop gives the
        // window time to paint before it is captured.
        editor->SetSize(900, 640);
        testsupport::RunEventLoop(300);
        EXPECT_TRUE(testsupport::CaptureWindow(*editor).SaveFile(
            wxString(SCREENSHOT_DIR) + "/theme-start-mode.png", wxBITMAP_TYPE_PNG));
    }
    editor->Destroy();
    // Destroy may only mark the window for deletion; the event loop carries it out before the
    // application object shuts down.
    testsupport::RunEventLoop(50);
    app->Shutdown();
}

INSTANTIATE_TEST_SUITE_P(Themes, StartupThemeMode,
                         testing::Values(ThemeModeCase{"Shipped", -1}, ThemeModeCase{"None", 0},
                                         ThemeModeCase{"PastTheNumberedIds", 203}),
                         [](const testing::TestParamInfo<ThemeModeCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(Startup, DesignPageCopesWithAnEmptyThemeDatabase)
{
    if (slx::CThemeManager::GetInstance()->GetThemeCount() > 0)
        GTEST_SKIP() << "the theme database was read earlier in this process";
    // Emptied before Start, because the themes are read during the start-up.
    fs::remove_all(Base() / "themes");
    fs::create_directories(Base() / "themes");
    const testsupport::DialogRecorder dialogs;
    ASSERT_TRUE(Start({}));
    // A design page of the main window, as the page flow makes one for a designed item.
    const auto item = slx::CItem::Create();
    item->SetItemFormat(slx::CSheetItemFormat::NewInstance(slx::ItemType::JewelCaseFront));
    // The frame is the parent and deletes the page with itself, so the plain pointer needs no
    // delete.
    auto* page = new slx::CEditorPanelItem(0, App().GetWizard()->GetFrame());
    page->CreateControls();
    page->SetItem(item);
    slx::CThemeList* themes = page->GetThemeList();
    ASSERT_NE(themes, nullptr);
    EXPECT_EQ(themes->GetItemCount(), 0);

    // The theme commands find no theme and do nothing.
    const size_t windows = wxTopLevelWindows.size();
    wxListEvent activated(wxEVT_LIST_ITEM_ACTIVATED, themes->GetId());
    activated.SetEventObject(themes);
    // Names the first row although the list has none, so the handler is asked for a theme that
    // does not exist.
    activated.m_itemIndex = 0;
    themes->ProcessWindowEvent(activated);
    for (int id :
         {slx::CEditorPanelItem::kIdChangeTheme, slx::CEditorPanelItem::kIdOpenThemeEditor}) {
        wxCommandEvent command(wxEVT_MENU, id);
        page->ProcessWindowEvent(command);
    }
    // No theme editor was opened, and with nothing to undo the item was not changed either.
    EXPECT_EQ(wxTopLevelWindows.size(), windows);
    EXPECT_EQ(page->GetEditor()->GetUndoOperation(), nullptr);
    EXPECT_TRUE(dialogs.GetShown().empty());
    CloseMainWindow();
}

/// Runs the program on a display of its own; the main window closes itself after a while.
int RunProgram(const fs::path& home, const std::vector<std::string>& arguments)
{
    // HOME and the XDG variables are replaced for the child alone, which keeps its settings, data
    // and log under the given folder and away from the user's. The timeout ends a program that
    // hangs after 60 seconds, so the test cannot wait for ever.
    std::string command = "env HOME='" + home.string()
        + "' XDG_CONFIG_HOME= XDG_DATA_HOME= "
          "XDG_CONFIG_DIRS='"
        + (home / "etc-xdg").string()
        + "' LC_ALL=C.UTF-8 "
          "VANTREL2009_BASE_FOLDER= VANTREL2009_SPLASH_MS=300 VANTREL2009_CLOSE_AFTER_MS=300 "
          "timeout 60 '" XVFB_TEST "' '" VANTREL2009_PROGRAM "'";
    // The quotes keep an argument with spaces in one piece for the shell; it must not contain a
    // single quote itself.
    for (const std::string& argument : arguments)
        command += " '" + argument + "'";
    // system gives a wait status and not the exit code, so the code has to be taken out of it. A
    // command that did not exit normally counts as -1, which no test can mistake for success.
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(Program, StartsShowsItsWindowAndEndsWithCodeZero)
{
    // The folder has to last until the end of the test, since the log and the settings are read
    // after the program has finished.
    const ScratchFolder home;
    ASSERT_EQ(RunProgram(home.path(), {}), 0);
    const fs::path userData = fs::path(home / ".local/share/Tormelin Vantrel 2009");
    const std::string log = testsupport::ReadFile(userData / "log.txt");
    EXPECT_NE(log.find("[slx] - Tormelin Vantrel 2009 1.0"), std::string::npos) << log;
    const std::string settings =
        testsupport::ReadFile(home / ".config/Tormelin/Tormelin Vantrel 2009.conf");
    // Only the presence of the key and the group is checked, as their values depend on the
    // machine. The group's name has to be spelled as the program writes it.
    EXPECT_NE(settings.find("language="), std::string::npos) << settings;
    EXPECT_NE(settings.find("[default-pathes]"), std::string::npos) << settings;
}

} // namespace
