// The language dialog: the installed language files with their flags; the chosen language is
// stored for the next start.
#pragma once

#include "framework/core/P.h"

#include <wx/dialog.h>

#include <memory>

class wxImageList;
class wxListCtrl;
class wxStaticBitmap;

namespace wxutil {
class CLocaleManager;
}

namespace slx {

class CSkinManager;
class IProgramServices;
class CTmlInetManager;

/// Loads the resource dialog "SelectLanguageDialog". Row i of the list stands for language
/// file i of the locale manager.
class CSelectLanguageDialog : public wxDialog
{
public:
    static constexpr int kWidth = 600;

    /// Over the application's locale manager, skin and the installed program services (none:
    /// the choice is not kept). Throws CWXError when the resource or one of its controls is
    /// missing.
    explicit CSelectLanguageDialog(wxWindow* parent);
    /// Over the given ones, which must outlive the dialog.
    CSelectLanguageDialog(wxWindow* parent, wxutil::CLocaleManager& locales, CSkinManager& skin,
                          IProgramServices* services);
    ~CSelectLanguageDialog() override;

    /// Shows the dialog modally; a language other than the current one chosen with OK
    /// becomes the program's language from the next start. True when it ended with OK.
    bool Run(const tovu::P<CTmlInetManager>& manager);

    wxListCtrl* GetLanguageList() const { return m_list; }

private:
    void FillList();
    void OnOk(wxCommandEvent& event);

    wxListCtrl* m_list = nullptr;
    std::unique_ptr<wxImageList> m_flags;
    tovu::P<CTmlInetManager> m_manager;
    wxutil::CLocaleManager& m_locales;
    CSkinManager& m_skin;
    IProgramServices* m_services;
    wxStaticBitmap* m_flag = nullptr;
};

/// The main menu's language choice: true when the dialog ended with OK.
bool ShowSelectLanguageDialog(wxWindow* parent, const tovu::P<CTmlInetManager>& manager);

} // namespace slx
