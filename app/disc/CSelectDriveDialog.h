// The dialog in which the user picks the drive or disc image to read a disc from.
#pragma once

#include "app/disc/CAnvil.h"

#include "framework/core/P.h"

#include <wx/dialog.h>

class wxComboBox;
class wxStaticText;

namespace slx {

/// Loads the resource dialog "SelectDriveDialog". Without drives OK is disabled and the
/// dialog says that no optical drive was found.
class CSelectDriveDialog : public wxDialog
{
public:
    /// Throws CWXError when the resource or one of its controls is missing.
    CSelectDriveDialog(const tovu::P<CAnvil>& session, wxWindow* parent);

    /// Shows the dialog modally; true and the chosen drive's index when it ends with OK.
    bool Run(int& index);

private:
    void FillDrives();

    tovu::P<CAnvil> m_session;
    wxComboBox* m_drives = nullptr;
    wxStaticText* m_noDrive = nullptr;
};

} // namespace slx
