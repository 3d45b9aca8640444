/*
 * Turns the user's choice in the drive dialog into an open disc, or null. The index the dialog
 * sets decides the way: a drive's index opens that drive and asks for a disc until one can be
 * opened, the index after the last drive leads to the image and folder chooser. Both ways read the
 * error from the session straight after the OpenDisc that returned null.
 */
#include "app/disc/DiscSelection.h"

#include "app/core/LocalText.h"
#include "app/disc/CAnvilDrive.h"
#include "app/disc/CDiscAccessError.h"
#include "app/disc/CSelectDriveDialog.h"
#include "app/disc/ImageOrFolderChooser.h"

#include "app/core/EventPump.h"
#include "app/core/ErrorReporting.h"
#include "app/core/ToolkitText.h"
#include "app/core/TextPlaceholders.h"

#include "framework/core/String.h"

#include <wx/filename.h>
#include <wx/utils.h>

namespace slx {

using tovu::P;

namespace {

/// The disc of an image or folder the user chooses; a drive of its own reads it.
P<CAnvilDisc> OpenImageOrFolder(const P<CAnvil>& session, wxWindow* owner)
{
    const wxString path = ChooseImageOrFolder(owner);
    if (path.empty())
        return nullptr;
    P<CAnvilDisc> disc;
    {
        // The scope ends the busy cursor before an error message can wait for the user.
        wxBusyCursor busy;
        disc = CAnvilDrive::Create(session.get(), -1, wxFileName(path).GetFullName(), path)
                   ->OpenDisc();
    }
    if (!disc) {
        const wxString text = FormatPlaceholders(
            LocalText("slx.CStandAloneWizard.CannotReadImageOrFolder",
                      "\"%PATH%\" cannot be read as a disc image or folder.\n\n%REASON%"),
            "REASON", session->GetLastErrorText(), "PATH", path);
        ReportError(tovu::latin1Literal("Open disc image or folder"), text, owner);
    }
    return disc;
}

} // namespace

P<CAnvilDisc> SelectDisc(const P<CAnvil>& session, wxWindow* parent)
{
    PumpEvents();
    if (!session->AreDrivesEnumerated()) {
        wxBusyCursor busy;
        session->EnumerateDrives();
    }
    wxWindow* owner = parent ? wxGetTopLevelParent(parent) : nullptr;
    int index = -1;
    {
        // The scope destroys the dialog before a drive is opened or another window is shown.
        CSelectDriveDialog dialog(session, owner);
        if (!dialog.Run(index))
            return nullptr;
    }
    // With three drives, 0 to 2 are drives and 3 is the entry for an image or folder.
    if (index == session->GetDriveCount())
        return OpenImageOrFolder(session, owner);
    PumpEvents();
    const P<CAnvilDrive> drive = session->GetDrive(index);
    P<CAnvilDisc> disc = drive->OpenDisc();
    while (!disc) {
        // Inserting a disc cannot cure a missing permission, so this case leaves the loop; after
        // other errors the user is asked for a disc.
        if (session->GetLastError() == kDiscNoPermission) {
            ReportError(tovu::latin1Literal("Open disc"), session->GetLastErrorText(), owner);
            return nullptr;
        }
        const wxString text =
            FormatPlaceholder(LocalText("slx.CStandAloneWizard.InsertDiscInDrive",
                                        "Please insert a disc into drive %PATH% and press OK."),
                              "PATH", drive->GetPath());
        const bool inserted = ShowInformationOrCancel(text, owner);
        PumpEvents();
        if (!inserted)
            return nullptr;
        disc = drive->OpenDisc();
    }
    return disc;
}

} // namespace slx
