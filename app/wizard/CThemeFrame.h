// The theme editor window: a "General" page with the theme's thumbnail and one design page
// per theme item, with new, open, open from the theme database, save and save as.
#pragma once

#include "app/core/CEventForwarder.h"
#include "app/document/CTheme.h"

#include "framework/core/P.h"

#include <wx/filename.h>
#include <wx/frame.h>

#include <vector>

class wxMenuBar;
class wxMenuItem;
class wxNotebook;
class wxPanel;
class wxToolBar;

namespace slx {

class CEditorPanelThemeItem;
class CNotifyEvent;
class CView;

/// Has no parent and destroys itself when closed; the caller shows it.
class CThemeFrame : public wxFrame
{
public:
    enum Command : int {
        kIdClose = 10001,
        kIdOpenTheme = 10012,
        kIdSaveTheme = 10013,
        kIdSaveThemeAs = 10014,
        kIdNewTheme = 10500,
        kIdToggleContentIds = 12124,
        /// The entries of "Open from database": theme i has id kIdDatabaseFirst + i.
        kIdDatabaseFirst = 11647,
        kIdDatabaseLast = 11847,
    };

    /// Throws wxutil::CWXError when the resource frame or one of its named controls is
    /// missing.
    CThemeFrame();
    ~CThemeFrame() override;

    /// False when the user kept unsaved changes or the file could not be read (an error
    /// naming the file was shown; the current theme stays).
    bool OpenTheme(const wxFileName& file);
    /// False when the user kept unsaved changes.
    bool NewTheme();
    /// Saves in place after the theme's pre-save check.
    bool SaveTheme();
    /// Asks for a file; false when cancelled or the save failed.
    bool SaveThemeAs();
    /// False when the file could not be written: the error is shown, the old file stays
    /// whole and the theme stays marked modified.
    bool SaveThemeTo(const wxFileName& file);
    /// True when the theme may be dropped: unmodified, "No", or saved after "Yes".
    bool AskSaveChanges();
    void OpenThemeDialog();
    void UpdateTitle();
    void UpdateControls();
    void RebuildPages();
    void UpdateThumbnailView();
    /// The shown design page; null while the "General" page is shown.
    CEditorPanelThemeItem* GetActivePage() const;

    bool ProcessEvent(wxEvent& event) override;

    tovu::P<CTheme> GetTheme() const { return m_theme; }
    const std::vector<CEditorPanelThemeItem*>& GetPages() const { return m_pages; }
    wxNotebook* GetNotebook() const { return m_notebook; }
    CView* GetThumbnailView() const { return m_thumbnailView; }
    /// Where the open and save dialogs start: the user's writable themes folder.
    static wxFileName GetUserThemesDir();

protected:
    /// The file the user chose in a file dialog; empty when cancelled.
    virtual wxString ChooseFile(const wxString& title, const wxString& wildcard, long style,
                                const wxFileName& folder);
    /// Sets the thumbnail from an image file, or shows why it does not fit.
    void LoadThumbnail(const wxString& file);

private:
    void OnSave(wxCommandEvent& event);
    void OnOpen(wxCommandEvent& event);
    void OnNew(wxCommandEvent& event);
    void OnSaveAs(wxCommandEvent& event);
    void OnCloseCommand(wxCommandEvent& event);
    void OnClose(wxCloseEvent& event);
    void OnToggleContentIds(wxCommandEvent& event);
    void OnPageNotified(CNotifyEvent& event);
    void OnLoadThumbnail(wxCommandEvent& event);
    void OnClearThumbnail(wxCommandEvent& event);
    void OpenFromDatabase(wxCommandEvent& event);
    void BuildMenus();
    bool HasFileName() const;
    /// An update of a menu entry or tool that the design pages contributed.
    bool IsPageCommand(const wxEvent& event) const;
    void SetModified();

    wxMenuItem* m_saveAsItem = nullptr;
    wxToolBar* m_toolBar = nullptr;
    wxNotebook* m_notebook = nullptr;
    wxMenuBar* m_menuBar = nullptr;
    wxPanel* m_generalPage = nullptr;
    CView* m_thumbnailView = nullptr;
    tovu::P<CTheme> m_theme;
    std::vector<CEditorPanelThemeItem*> m_pages;
    bool m_firstPage = true;
    CEventForwarder m_forwarder;

    wxDECLARE_EVENT_TABLE();
};

} // namespace slx
