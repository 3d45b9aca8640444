/*
 * Lets the user pick one of the installed languages and passes its tag to the program services.
 * The constructor loads the dialog and connects its controls; Run then fills the list, shows the
 * dialog and reads the selection back. The index of a language in the locale manager ties these
 * steps together: FillList stores it as the data of each row, and Run looks the language up with
 * it. OnOk is the gate between them, ending the dialog only while a row is selected.
 */
#include "app/wizard/CSelectLanguageDialog.h"

#include "app/core/CLocaleManager.h"
#include "app/core/CSkinManager.h"
#include "app/core/IProgramServices.h"
#include "app/core/CWXError.h"
#include "app/core/ErrorReporting.h"
#include "app/core/LocalText.h"
#include "app/core/ResourceControls.h"
#include "app/wizard/CTmlInetManager.h"
#include "app/wizard/PopupHeader.h"

#include <wx/button.h>
#include <wx/hyperlink.h>
#include <wx/imaglist.h>
#include <wx/listctrl.h>
#include <wx/statbmp.h>
#include <wx/xrc/xmlres.h>

namespace slx {

namespace {

constexpr int kFlagSize = 16;

template <class T>
T* languageDialogControl(wxWindow& dialog, const char* name)
{
    return FindResourceControl<T>(dialog, "dialog", "SelectLanguageDialog", name);
}

/// "first - second"; a language without country shows its name alone.
wxString joined(const wxString& first, const wxString& second)
{
    return second.empty() ? first : first + " - " + second;
}

/// The skin's flag of the language; a tag of three parts falls back to its first two.
wxBitmap* findFlag(CSkinManager& skin, const wxutil::CLanguageTag& tag)
{
    // For "zh-Hant-TW" the second try is "zh-Hant"; a tag of two parts such as "de-AT" gets no
    // second try. An invalid bitmap counts as missing, so callers need to test for null only.
    wxBitmap* flag = skin.GetLanguageBitmap(tag.GetText());
    if ((!flag || !flag->IsOk()) && tag.GetPartCount() == 3)
        flag = skin.GetLanguageBitmap(tag.GetPart(0) + "-" + tag.GetPart(1));
    return flag && flag->IsOk() ? flag : nullptr;
}

} // namespace

CSelectLanguageDialog::CSelectLanguageDialog(wxWindow* parent)
    : CSelectLanguageDialog(parent, *wxutil::CLocaleManager::GetInstance(),
                            *CSkinManager::GetInstance(), CurrentProgramServices())
{}

CSelectLanguageDialog::CSelectLanguageDialog(wxWindow* parent, wxutil::CLocaleManager& locales,
                                             CSkinManager& skin, IProgramServices* services)
    : m_locales(locales), m_skin(skin), m_services(services)
{
    // The base class was default-constructed, so the window and its controls exist only after this
    // call; nothing may be looked up before it.
    if (!wxXmlResource::Get()->LoadDialog(this, parent, "SelectLanguageDialog"))
        throw wxutil::CWXError("The resource dialog \"SelectLanguageDialog\" cannot be loaded.");
    m_list = languageDialogControl<wxListCtrl>(*this, "LangsListctrl");
    m_flag = languageDialogControl<wxStaticBitmap>(*this, "FlagImage");
    // The width is set before the header is drawn for that same width; the height stays as loaded
    // until FillList adjusts it.
    SetSize(wxSize(kWidth, GetSize().y));
    ShowPopupHeader(*languageDialogControl<wxStaticBitmap>(*this, "HeaderBitmap"), m_skin, kWidth);

    // The column widths given here are provisional, as FillList fits them to the texts.
    m_list->InsertColumn(0, LocalText("slx.CSelectLanguageDialog.Language", "Language"),
                         wxLIST_FORMAT_LEFT, 250);
    m_list->InsertColumn(1, LocalText("slx.CSelectLanguageDialog.NativeName", "Native Name"),
                         wxLIST_FORMAT_LEFT, 150);
    m_list->InsertColumn(2, LocalText("slx.CSelectLanguageDialog.Comment", "Comment"),
                         wxLIST_FORMAT_LEFT, 150);
    auto* more = languageDialogControl<wxHyperlinkCtrl>(*this, "AdditionalLanguagesHyperlink");
    more->SetLabel(LocalText("slx.CSelectLanguageDialog.AdditionalLanguage",
                             "Is your language not available? Click here!"));
    // m_manager is still null at this point and is set by Run, so the handler tests it at the
    // click instead of capturing it.
    more->Bind(wxEVT_HYPERLINK, [this](wxHyperlinkEvent&) {
        RunReported("open link", [this] {
            if (m_manager)
                CTmlInetManager::OpenLink(m_manager->GetLink(CTmlInetManager::kTranslation).get());
        });
    });
    // SetImageList does not take ownership, unlike AssignImageList, so m_flags keeps the images
    // alive for the list.
    m_flags = std::make_unique<wxImageList>(kFlagSize, kFlagSize, true, 1);
    m_list->SetImageList(m_flags.get(), wxIMAGE_LIST_SMALL);
    languageDialogControl<wxButton>(*this, "OkButton")
        ->Bind(wxEVT_BUTTON, &CSelectLanguageDialog::OnOk, this);
    // The list takes Return for itself: there, and with a double click, it chooses as OK does.
    m_list->Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent&) {
        // A default event will do, because OnOk does not look at its argument.
        wxCommandEvent ok;
        OnOk(ok);
    });
}

