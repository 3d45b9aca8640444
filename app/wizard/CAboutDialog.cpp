#include "app/wizard/CAboutDialog.h"

#include "app/core/CSkinManager.h"
#include "app/core/CWXError.h"
#include "app/core/ErrorReporting.h"
#include "app/core/ProductName.h"
#include "app/core/ProgramSettings.h"
#include "app/core/LocalText.h"
#include "app/core/ResourceControls.h"
#include "app/core/ToolkitText.h"
#include "app/wizard/CTmlInetManager.h"
#include "app/wizard/PopupHeader.h"
#include "app/wizard/inet/InetLinks.h"

#include "framework/platform/CURI.h"

#include <wx/button.h>
#include <wx/hyperlink.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/xrc/xmlres.h>

namespace slx {

namespace {

struct Credit
{
    const char* label;
    const char* text;
    const char* link;
    const char* address;
};

/// The toolkit, the MP3 decoder and the disc-access libraries.
const Credit kCredits[] = {
    {"wxWidgetsLabel", "wxWidgets", "wxWidgetsHyperlink", "https://www.wxwidgets.org/"},
    {"DecMPALabel", "libmpg123", "DecMPAHyperLink", "https://www.mpg123.de/"},
    {"LibcdioLabel", "libcdio, libiso9660", "LibcdioHyperlink",
     "https://www.gnu.org/software/libcdio/"},
};

template <class T>
T* findControl(wxWindow& dialog, const char* name)
{
    return FindResourceControl<T>(dialog, "dialog", "AboutDialog", name);
}

void setLink(wxWindow& dialog, const char* name, const wxString& address)
{
    auto* link = findControl<wxHyperlinkCtrl>(dialog, name);
    link->SetURL(address);
    link->SetLabel(address);
}

} // namespace

CAboutDialog::CAboutDialog(wxWindow* parent)
    : CAboutDialog(parent, CTmlInetManager::ReadSiteAddress(CurrentProgramSettings()))
{}

CAboutDialog::CAboutDialog(wxWindow* parent, const tovu::String& siteAddress)
{
    if (!wxXmlResource::Get()->LoadDialog(this, parent, "AboutDialog"))
        throw wxutil::CWXError("The resource dialog \"AboutDialog\" cannot be loaded.");
    SetSize(wxSize(kWidth, GetSize().y));
    ShowPopupHeader(*findControl<wxStaticBitmap>(*this, "HeaderBitmap"),
                    *CSkinManager::GetInstance(), kWidth);
    // The texts wrap inside the dialog's width, less the layout's borders.
    const int textWidth = GetClientSize().x - 2 * kBorder;
    auto* infoLabel = findControl<wxStaticText>(*this, "InfoLabel");
    infoLabel->SetLabel(LocalText("slx.CAboutDialog.Notice",
                                  "Copyright (c) Tormelin. All rights reserved. This program is "
                                  "protected by copyright law and international treaties."));
    infoLabel->Wrap(textWidth);
    auto* programLabel = findControl<wxStaticText>(*this, "ProgramLabel");
    programLabel->SetLabel(wxString(kProductName) + ", v" + kProductVersion);
    programLabel->Wrap(textWidth);
    for (const Credit& credit : kCredits) {
        findControl<wxStaticText>(*this, credit.label)->SetLabel(credit.text);
        setLink(*this, credit.link, credit.address);
    }
    // Only a site of the maker's own is linked; the name alone says who made the program.
    const bool hasSite = tinet::IsUsableSiteAddress(siteAddress);
    if (hasSite)
        setLink(*this, "TormelinHyperlink", wxutil::ToWx(siteAddress.trim(" \t")));
    findControl<wxHyperlinkCtrl>(*this, "TormelinHyperlink")->Show(hasSite);
    findControl<wxStaticText>(*this, "TormelinLabel")->Show(!hasSite);
    Bind(wxEVT_HYPERLINK, &CAboutDialog::OnLink, this);
    auto* ok = findControl<wxButton>(*this, "OKButton");
    ok->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(wxID_OK); });
    // Return closes the dialog: with the focus on the first link it would open the browser.
    ok->SetDefault();
    ok->SetFocus();
    // The resource's OK is not the toolkit's: Escape presses it as it would press Cancel.
    SetEscapeId(ok->GetId());
    // The width stays; the height follows the content.
    SetSize(kWidth, GetSizer()->ComputeFittingWindowSize(this).y);
    Layout();
}

void CAboutDialog::OnLink(wxHyperlinkEvent& event)
{
    RunReported("open link", [&] {
        CTmlInetManager::OpenLink(tovu::CURI::create(wxutil::ToString(event.GetURL())).get());
    });
}

void ShowAboutDialog(wxWindow* parent)
{
    CAboutDialog dialog(parent);
    dialog.Centre(wxBOTH);
    dialog.ShowModal();
}

} // namespace slx
