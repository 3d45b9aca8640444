// The application object: the program's folders, configuration, language, help, event pump
// and managers, and its start-up and shut-down.
#pragma once

#include "app/core/IProgramServices.h"
#include "app/core/ProductName.h"
#include "app/core/ProgramFolders.h"

#include "framework/core/CObject.h"
#include "framework/core/P.h"

#include <wx/filename.h>
#include <wx/string.h>

#include <cstdint>
#include <memory>

class wxConfigBase;
class wxFileConfig;
class wxPrintPaperDatabase;
class wxTimer;

namespace slx {

class CHelpController;

class CLogManager;
class CSplashFrame;
class IInetManager;
class IServiceFactory;
class IWizard;

class CSleevixApp : public tovu::CObject, public IProgramServices
{
public:
    static constexpr const char* kProduct = kProductName;
    static constexpr const char* kVersion = kProductVersion;
    static constexpr const char* kProductNumber = kServiceProductNumber;
    static constexpr const char* kEdition = kServiceEdition;
    static constexpr const char* kRegistryKey = kSettingsKey;
    /// Milliseconds the splash window stays at least, unless kSplashVariable says otherwise.
    static constexpr int kSplashMilliseconds = 2000;
    static constexpr const char* kSplashVariable = "VANTREL2009_SPLASH_MS";
    /// When set to a number of milliseconds, the main window closes that long after it was
    /// shown (for start-up measurements and smoke tests).
    static constexpr const char* kCloseVariable = "VANTREL2009_CLOSE_AFTER_MS";

    /// The start mode that opens the theme editor in place of the main window.
    static constexpr int kThemeStartMode = 2;

    /// The process-wide object, created on the first call (after the toolkit application
    /// names are set, so that the user data folder carries them); it lives until process exit.
    static CSleevixApp* GetInstance();
    /// A new object outside the process-wide holder (for tests).
    static tovu::P<CSleevixApp> Create();
    /// Installs the factory the start routine makes the main-window controller and the
    /// internet-service manager with (not owned: it must outlive the start routine); null
    /// removes it. The program installs one before start-up.
    static void SetServiceFactory(IServiceFactory* factory);

    /// The start routine: initialisation, splash, main window, log, first project (named by
    /// the toolkit application's command line). True lets the main loop run. Framework
    /// exceptions pass out; tovu::CInvalidObjectStateError, before anything starts, when no
    /// service factory is installed.
    virtual bool OnInit();
    /// The initialisation step: configuration, language, framework packages, help, user
    /// data folder, toolkit handlers and resources. Returns true.
    bool Init();
    /// Loads "slx.xrc" of the skin folder; shows "Error loading XRC file" when that fails.
    bool LoadXrc();
    /// Releases what holds toolkit objects, in order: framework packages, help, owned
    /// configuration (saved first), main window controller, paper database, then the log
    /// and internet-service managers. Runs before the toolkit's clean-up; idempotent.
    void Shutdown();

    wxFileName GetBaseDir() const { return m_folders.base; }
    wxFileName GetSkinDir() const { return m_folders.skin; }
    wxFileName GetLanguageDir() const { return m_folders.language; }
    wxFileName GetDataDir() const { return m_folders.data; }
    wxFileName GetUserDataDir() const { return m_folders.userData; }
    wxFileName GetImagesDir() const { return m_folders.images; }
    wxFileName GetThemesDir() const { return m_folders.themes; }
    wxFileName GetMiscDir() const { return m_folders.misc; }
    wxFileName GetHelpFile() const { return m_helpFile; }
    /// The settings file the configuration reads and writes (empty before Init).
    wxFileName GetConfigFile() const { return m_configFile; }

    wxConfigBase* GetConfig() const { return m_config; }
    /// The help controller on the help book, made on first use; null before Init.
    CHelpController* GetHelpController();
    wxString GetLanguage() const override { return m_language; }
    /// Stores "language": the name, or "" when it is the system's language.
    void SetLanguage(const wxString& language) override;
    /// A non-empty "language" value of the configuration's root becomes the language.
    void ReadLanguage(wxConfigBase* config);
    /// 0 not determined, 1 metric, 2 US.
    int GetMeasurementSystem() const { return m_measurementSystem; }
    /// A toolkit paper id: wxPAPER_LETTER or wxPAPER_A4.
    int GetDefaultPaper() const { return m_defaultPaper; }
    /// The separators of numbers in the program's language (the locale manager's).
    static wxString GetDecimalSeparator();
    static wxString GetThousandsSeparator();
    /// Created on the first call, owned by this object.
    wxPrintPaperDatabase* GetPaperDatabase();

    /// Empty when nothing was stored for the kind (a DefaultPathType).
    wxFileName GetDefaultPath(int type) const;
    void SetDefaultPath(int type, const wxFileName& path);

    /// Shows the help page of the topic ("-" read as "_").
    void ShowHelp(const wxString& topic) override;
    /// Kind 1 opens the update page, kinds 2 and 3 run the update check; on false (the
    /// check wants the program closed, or an unknown kind) the main window is asked to close.
    bool OnlineUpdate(int kind);

    IWizard* GetWizard() const { return m_wizard.get(); }
    tovu::P<IInetManager> GetInetManager() const override;
    tovu::P<CLogManager> GetLogManager() const override;

    /// How long the splash window stays: kSplashMilliseconds, or the variable's value.
    static int GetSplashMilliseconds();

protected:
    CSleevixApp();

    /// 0: the main window; kThemeStartMode: the theme editor. Nothing in the program changes
    /// it.
    int m_startMode = 0;
    ~CSleevixApp() override;

private:
    CSleevixApp(const CSleevixApp&) = delete;
    CSleevixApp& operator=(const CSleevixApp&) = delete;

    void InitConfig();
    void InitLanguageFiles();
    void InitHelp();
    void CreateUserDataDir();
    void InitHandlers();
    void ShowSplash(CSplashFrame& splash);
    void OpenFirstProject();
    void StartInformationChecks();
    void ScheduleClose();
    /// Writes the controller's project settings, "language" and the remembered folders, then
    /// flushes the configuration; a flush
    /// that fails is logged with the toolkit's reason, never shown in a box.
    void SaveSettings();

    int m_defaultPaper = 0;
    ProgramFolders m_folders;
    wxFileName m_helpFile;
    wxFileName m_configFile;
    wxString m_language;
    wxString m_registryKey;
    std::unique_ptr<IWizard> m_wizard;
    wxConfigBase* m_config = nullptr;
    std::unique_ptr<wxFileConfig> m_ownedConfig;
    std::unique_ptr<CHelpController> m_help;
    std::unique_ptr<wxPrintPaperDatabase> m_paperDatabase;
    int m_measurementSystem = 0;
    bool m_initialised = false;
    /// The factory whose services Init installed, to take them back at shut-down.
    IServiceFactory* m_servicesInstalled = nullptr;
    bool m_shutDown = false;
    wxString m_loadedXrc;
    tovu::P<IInetManager> m_inetManager;
    tovu::P<CLogManager> m_logManager;
    std::unique_ptr<wxTimer> m_closeTimer;
};

} // namespace slx
