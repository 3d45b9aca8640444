#include "app/disc/DiscSelection.h"

#include "app/core/LocalText.h"
#include "app/disc/CAnvilDrive.h"
#include "app/disc/CDiscAccessError.h"
#include "app/disc/CSelectDriveDialog.h"

#include "app/core/CSleevixApp.h"
#include "app/core/ToolkitText.h"
#include "app/core/XmlConversion.h"

#include "framework/core/String.h"

#include <wx/msgdlg.h>
#include <wx/utils.h>

namespace slx {

using tovu::P;

P<CAnvilDisc> SelectDisc(const P<CAnvil>& session, wxWindow* parent)
{
    ProcessPendingEvents();
    if (!session->AreDrivesEnumerated()) {
        wxBusyCursor busy;
        session->EnumerateDrives();
    }
    wxWindow* owner = parent ? wxGetTopLevelParent(parent) : nullptr;
    int index = -1;
    {
        CSelectDriveDialog dialog(session, owner);
        if (!dialog.Run(index))
            return nullptr;
    }
    ProcessPendingEvents();
    const P<CAnvilDrive> drive = session->GetDrive(index);
    P<CAnvilDisc> disc = drive->OpenDisc();
    while (!disc) {
        if (session->GetLastError() == kDiscNoPermission) {
            wxMessageBox(session->GetLastErrorText(), LocalText("slx.Error.Title", "Error"),
                         wxOK | wxICON_ERROR, owner);
            return nullptr;
        }
        wxString text = LocalText("slx.CStandAloneWizard.InsertDiscInDrive",
                                  "Please insert a disc into drive %PATH% and press OK.");
        ReplacePlaceholder(text, "PATH", drive->GetPath());
        const int answer =
            wxMessageBox(text, LocalText("slx.CStandAloneWizard.Information", "Information"),
                         wxOK | wxCANCEL | wxICON_INFORMATION, owner);
        ProcessPendingEvents();
        if (answer != wxOK)
            return nullptr;
        disc = drive->OpenDisc();
    }
    return disc;
}

} // namespace slx