// Members are destroyed before the wxDialog base destroys the child windows, so the list outlives
// m_flags for a moment and has to be detached first.
CSelectLanguageDialog::~CSelectLanguageDialog()
{
    // The list must not paint with the images once they are gone.
    if (m_list)
        m_list->SetImageList(nullptr, wxIMAGE_LIST_SMALL);
}

// Rebuilds rows and images together, since the rows refer to images by their index. It may also
// enlarge the dialog, so it has to run before the dialog is centred.
void CSelectLanguageDialog::FillList()
{
    m_list->DeleteAllItems();
    m_flags->RemoveAll();
    const int current = m_locales.GetCurrentLanguage();
    bool flagShown = false;
    for (int i = 0; i < m_locales.GetLanguageCount(); ++i) {
        const tovu::P<wxutil::CLanguageInfo> info = m_locales.GetLanguage(i);
        // Each language in its own words, so that its speakers find it.
        const long row = m_list->InsertItem(m_list->GetItemCount(), info->GetOwnName());
        // Run takes the language index from this value and not from the position of the row.
        m_list->SetItemData(row, i);
        m_list->SetItem(row, 1, joined(info->GetDisplayText(0), info->GetDisplayText(1)));
        m_list->SetItem(row, 2, info->GetComment());
        const wxBitmap* flag = findFlag(m_skin, info->GetTag());
        if (flag) {
            wxImage image = flag->ConvertToImage();
            // An image list holds pictures of one size only, so a flag of 24 by 16 is scaled to 16
            // by 16. The flag shown beside the list keeps its own size.
            if (image.GetWidth() != kFlagSize || image.GetHeight() != kFlagSize)
                image.Rescale(kFlagSize, kFlagSize);
            m_list->SetItemImage(row, m_flags->Add(wxBitmap(image)));
        } else {
            m_list->SetItemImage(row, -1);
        }
        const bool isCurrent = i == current;
        // The mask names both states, so they are cleared on the other rows as well as set on the
        // current one.
        m_list->SetItemState(row, isCurrent ? wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED : 0,
                             wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
        if (isCurrent && flag) {
            m_flag->SetBitmap(*flag);
            flagShown = true;
        }
    }
    // Hidden when the current language has no flag or is not in the list, instead of leaving an
    // unrelated picture there.
    m_flag->Show(flagShown);
    // Every column as wide as its widest text or its heading; the dialog widens when the
    // columns need more than the list has.
    int needed = 0;
    for (int column = 0; column < m_list->GetColumnCount(); ++column) {
        m_list->SetColumnWidth(column, wxLIST_AUTOSIZE_USEHEADER);
        needed += m_list->GetColumnWidth(column);
    }
    // Columns of 260, 190 and 200 need 650; with 560 inside the list, 90 are missing and a dialog
    // 600 wide grows to 690. The header must then be drawn again for the new width.
    const int missing = needed - m_list->GetClientSize().x;
    if (missing > 0) {
        SetSize(GetSize().x + missing, GetSize().y);
        ShowPopupHeader(*languageDialogControl<wxStaticBitmap>(*this, "HeaderBitmap"), m_skin,
                        GetSize().x);
    }
    // The height follows the content, the header band's included (the resource was fitted
    // without its picture): grown only once shown, the dialog would leave its owner's centre.
    SetSize(GetSize().x, GetSizer()->ComputeFittingWindowSize(this).y);
    Layout();
}

bool CSelectLanguageDialog::Run(const tovu::P<CTmlInetManager>& manager)
{
    m_manager = manager;
    // Without the maker's site the link leads nowhere: disabled, with a tool tip that says
    // which setting to fill.
    auto* more = languageDialogControl<wxHyperlinkCtrl>(*this, "AdditionalLanguagesHyperlink");
    const bool hasSite = m_manager && m_manager->HasSite();
    more->Enable(hasSite);
    more->SetToolTip(hasSite ? wxString() : CTmlInetManager::GetNoSiteHint());
    FillList();
    Centre(wxBOTH);
    m_list->SetFocus();
    if (ShowModal() != wxID_OK)
        return false;
    // ShowModal only hides the dialog at its end, so the list can still be asked for its
    // selection.
    const long row = m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    const int index = row < 0 ? -1 : static_cast<int>(m_list->GetItemData(row));
    // Choosing the current language again, or having no services, stores nothing and shows no
    // message, yet still counts as OK for the caller.
    if (index >= 0 && index < m_locales.GetLanguageCount()
        && index != m_locales.GetCurrentLanguage() && m_services) {
        m_services->SetLanguage(m_locales.GetLanguage(index)->GetTagText());
        ShowInformation(LocalText("CSelectLanguageDialog.NewLanguageAfterRestart",
                                  "The new language will become active the next time the "
                                  "program is started."),
                        this);
    }
    return true;
}

// Without a selection the dialog stays open and the list gets the keyboard back, so the user can
// choose at once.
void CSelectLanguageDialog::OnOk(wxCommandEvent&)
{
    if (m_list->GetSelectedItemCount() > 0) {
        EndModal(wxID_OK);
        return;
    }
    ShowInformation(LocalText("slx.CSelectLanguageDialog.PleaseChooseALanguage",
                              "Please choose one language from the list"),
                    this);
    m_list->SetFocus();
}

bool ShowSelectLanguageDialog(wxWindow* parent, const tovu::P<CTmlInetManager>& manager)
{
    // The dialog lives on the stack: Run is modal, so it is finished before the dialog is
    // destroyed here.
    CSelectLanguageDialog dialog(parent);
    return dialog.Run(manager);
}

} // namespace slx
