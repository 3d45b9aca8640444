// The program's service factory: the stand-alone main window and the internet-service
// manager of the product.
#pragma once

#include "app/core/IServiceFactory.h"

namespace slx {

class CServiceFactory : public IServiceFactory
{
public:
    /// Registers the design element types and returns the one process-wide instance, for the
    /// program to install before the start routine.
    static IServiceFactory& Install();

    /// The status window of long picture decodes.
    void InstallServices() override;
    /// Takes back the status window's runners and the door's image handlers.
    void RemoveServices() override;
    /// Into the process-wide formats database.
    void LoadFormats(const wxFileName& dataDir, const wxFileName& userDataDir) override;
    /// Into the process-wide theme database.
    void LoadThemes(const wxFileName& themesDir) override;
    /// The door's image handlers (InstallPictureDoorHandlers).
    void InstallImageHandlers() override;
    /// The canvas view's handler.
    void AddXmlHandlers() override;
    /// A CThemeFrame.
    bool ShowThemeEditor() override;
    /// A CStandAloneWizard.
    std::unique_ptr<IWizard> CreateWizard() override;
    /// A CTmlInetManager.
    tovu::P<IInetManager> CreateInetManager(wxWindow* parent, const tovu::String& product,
                                            const tovu::String& version,
                                            const tovu::String& edition,
                                            const tovu::String& language,
                                            const tovu::String& registryKey,
                                            const tovu::String& baseFolder) override;
};

} // namespace slx
