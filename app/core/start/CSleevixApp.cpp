/*
 * Starts the program, holds its shared parts while it runs, and takes them down again. OnInit
 * calls Init, which sets up settings, language, help and resources in an order where later steps
 * use earlier ones; then come the splash, the main window, the log, the network part and the first
 * project. The service factory must be installed before OnInit. Shutdown undoes this once, whether
 * called directly or by the destructor, and copes with a start that got only part of the way.
 */
#include "app/core/start/CSleevixApp.h"

#include "app/core/CHelpController.h"
#include "app/core/CLocaleManager.h"
#include "app/core/CLogManager.h"
#include "app/core/start/CSplashFrame.h"
#include "app/core/CStandardPaths.h"
#include "app/core/CToolkitLog.h"
#include "app/core/start/CWxApp.h"
#include "app/core/Enumerations.h"
#include "app/core/ErrorReporting.h"
#include "app/core/FrameworkPackages.h"
#include "app/core/IInetManager.h"
#include "app/core/IServiceFactory.h"
#include "app/core/IWizard.h"
#include "app/core/LocaleMeasures.h"
#include "app/core/NumberConventions.h"
#include "app/core/ProgramPapers.h"
#include "app/core/ProgramSettings.h"
#include "app/core/SystemLanguage.h"
#include "app/core/ToolkitStart.h"
#include "app/core/ToolkitText.h"
#include "app/core/WindowPlacement.h"

#include "framework/platform/ILogManager.h"

#include "framework/core/CErrors.h"
#include "framework/core/Localize.h"
#include "framework/core/TSingletonHolder.h"

#include <wx/app.h>
#include <wx/cmdline.h>
#include <wx/evtloop.h>
#include <wx/fileconf.h>
#include <wx/filesys.h>
#include <wx/frame.h>
#include <wx/fs_arc.h>
#include <wx/html/helpctrl.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/paper.h>
#include <wx/stopwatch.h>
#include <wx/sysopt.h>
#include <wx/timer.h>
#include <wx/utils.h>
#include <wx/xrc/xmlres.h>

namespace slx {

namespace {

// An empty value under this key means that the program follows the system's language.
const char* const kLanguageKey = "language";
constexpr int kMaxSplashMilliseconds = 60000;

// Not owned: nothing here deletes it, so it must live as long as it may be called.
IServiceFactory* g_serviceFactory = nullptr;

// Keeps the separator at the end, so that a file name can be put straight behind it.
wxString folderText(const wxFileName& dir)
{
    return dir.GetPath(wxPATH_GET_VOLUME | wxPATH_GET_SEPARATOR);
}

/// While it lives, the toolkit's log messages are kept as one text instead of being written.
class CollectingLog : public wxLog
{
public:
    // SetActiveTarget returns the target it replaces, which the destructor puts back. Objects of
    // this class must therefore end in the reverse order of their making.
    CollectingLog() : m_previous(wxLog::SetActiveTarget(this)) {}
    ~CollectingLog() override { wxLog::SetActiveTarget(m_previous); }

