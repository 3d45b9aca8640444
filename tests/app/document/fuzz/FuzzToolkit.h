// The toolkit started once for the fuzz targets of the document readers: the program's
// traits, all image handlers (their decoders the door's), the element classes and the shipped paper formats.
#pragma once

#include "app/core/CAppTraits.h"
#include "app/document/CFormatsManager.h"
#include "app/document/GraphicElements.h"
#include "app/document/pictures/DoorImageHandlers.h"

#include <wx/app.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/log.h>

#include <cstdlib>

namespace slx::fuzzing {

class FuzzApp : public wxApp
{
public:
    bool OnInit() override { return true; }

protected:
    wxAppTraits* CreateTraits() override { return new wxutil::CAppTraits; }
};

/// Needs a display (the run script starts the target under xvfb-run).
inline void StartToolkit(int* argc, char*** argv)
{
    auto* app = new FuzzApp;
    wxApp::SetInstance(app);
    app->SetAppName("Tormelin Vantrel 2009");
    if (!wxEntryStart(*argc, *argv) || !app->CallOnInit())
        std::abort();
    // Boxes would wait for a click; messages of rejected inputs are expected.
    delete wxLog::SetActiveTarget(new wxLogStderr);
    wxLog::SetLogLevel(wxLOG_FatalError);
    wxInitAllImageHandlers();
    // What the toolkit decodes on its own passes the door, as in the program.
    InstallPictureDoorHandlers();
    RegisterGraphicElements();
    const wxFileName shipped(FUZZ_FORMATS_DIR "/formats.xml");
    static const wxString user = wxFileName::CreateTempFileName("fuzz-formats");
    wxFileName userDir = wxFileName::DirName(wxFileName(user).GetPath());
    CFormatsManager::GetInstance()->Load(wxFileName::DirName(shipped.GetPath()), userDir);
}

} // namespace slx::fuzzing
