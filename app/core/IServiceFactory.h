// Makes the main-window controller and the internet-service manager the application object
// starts with and loads the model's databases; the program hands one to the start routine.
#pragma once

#include "app/core/IInetManager.h"
#include "app/core/IWizard.h"

#include "framework/core/P.h"
#include "framework/core/String.h"

#include <memory>

class wxFileName;
class wxWindow;

namespace slx {

class IServiceFactory
{
public:
    virtual ~IServiceFactory() = default;

    /// Installs the services of the libraries above the core beside the start's own (the runners
    /// of long picture decodes), before the start loads anything.
    virtual void InstallServices() {}
    /// Takes back what InstallServices and InstallImageHandlers installed, at shut-down once
    /// the main window is gone.
    virtual void RemoveServices() {}

    /// Loads the paper formats of the program's data folder and the user data folder and shows
    /// what could not be used.
    virtual void LoadFormats(const wxFileName& dataDir, const wxFileName& userDataDir)
    {
        (void)dataDir;
        (void)userDataDir;
    }

    /// Reads the installed themes of the themes folder.
    virtual void LoadThemes(const wxFileName& themesDir) { (void)themesDir; }

    /// Adds the resource handlers of the window classes above the application core.
    virtual void AddXmlHandlers() {}

    /// Puts image handlers of its own in place of the toolkit's, once those are in place.
    virtual void InstallImageHandlers() {}

    /// Creates and shows the theme editor frame (the theme start mode); false when there is
    /// none.
    virtual bool ShowThemeEditor() { return false; }

    /// A controller whose frame is built but not shown yet; never null.
    virtual std::unique_ptr<IWizard> CreateWizard() = 0;
    /// A manager with its links and its information check set up; never null. `parent` is
    /// the window its dialogs belong to.
    virtual tovu::P<IInetManager> CreateInetManager(wxWindow* parent, const tovu::String& product,
                                                    const tovu::String& version,
                                                    const tovu::String& edition,
                                                    const tovu::String& language,
                                                    const tovu::String& registryKey,
                                                    const tovu::String& baseFolder) = 0;
};

} // namespace slx
