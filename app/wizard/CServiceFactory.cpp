#include "app/wizard/CServiceFactory.h"

#include "app/core/ErrorReporting.h"
#include "app/core/ProgramSettings.h"
#include "app/wizard/CStandAloneWizard.h"
#include "app/wizard/CThemeFrame.h"
#include "app/wizard/CTmlInetManager.h"

#include "app/document/CFormatsManager.h"
#include "app/document/GraphicElements.h"
#include "app/document/CThemeManager.h"
#include "app/document/pictures/CDecodeWatch.h"
#include "app/document/pictures/DoorImageHandlers.h"
#include "app/editor/CEditorXmlHandler.h"
#include "app/editor/dialogs/CDecodeStatus.h"
#include "app/editor/view/CViewXmlHandler.h"
#include "app/printing/CPrintPreviewXmlHandler.h"

#include <wx/xrc/xmlres.h>

namespace slx {

IServiceFactory& CServiceFactory::Install()
{
    // Themes, projects, the clipboard and the print preview create design elements by type.
    RegisterGraphicElements();
    static CServiceFactory factory;
    return factory;
}

void CServiceFactory::InstallServices()
{
    // A picture that decodes for long where it is first drawn shows a window with Cancel.
    SetUnwatchedDecodeRunner(&CDecodeStatus::RunDrawn);
    // Paints put off such decodes: inside one the window's events cannot be handled.
    SetPutOffDecodeRunner(&CDecodeStatus::PutOffDrawn);
}

void CServiceFactory::RemoveServices()
{
    SetUnwatchedDecodeRunner(nullptr);
    SetPutOffDecodeRunner(nullptr);
    RemovePictureDoorHandlers();
}

void CServiceFactory::LoadFormats(const wxFileName& dataDir, const wxFileName& userDataDir)
{
    CFormatsManager* formats = CFormatsManager::GetInstance();
    formats->Load(dataDir, userDataDir);
    for (const tovu::P<tovu::CException>& problem : formats->GetLoadProblems()) {
        ReportException(tovu::latin1Literal("Load paper formats"), *problem);
    }
}

void CServiceFactory::LoadThemes(const wxFileName& themesDir)
{
    // Themes the user saved live in the user's own folder: the shipped one is read-only.
    CThemeManager::GetInstance()->Load({themesDir, CThemeFrame::GetUserThemesDir()});
}

void CServiceFactory::InstallImageHandlers()
{
    // What the toolkit decodes through its handlers passes the door as well.
    InstallPictureDoorHandlers();
}

void CServiceFactory::AddXmlHandlers()
{
    wxXmlResource::Get()->AddHandler(new CViewXmlHandler());
    wxXmlResource::Get()->AddHandler(new CEditorXmlHandler());
    wxXmlResource::Get()->AddHandler(new CPrintPreviewXmlHandler());
}

bool CServiceFactory::ShowThemeEditor()
{
    (new CThemeFrame())->Show();
    return true;
}

std::unique_ptr<IWizard> CServiceFactory::CreateWizard()
{
    return std::make_unique<CStandAloneWizard>();
}

tovu::P<IInetManager> CServiceFactory::CreateInetManager(
    wxWindow* parent, const tovu::String& product, const tovu::String& version,
    const tovu::String& edition, const tovu::String& language, const tovu::String& registryKey,
    const tovu::String& baseFolder)
{
    return CTmlInetManager::Create(parent, product, version, edition, language, registryKey,
                                   baseFolder,
                                   CTmlInetManager::ReadSiteAddress(CurrentProgramSettings()));
}

} // namespace slx
