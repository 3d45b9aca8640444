#include "app/disc/CSelectDriveDialog.h"

#include "app/core/LocalText.h"
#include "app/core/ResourceControls.h"
#include "app/disc/CAnvilDrive.h"

#include "app/core/CSkinManager.h"
#include "app/core/CWXError.h"
#include "app/core/ToolkitText.h"

#include "framework/core/String.h"

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/xrc/xmlres.h>

#include <algorithm>

namespace slx {

namespace {

template <class T>
T* driveDialogControl(wxWindow& dialog, const char* name)
{
    return FindResourceControl<T>(dialog, "dialog", "SelectDriveDialog", name);
}

/// The entry after the drives.
wxString imageOrFolderText()
{
    return LocalText("slx.CSelectDriveDialog.ImageOrFolder", "A disc image or folder\u2026");
}

/// OK's label when there is no drive: the entry, with an access key.
wxString imageOrFolderButtonText()
{
    return LocalText("slx.CSelectDriveDialog.ImageOrFolderButton", "A &disc image or folder\u2026");
}

} // namespace

CSelectDriveDialog::CSelectDriveDialog(const tovu::P<CAnvil>& session, wxWindow* parent)
    : m_session(session)
{
    if (!wxXmlResource::Get()->LoadDialog(this, parent, "SelectDriveDialog"))
        throw wxutil::CWXError("The resource dialog \"SelectDriveDialog\" cannot be loaded.");
    SetTitle(LocalText("slx.CSelectDriveDialog.Title", "Select Drive"));
    m_drives = driveDialogControl<wxComboBox>(*this, "DrivesComboBox");
    m_noDrive = driveDialogControl<wxStaticText>(*this, "NoDriveLabel");
    m_noDrive->SetLabel(LocalText("slx.CSelectDriveDialog.NoDrive", "No optical drive was found."));
    if (const wxBitmap* picture = CSkinManager::GetInstance()->GetBitmap("16x16_Disc.png"))
        driveDialogControl<wxStaticBitmap>(*this, "DiscImageButton")->SetBitmap(*picture);
    FillDrives();
    // The resource's size hints hold the drive row, which a machine without drives hides.
    GetSizer()->SetSizeHints(this);
}

void CSelectDriveDialog::FillDrives()
{
    m_drives->Clear();
    const int count = m_session->GetDriveCount();
    int widest = 0;
    for (int i = 0; i <= count; ++i) {
        const wxString name =
            i < count ? m_session->GetDrive(i)->GetDisplayName() : imageOrFolderText();
        m_drives->Append(name);
        widest = std::max(widest, m_drives->GetTextExtent(name).x);
    }
    // Long image paths widen the box up to a limit; the arrow button takes the rest.
    const int width = std::clamp(widest + 60, m_drives->GetMinSize().x, 720);
    m_drives->SetMinSize(wxSize(width, -1));
    m_drives->SetSelection(0);
    // Without a drive there is nothing to choose among: the sentence says why, and OK, named
    // for it, opens a disc image or folder. It takes the focus the hidden box leaves, so that
    // Return presses it rather than Cancel.
    const bool drives = count > 0;
    m_noDrive->Show(!drives);
    m_drives->Show(drives);
    for (const char* name : {"DiscImageButton", "DrivesLabel"})
        driveDialogControl<wxWindow>(*this, name)->Show(drives);
    if (!drives)
        if (auto* ok = dynamic_cast<wxButton*>(FindWindow(wxID_OK))) {
            ok->SetLabel(imageOrFolderButtonText());
            ok->SetDefault();
            ok->SetFocus();
        }
}

bool CSelectDriveDialog::Run(int& index)
{
    index = -1;
    Centre(wxBOTH);
    if (ShowModal() != wxID_OK || m_drives->GetSelection() < 0)
        return false;
    index = m_drives->GetSelection();
    return true;
}

} // namespace slx
