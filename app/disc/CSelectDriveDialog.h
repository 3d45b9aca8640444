// The dialog in which the user picks the drive, disc image or folder to read a disc from.
#pragma once

#include "app/disc/CAnvil.h"

#include "framework/core/P.h"

#include <wx/dialog.h>

class wxComboBox;
class wxStaticText;

namespace slx {

/// Loads the resource dialog "SelectDriveDialog". The drives are followed by the entry "A disc
/// image or folder…", whose index is the drive count; without drives the dialog says that no
/// optical drive was found and that entry is chosen.
class CSelectDriveDialog : public wxDialog
{
public:
    /// Throws CWXError when the resource or one of its controls is missing.
    CSelectDriveDialog(const tovu::P<CAnvil>& session, wxWindow* parent);

    /// Shows the dialog modally; true and the chosen entry's index when it ends with OK.
    bool Run(int& index);

private:
    void FillDrives();

    tovu::P<CAnvil> m_session;
    wxComboBox* m_drives = nullptr;
    wxStaticText* m_noDrive = nullptr;
};

} // namespace slx