    const wxString& GetText() const { return m_text; }

protected:
    void DoLogRecord(wxLogLevel, const wxString& message, const wxLogRecordInfo&) override
    {
        if (!m_text.empty())
            m_text += "; ";
        m_text += message;
    }

private:
    wxLog* m_previous;
    wxString m_text;
};

void logLine(int level, const tovu::String& text)
{
    // Without a global log manager the line is dropped, so this can be called at any stage of the
    // start or the close.
    if (const tovu::P<tovu::ILogManager> log = tovu::ILogManager::global)
        log->log(level, tovu::latin1Literal(CLogManager::kChannel), text, tovu::ILog::kCurrentTime);
}

} // namespace

CSleevixApp* CSleevixApp::GetInstance()
{
    static tovu::TSingletonHolder<CSleevixApp> holder;
    return holder.get([] { return Create(); });
}

tovu::P<CSleevixApp> CSleevixApp::Create()
{
    return tovu::adopt(new CSleevixApp());
}

void CSleevixApp::SetServiceFactory(IServiceFactory* factory)
{
    g_serviceFactory = factory;
}

CSleevixApp::CSleevixApp()
    : m_defaultPaper(GetLocaleDefaultPaper()),
      m_folders(ProgramFolders::OfInstallation()),
      m_registryKey(kRegistryKey)
{}

CSleevixApp::~CSleevixApp()
{
    // Does nothing when Shutdown has already run.
    Shutdown();
}

bool CSleevixApp::Init()
{
    // Set before anything is installed, so that Shutdown also cleans up after an Init that an
    // exception cut short.
    m_initialised = true;
    SetProgramFolders(&m_folders);
    SetProgramServices(this);
    // Remembered apart from g_serviceFactory, so that Shutdown calls RemoveServices on the very
    // factory that installed the services, even if another has been set since.
    m_servicesInstalled = g_serviceFactory;
    if (m_servicesInstalled)
        m_servicesInstalled->InstallServices();
    // The toolkit's messages go to the log file, which opens later in the start.
    CToolkitLog::Install(true);
    InitConfig();
    SetProgramSettings(m_config);
    // A language set before Init wins, then the one in the settings, then the system's.
    // InitLanguageFiles and InitHelp below both need the result.
    if (m_language.empty())
        ReadLanguage(m_config);
    if (m_language.empty())
        m_language = wxutil::GetSystemLanguageName();
    StartFrameworkPackages();
    m_measurementSystem = GetLocaleMeasurementSystem();
    InitLanguageFiles();
    // The separators come from the locale manager, so they are asked for only after
    // InitLanguageFiles has made its choice there.
    const NumberConventions numbers{m_measurementSystem, GetDecimalSeparator(),
                                    GetThousandsSeparator()};
    SetNumberConventions(&numbers);
    const ProgramPapers papers{m_defaultPaper, GetPaperDatabase()};
    SetProgramPapers(&papers);
    InitHelp();
    // Every window opens on the one it belongs to: the main window, once there is one.
    InstallWindowPlacement(
        [this]() -> wxWindow* { return m_wizard ? m_wizard->GetFrame() : nullptr; });
    // Comes before LoadFormats, which is given this folder.
    CreateUserDataDir();
    if (g_serviceFactory)
        g_serviceFactory->LoadFormats(m_folders.data, m_folders.userData);
    InitHandlers();
    if (g_serviceFactory)
        g_serviceFactory->LoadThemes(m_folders.themes);
    LoadXrc();
    return true;
}

void CSleevixApp::InitConfig()
{
    // Without a key the toolkit's global settings are used. They are not owned: m_ownedConfig
    // stays empty, and Shutdown leaves them alone.
    if (m_registryKey.empty()) {
        m_config = wxConfigBase::Get();
        return;
    }
    wxString name = m_registryKey;
    // Each of these three replaces the first match only. The form with the leading backslash goes
    // first, or that backslash would remain: "\Software\A\B" gives "A\B", and in the end
    // "A/B.conf".
    name.Replace("\\Software\\", "", false);
    name.Replace("SOFTWARE\\", "", false);
    name.Replace("Software\\", "", false);
    name.Replace("\\", "/");
    name += ".conf";
    m_configFile = wxFileName(wxutil::CStandardPaths::GetConfigHome() + "/" + name);
    const wxFileName globalFile(wxutil::CStandardPaths::GetSystemConfigDir() + "/" + name);
    {
        // A settings file that cannot be read or parsed gives the defaults, without a box.
        wxLogNull noLog;
        // Mode 0700 here and the umask 0077 below keep the folder and the settings file to the
        // user alone.
        wxFileName::Mkdir(m_configFile.GetPath(), 0700, wxPATH_MKDIR_FULL);
        // Entries in the user's file take precedence over those in the system-wide one, which is
        // only read.
        auto config = std::make_unique<wxFileConfig>(
            wxString(), wxString(), m_configFile.GetFullPath(), globalFile.GetFullPath(),
            wxCONFIG_USE_LOCAL_FILE | wxCONFIG_USE_GLOBAL_FILE);
        config->SetUmask(0077);
        m_ownedConfig = std::move(config);
    }
    // m_config is the pointer used everywhere else, whoever owns the object.
    m_config = m_ownedConfig.get();
}

void CSleevixApp::ReadLanguage(wxConfigBase* config)
{
    if (!config)
        return;
    // The current path is state shared by all users of the settings, so it is set before each
    // access to the key.
    config->SetPath("/");
    const wxString language = config->Read(kLanguageKey, wxString());
    // A missing and an empty entry look the same here, and both leave m_language as it was.
    if (!language.empty())
        m_language = language;
}

void CSleevixApp::SetLanguage(const wxString& language)
{
    m_language = language;
    if (!m_config)
        return;
    m_config->SetPath("/");
    // Choosing the system's own language stores an empty text, which ReadLanguage passes over, so
    // a later start takes whatever the system's language is then. The file itself is written when
    // SaveSettings flushes.
    m_config->Write(kLanguageKey,
                    language == wxutil::GetSystemLanguageName() ? wxString() : language);
}

void CSleevixApp::InitLanguageFiles()
{
    wxutil::CLocaleManager* locales = wxutil::CLocaleManager::GetInstance();
    locales->LoadLanguages(m_folders.language.GetPath(), "sleevix-", "Sleevix");
    // A file that cannot be read leaves the English texts; nothing is shown.
    const int index = locales->FindLanguage(m_language);
    if (index >= 0)
        locales->SelectLanguage(index);
}

void CSleevixApp::InitHelp()
{
    // The toolkit's list of file system handlers is global and takes ownership of the handler, so
    // one is added per process, however often this runs.
    static bool archivesReadable = false;
    if (!archivesReadable) {
        wxFileSystem::AddHandler(new wxArchiveFSHandler);
        archivesReadable = true;
    }
    // The help pages are HTML and images, whose types the file system knows by their
    // extensions; the system's MIME database would be read in full for the first file (a
    // third of the start-up).
    wxSystemOptions::SetOption("filesys.no-mimetypesmanager", 1);
    // Drops a controller that may hold another book; GetHelpController makes a new one on demand.
    m_help.reset();
    // For the language "de-de" this is "sleevix-de-de.htb"; if there is no such file, the English
    // book is taken.
    wxFileName book(m_folders.language.GetPath(), "sleevix-" + m_language + ".htb");
    if (!book.FileExists())
        book = wxFileName(m_folders.language.GetPath(), "sleevix-en-us.htb");
    m_helpFile = book;
}

CHelpController* CSleevixApp::GetHelpController()
{
    // The book is read when help is first asked for, not while the program starts.
    if (!m_help && m_initialised && !m_shutDown) {
        // The help window opens on the main window (the theme editor's start has none).
        m_help = std::make_unique<CHelpController>(wxHF_DEFAULT_STYLE, [this]() -> wxWindow* {
            return m_wizard ? m_wizard->GetFrame() : nullptr;
        });
        // A book that cannot be read brings up no message, and the controller is returned all the
        // same.
        wxLogNull noLog;
        m_help->Initialize(m_helpFile.GetFullPath());
    }
    return m_help.get();
}

void CSleevixApp::CreateUserDataDir()
{
    // Mkdir is tried only when the folder is absent, so the mode of an existing folder is left as
    // it is.
    if (m_folders.userData.DirExists())
        return;
    // Without the folder the log goes to standard error; the toolkit shows nothing.
    wxLogNull noLog;
    wxFileName::Mkdir(m_folders.userData.GetPath(), 0700, wxPATH_MKDIR_FULL);
}

void CSleevixApp::InitHandlers()
{
    AddImageHandlers();
    wxXmlResource::Get()->InitAllHandlers();
    if (g_serviceFactory) {
        g_serviceFactory->InstallImageHandlers();
        g_serviceFactory->AddXmlHandlers();
    }
}

bool CSleevixApp::LoadXrc()
{
    // The resource file does not change while the program runs: no check before each load.
    wxXmlResource::Get()->SetFlags(wxXmlResource::Get()->GetFlags() | wxXRC_NO_RELOADING);
    const wxFileName file(m_folders.skin.GetPath(), "slx.xrc");
    bool loaded = false;
    if (file.FileExists()) {
        // Silences the toolkit's own message. A missing file and one that fails to load both end
        // in the single report below.
        wxLogNull noLog;
        loaded = wxXmlResource::Get()->Load(file.GetFullPath());
    }
    if (loaded) {
        // Kept so that Shutdown can unload exactly this file; it stays empty when nothing was
        // loaded.
        m_loadedXrc = file.GetFullPath();
        return true;
    }
    ReportError(tovu::latin1Literal("Load XRC file"), "Error loading XRC file");
    return false;
}

int CSleevixApp::GetSplashMilliseconds()
{
    wxString text;
    long value = 0;
    // ToLong accepts only a text that is a number as a whole. So "1500" gives 1500, "-5" gives 0,
    // "90000" gives 60000, and "abc" or no variable the default.
    if (!wxGetEnv(kSplashVariable, &text) || !text.ToLong(&value))
        return kSplashMilliseconds;
    if (value < 0)
        return 0;
    return value > kMaxSplashMilliseconds ? kMaxSplashMilliseconds : static_cast<int>(value);
}

void CSleevixApp::ShowSplash(CSplashFrame& splash)
{
    splash.CentreOnScreen(wxBOTH);
    splash.Layout();
    splash.Show();
    const long length = GetSplashMilliseconds();
    // OnInit runs before the toolkit's main loop, so the splash needs a loop of its own to be
    // painted. The activator makes it the active one and restores the former one on return.
    wxGUIEventLoop loop;
    wxEventLoopActivator activate(&loop);
    const wxStopWatch watch;
    // Each wait ends at the deadline at the latest, so an idle display cannot hold it.
    for (long elapsed = watch.Time(); elapsed < length; elapsed = watch.Time())
        loop.DispatchTimeout(static_cast<unsigned long>(length - elapsed));
}

bool CSleevixApp::OnInit()
{
    IServiceFactory* const services = g_serviceFactory;
    if (!services)
        throw tovu::CInvalidObjectStateError(
            this, tovu::latin1Literal("no service factory is installed"));
    if (!Init())
        return false;
    // Made with new and ended with Destroy, as the toolkit wants for top-level windows, whose
    // deletion waits for pending events.
    auto* splash = new CSplashFrame();
    ShowSplash(*splash);
    // This start has no wizard, log manager or network part, which is why the other methods test
    // those members for null.
    if (m_startMode == kThemeStartMode) {
        services->ShowThemeEditor();
        splash->Destroy();
        return true;
    }
    // Comes before the network part, which is given the wizard's frame as its window.
    m_wizard = services->CreateWizard();
    m_logManager = CLogManager::Create(tovu::latin1Literal(kProduct), tovu::latin1Literal(kVersion),
                                       wxutil::ToString(folderText(m_folders.userData)));
    // Writes the toolkit messages held back since Init, now that the log has been created.
    CToolkitLog::WriteHeldRecords();
    m_inetManager = services->CreateInetManager(
        m_wizard->GetFrame(), tovu::latin1Literal(kProductNumber), tovu::latin1Literal(kVersion),
        tovu::latin1Literal(kEdition), wxutil::ToString(m_language),
        wxutil::ToString(m_registryKey), wxutil::ToString(folderText(m_folders.base)));
    // The project is loaded while the main window is still hidden, so the window first appears
    // with its content.
    OpenFirstProject();
    splash->Hide();
    splash->Destroy();
    m_wizard->Show();
    StartInformationChecks();
    ScheduleClose();
    return true;
}

void CSleevixApp::ScheduleClose()
{
    wxString text;
    long milliseconds = 0;
    // No variable, a text that is not a number or a negative number means no timer.
    if (!wxGetEnv(kCloseVariable, &text) || !text.ToLong(&milliseconds) || milliseconds < 0)
        return;
    class CloseTimer : public wxTimer
    {
    public:
        // Keeps a bare pointer to the wizard, so the timer must end first; Shutdown resets
        // m_closeTimer before m_wizard.
        explicit CloseTimer(IWizard* wizard) : m_wizard(wizard) {}
        void Notify() override
        {
            // Close without force acts like the user closing the window: handlers run and may
            // refuse.
            if (wxFrame* frame = m_wizard->GetFrame())
                frame->Close();
        }

    private:
        IWizard* m_wizard;
    };
    m_closeTimer = std::make_unique<CloseTimer>(m_wizard.get());
    m_closeTimer->StartOnce(static_cast<int>(milliseconds));
}

void CSleevixApp::OpenFirstProject()
{
    bool opened = false;
    if (wxTheApp) {
        wxCmdLineParser parser(wxTheApp->argc, wxTheApp->argv);
        CWxApp::DescribeCommandLine(parser);
        // False keeps the parser from showing its usage text on a wrong command line.
        parser.Parse(false);
        // Only the first parameter is looked at. When it is absent, names no file or fails to
        // load, a new project is started instead.
        if (parser.GetParamCount() > 0 && !parser.GetParam(0).empty()) {
            const wxFileName file(parser.GetParam(0));
            if (file.FileExists())
                opened = m_wizard->LoadProject(file);
        }
    }
    if (!opened)
        m_wizard->NewProject(m_config);
}

void CSleevixApp::StartInformationChecks()
{
    // The program runs on whether or not the checks start.
    if (!m_inetManager || !m_inetManager->HasInfoCheck()) {
        logLine(tovu::ILog::kWarning,
                tovu::latin1Literal("The automatic information checks were not created."));
        return;
    }
    // The value -1 stands for failure; it is logged and nothing else changes.
    if (m_inetManager->StartChecks() == -1)
        logLine(tovu::ILog::kWarning,
                tovu::latin1Literal("The automatic information checks could not be started."));
}

void CSleevixApp::SaveSettings()
{
    if (!m_config)
        return;
    // The wizard goes first and may leave the settings at another path, so the path is set back
    // before the language key is looked up.
    if (m_wizard)
        m_wizard->SaveSettings(*m_config);
    // The language stays as the user chose it, the system's own included, whatever the
    // system's language is now; a start that found none records that it follows the system.
    m_config->SetPath("/");
    // An existing entry is left as it is, even an empty one.
    if (!m_config->HasEntry(kLanguageKey))
        m_config->Write(kLanguageKey, wxString());
    // Each folder is read and written back, so that whatever ReadDefaultPath gives ends up as an
    // entry in the settings.
    for (int type :
         {DefaultPathType::LoadImages, DefaultPathType::LoadBackground, DefaultPathType::Default})
        WriteDefaultPath(m_config, type, ReadDefaultPath(m_config, type));
    // The toolkit's own messages on the failure are kept for the one log line that names it.
    wxString reasons;
    bool flushed = false;
    {
        // The inner block ends the collector before logLine runs, so the former log target is
        // active again. Its text must be copied out while it still lives.
        const CollectingLog collecting;
        flushed = m_config->Flush();
        reasons = collecting.GetText();
    }
    if (!flushed)
        logLine(
            tovu::ILog::kError,
            wxutil::ToString("The settings could not be saved to \"" + m_configFile.GetFullPath()
                             + "\": " + (reasons.empty() ? wxString("unknown reason") : reasons)));
}

void CSleevixApp::Shutdown()
{
    if (m_shutDown)
        return;
    // Set first, so that a call coming back here during the steps below returns at once, and
    // GetHelpController makes no new controller.
    m_shutDown = true;
    m_closeTimer.reset();
    // Needs both the wizard and the settings, so it comes before either is released.
    SaveSettings();
    if (m_inetManager)
        m_inetManager->StopChecks();
    // Takes back what Init handed out. After a start that never reached Init there is nothing to
    // withdraw.
    if (m_initialised) {
        SetNumberConventions(nullptr);
        SetProgramFolders(nullptr);
        SetProgramSettings(nullptr);
        SetProgramServices(nullptr);
        StopFrameworkPackages();
        wxutil::CLocaleManager::GetInstance()->ReleaseLocale();
    }
    // The controller's callback reads m_wizard, so it goes before the wizard, as does the window
    // placement, which has the same kind of callback.
    m_help.reset();
    if (m_initialised)
        UninstallWindowPlacement();
    // SaveSettings flushed it and logged a failure; a second try on destruction would
    // only put the toolkit's error box up while the program closes.
    if (m_ownedConfig)
        m_ownedConfig->DisableAutoSave();
    m_ownedConfig.reset();
    // It may point to the settings just destroyed and must not be left behind.
    m_config = nullptr;
    m_wizard.reset();
    if (m_initialised) {
        SetProgramPapers(nullptr);
        // The services are removed only after the wizard they created is gone.
        if (m_servicesInstalled)
            m_servicesInstalled->RemoveServices();
        m_servicesInstalled = nullptr;
    }
    m_paperDatabase.reset();
    // wxXmlResource::Get is tested as well, since the destructor may come here late in the life of
    // the process.
    if (!m_loadedXrc.empty() && wxXmlResource::Get())
        wxXmlResource::Get()->Unload(m_loadedXrc);
    m_loadedXrc.clear();
    m_logManager = nullptr;
    m_inetManager = nullptr;
}

wxString CSleevixApp::GetDecimalSeparator()
{
    return wxutil::CLocaleManager::GetInstance()->GetDecimalSeparator();
}

wxString CSleevixApp::GetThousandsSeparator()
{
    return wxutil::CLocaleManager::GetInstance()->GetThousandsSeparator();
}

wxPrintPaperDatabase* CSleevixApp::GetPaperDatabase()
{
    // Built on first use, which is in Init, and kept until Shutdown. The caller gets a pointer it
    // does not own and must not use after that.
    if (!m_paperDatabase) {
        m_paperDatabase = std::make_unique<wxPrintPaperDatabase>();
        m_paperDatabase->CreateDatabase();
    }
    return m_paperDatabase.get();
}

wxFileName CSleevixApp::GetDefaultPath(int type) const
{
    return ReadDefaultPath(m_config, type);
}

void CSleevixApp::SetDefaultPath(int type, const wxFileName& path)
{
    WriteDefaultPath(m_config, type, path);
}

void CSleevixApp::ShowHelp(const wxString& topic)
{
    CHelpController* help = GetHelpController();
    if (!help)
        return;
    wxString page = topic;
    // Pages are named with underscores: the topic "first-steps" opens "first_steps.htm".
    page.Replace("-", "_");
    help->ShowPage(page + ".htm");
}

bool CSleevixApp::OnlineUpdate(int kind)
{
    // Tells whether the program may go on. Without a network part kinds 2 and 3 count as done; an
    // unknown kind stays false.
    bool result = false;
    switch (kind) {
    case 1:
        if (m_inetManager)
            m_inetManager->OpenUpdatePage();
        result = true;
        break;
    case 2:
        result = !m_inetManager || m_inetManager->CheckForUpdates(2, 0x800);
        break;
    case 3:
        result = !m_inetManager || m_inetManager->CheckForUpdates(3, 0);
        break;
    default:
        break;
    }
    // A false result asks the main window to close; without force, the window can still refuse.
    if (!result && wxTheApp && wxTheApp->GetTopWindow())
        wxTheApp->GetTopWindow()->Close(false);
    return result;
}

tovu::P<IInetManager> CSleevixApp::GetInetManager() const
{
    return m_inetManager;
}

tovu::P<CLogManager> CSleevixApp::GetLogManager() const
{
    return m_logManager;
}

} // namespace slx
