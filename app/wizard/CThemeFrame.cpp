/*
 * Edits one theme at a time in a notebook window with a general page followed by one design page
 * per theme item. The theme in m_theme is the shared state: title, pages, thumbnail preview and
 * menu state are read from it, so they are refreshed after it is replaced or saved. New and open
 * first pass through AskSaveChanges, then swap the theme and rebuild the pages. Changes travel the
 * other way, from a page's notification hub to SetModified, which marks the theme and its title.
 * Events are offered to the shown design page before the frame handles them itself.
 */
#include "app/wizard/CThemeFrame.h"
#include "app/wizard/CEditorPanelThemeItem.h"
#include "app/core/CNotifyEvent.h"
#include "app/core/CSkinManager.h"
#include "app/core/CStatusFrame.h"
#include "app/core/CWXError.h"
#include "app/core/ErrorReporting.h"
#include "app/core/FileDialogs.h"
#include "app/core/LocalText.h"
#include "app/core/ProgramFolders.h"
#include "app/core/Questions.h"
#include "app/core/ToolkitText.h"
#include "app/core/TextPlaceholders.h"
#include "app/core/WindowPlacement.h"
#include "app/document/CGraphicDocument.h"
#include "app/document/CGraphicImage.h"
#include "app/document/CThemeManager.h"
#include "app/document/pictures/PictureDoor.h"
#include "app/editor/CEditor.h"
#include "app/editor/view/CView.h"
#include "app/core/ControlUtilities.h"

#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/stdpaths.h>
#include <wx/toolbar.h>
#include <wx/xrc/xmlres.h>

namespace slx {

namespace {

// Serves both as the text shown in the dialogs' filter list and as the filter pattern itself.
constexpr const char* kThemeExtensions = "*.slxtheme";

// Builds a file dialog filter from a translated description. With the text "Theme file" the result
// is "Theme file (*.slxtheme)|*.slxtheme": the part before the bar is shown, the part after it
// filters.
wxString themeWildcard(const char* key)
{
    return FormatPlaceholders("%THEMEFILE% (%FILEEXTENSIONS%)|%FILEEXTENSIONS%", "THEMEFILE",
                              LocalText(key, "Theme file"), "FILEEXTENSIONS", kThemeExtensions);
}

// Finds a control by its resource name anywhere below the parent. A control of another class fails
// the cast and is reported like a missing one, so callers get a usable pointer without testing it.
// The window stays owned by its parent.
template <class T>
T* themeFrameChild(wxWindow& parent, const char* name)
{
    auto* child = dynamic_cast<T*>(parent.FindWindow(XRCID(name)));
    if (!child)
        throw wxutil::CWXError(wxString::Format("The theme editor has no control \"%s\".", name));
    return child;
}

} // namespace

// Toolbar tools send the same event type as menu entries, so one EVT_MENU line serves both. The
// database entries are not listed here because they are bound at run time.
wxBEGIN_EVENT_TABLE(CThemeFrame, wxFrame)
    EVT_MENU(CThemeFrame::kIdOpenTheme, CThemeFrame::OnOpen)
    EVT_MENU(CThemeFrame::kIdNewTheme, CThemeFrame::OnNew)
    EVT_MENU(CThemeFrame::kIdSaveTheme, CThemeFrame::OnSave)
    EVT_MENU(CThemeFrame::kIdClose, CThemeFrame::OnCloseCommand)
    EVT_MENU(CThemeFrame::kIdSaveThemeAs, CThemeFrame::OnSaveAs)
    EVT_MENU(CThemeFrame::kIdToggleContentIds, CThemeFrame::OnToggleContentIds)
    EVT_BUTTON(XRCID("LoadThumbnailButton"), CThemeFrame::OnLoadThumbnail)
    EVT_BUTTON(XRCID("ClearThumbnailButton"), CThemeFrame::OnClearThumbnail)
    EVT_CLOSE(CThemeFrame::OnClose)
wxEND_EVENT_TABLE()

CThemeFrame::CThemeFrame() : m_theme(CTheme::Create())
{
    // Two-step creation: the resource system fills in this already constructed frame. The named
    // controls looked up below exist only after this call.
    if (!wxXmlResource::Get()->LoadFrame(this, nullptr, "ThemeFrame"))
        throw wxutil::CWXError("The resource frame \"ThemeFrame\" cannot be loaded.");
    SetMinSize(wxSize(800, 600));
    SetSize(wxSize(800, 600));
    m_toolBar = themeFrameChild<wxToolBar>(*this, "ToolBar");
    m_notebook = themeFrameChild<wxNotebook>(*this, "ItemsNotebook");
    SetToolBar(m_toolBar);
    m_toolBar->SetToolBitmapSize(wxSize(16, 16));
    const struct
    {
        int id;
        const char* key;
        const char* text;
        const char* bitmap;
    } tools[] = {{kIdNewTheme, "slx.CThemeFrame.New", "New", "16x16_New.png"},
                 {kIdOpenTheme, "slx.CThemeFrame.Open", "Open", "16x16_Open.png"},
                 {kIdSaveTheme, "slx.CThemeFrame.Save", "Save", "16x16_Save.png"}};
    // The translated text is used twice, as the tool's label and as its short help.
    for (const auto& tool : tools) {
        const wxString text = LocalText(tool.key, tool.text);
        m_toolBar->AddTool(tool.id, text, CSkinManager::GetInstance()->GetPicture(tool.bitmap),
                           wxNullBitmap, wxITEM_NORMAL, text, wxString());
    }
    // Tools added to a toolbar take effect only with Realize, which is why RebuildPages calls it
    // again after the first page has added its own.
    m_toolBar->Realize();
    // SetImageList leaves the list owned by the skin manager. RebuildPages picks a page's picture
    // from it by the item's format type, so the list has to be set before pages are added.
    m_notebook->SetImageList(CSkinManager::GetInstance()->GetItemTypeImageList());
    // Has to precede UpdateControls, which switches the save-as entry, and NewTheme, whose first
    // design page adds its menus to m_menuBar.
    BuildMenus();
    UpdateControls();
    if (const wxIcon* icon = CSkinManager::GetInstance()->GetMainIcon())
        SetIcon(*icon);
    // On the main window, or the screen's centre when it opens alone.
    Move(PlaceOnOwner(*this).GetPosition());
    // Already goes through AskSaveChanges, which reads m_theme; that is why the initializer list
    // creates a theme before this one replaces it.
    NewTheme();
    // One binding covers 201 ids, 11647 to 11847. Entries that do not fit in this range are bound
    // one by one in BuildMenus.
    Bind(wxEVT_MENU, &CThemeFrame::OpenFromDatabase, this, kIdDatabaseFirst, kIdDatabaseLast);
}

CThemeFrame::~CThemeFrame() = default;

void CThemeFrame::BuildMenus()
{
    m_menuBar = new wxMenuBar();
    auto* file = new wxMenu();
    AppendMenuItem(*file, kIdNewTheme,
                   LocalText("slx.CThemeFrame.NewTheme", "New Theme") + "\tCtrl+N",
                   CSkinManager::GetInstance()->GetBitmap("16x16_New.png"));
    AppendMenuItem(*file, kIdOpenTheme,
                   LocalText("slx.CThemeFrame.OpenTheme", "Open theme") + "\tCtrl+O",
                   CSkinManager::GetInstance()->GetBitmap("16x16_Open.png"));
    // The submenu is a snapshot of the themes known at construction; it is left out when there are
    // none.
    const CThemeManager& themes = *CThemeManager::GetInstance();
    if (themes.GetThemeCount() > 0) {
        // Every theme is offered; the ids of entries beyond the connected range are
        // automatic, so they cannot collide with other commands.
        auto* database = new wxMenu();
        for (int i = 0; i < themes.GetThemeCount(); ++i) {
            // Theme 0 gets id 11647 and theme 200 gets 11847, the last numbered one. Theme 201
            // would give 11848, so it takes an automatic id instead.
            const int id = kIdDatabaseFirst + i <= kIdDatabaseLast ? kIdDatabaseFirst + i
                                                                   : wxWindow::NewControlId();
            database->Append(id, themes.GetTheme(i)->GetName());
            // Automatic ids are negative in wxWidgets and therefore lie below the range. Binding
            // the numbered ones here too would duplicate the constructor's range binding.
            if (id < kIdDatabaseFirst)
                Bind(wxEVT_MENU, &CThemeFrame::OpenFromDatabase, this, id);
        }
        file->AppendSubMenu(database,
                            LocalText("slx.CThemeFrame.OpenFromDatabase", "Open from database"),
                            wxString());
    }
    AppendMenuItem(*file, kIdSaveTheme,
                   LocalText("slx.CThemeFrame.SaveTheme", "Save theme") + "\tCtrl+S",
                   CSkinManager::GetInstance()->GetBitmap("16x16_Save.png"));
    // Kept in a member because UpdateControls enables or disables this entry whenever the theme or
    // its file changes.
    m_saveAsItem =
        AppendMenuItem(*file, kIdSaveThemeAs, LocalText("slx.CThemeFrame.SaveAs", "Save theme as"),
                       CSkinManager::GetInstance()->GetBitmap("16x16_Save As.png"));
    file->AppendSeparator();
    AppendMenuItem(*file, kIdClose, LocalText("slx.CThemeFrame.Close", "Close") + "\tAlt+F4",
                   CSkinManager::GetInstance()->GetBitmap("16x16_Exit.png"));
    m_menuBar->Append(file, LocalText("slx.CThemeFrame.File", "&File"));
    SetMenuBar(m_menuBar);
}

// Creates the folder with any missing parents on first use, with access for the user alone where
// the platform honours the mode. A failure is not logged and the path is returned all the same, so
// the folder's existence is not guaranteed to callers.
wxFileName CThemeFrame::GetUserThemesDir()
{
    wxFileName dir = wxFileName::DirName(CurrentProgramFolders().userData.GetPath());
    dir.AppendDir("themes");
    if (!dir.DirExists()) {
        wxLogNull noLog;
        wxFileName::Mkdir(dir.GetPath(), 0700, wxPATH_MKDIR_FULL);
    }
    return dir;
}

// Decides between saving in place and asking for a file. It tests the name without folder and
// extension, so a path that names only a folder counts as no file name.
bool CThemeFrame::HasFileName() const
{
    return !m_theme->GetFileName().GetName().empty();
}

// The mark is set before the title is rebuilt, since UpdateTitle reads it to decide about the
// asterisk.
void CThemeFrame::SetModified()
{
    m_theme->SetModified(true);
    UpdateTitle();
}

void CThemeFrame::UpdateTitle()
{
    // Shows the name with its extension but without the folder. A changed theme in a file
    // a.slxtheme gives "Theme Editor [a.slxtheme*]" with the default title text.
    wxString name = HasFileName() ? m_theme->GetFileName().GetFullName()
                                  : LocalText("slx.CThemeFrame.Unnamed", "unnamed");
    if (m_theme->IsModified())
        name += "*";
    SetTitle(FormatPlaceholder(LocalText("slx.CThemeFrame.Title", "Theme Editor [%FILENAME%]"),
                               "FILENAME", name));
}

void CThemeFrame::UpdateControls()
{
    for (CEditorPanelThemeItem* page : m_pages)
        page->UpdateControls();
    // A theme without a file cannot use "Save theme as"; the plain save command opens the file
    // dialog for it instead. The pointer is null until BuildMenus has run.
    if (m_saveAsItem)
        m_saveAsItem->Enable(!m_theme->GetFileName().GetFullPath().empty());
}

// Replaces all notebook pages by new ones for the current theme. Page pointers obtained earlier
// from GetPages or GetActivePage are invalid afterwards, because the notebook owns and destroys
// the pages.
void CThemeFrame::RebuildPages()
{
    m_notebook->Hide();
    // Emptied before the windows are destroyed, so that ProcessEvent finds no page to forward to
    // if events arrive while the old pages are going away.
    m_pages.clear();
    m_notebook->DeleteAllPages();
    m_generalPage = new wxPanel();
    if (!wxXmlResource::Get()->LoadPanel(m_generalPage, m_notebook, "ThemeFrameGeneralPanel"))
        throw wxutil::CWXError("The resource panel \"ThemeFrameGeneralPanel\" cannot be loaded.");
    m_thumbnailView = themeFrameChild<CView>(*m_generalPage, "View");
    // Added first and so at notebook index 0, which puts the design page of item i at index i + 1.
    // GetActivePage depends on this order.
    m_notebook->AddPage(m_generalPage, LocalText("slx.CThemeFrame.GeneralSettings", "General"),
                        false);
    for (int i = 0; i < m_theme->GetItemCount(); ++i) {
        const tovu::P<CThemeItem> item = m_theme->GetItem(i);
        auto* page = new CEditorPanelThemeItem(5, m_notebook);
        page->CreateControls();
        page->SetItem(item);
        // The theme's other designs and its thumbnail count with this design's pictures; a
        // theme without a thumbnail keeps room for one.
        page->GetEditor()->GetModel()->SetPicturesBeside(
            [theme = m_theme, design = item->GetDocument().get()] {
                // Runs each time the model asks, not once here, so a thumbnail loaded or cleared
                // later is taken into account. The cast below makes the multiplication run in 64
                // bits.
                CPictureTally pictures = theme->TallyPictures(design);
                if (!theme->GetThumbnail())
                    pictures.AddPixels(uint64_t(CThemeManager::kThumbnailWidth)
                                       * CThemeManager::kThumbnailHeight);
                return pictures;
            });
        // Connected after SetItem, so notifications sent while the page takes over its item do not
        // mark a freshly opened theme as modified.
        page->GetNotificationHub()->AddHandler(&CThemeFrame::OnPageNotified, this);
        // True once in the frame's life, not once per rebuild. Menus and tools stay when the pages
        // are replaced, so adding them again for the next theme would duplicate them.
        if (m_firstPage) {
            // The first page's menus and tools serve every later page through forwarding.
            page->CreateMenus(m_menuBar);
            page->CreateToolBarItems(m_toolBar);
            if (wxMenu* view = page->GetViewMenu())
                AppendMenuItem(*view, kIdToggleContentIds,
                               LocalText("slx.CThemeFrame.ShowContentIds", "Show content Id(s)"));
            m_toolBar->Realize();
            m_firstPage = false;
        }
        m_notebook->AddPage(page, item->GetDisplayName(), false, item->GetFormat()->GetType());
        // Added in the same order as the notebook pages, which keeps list position and notebook
        // index one apart.
        m_pages.push_back(page);
    }
    // The general page was built anew and its view is still empty, so the thumbnail has to be put
    // in again.
    UpdateThumbnailView();
    m_notebook->Layout();
    m_notebook->Show();
    Layout();
}

void CThemeFrame::UpdateThumbnailView()
{
    // There is no view until RebuildPages has loaded the general page.
    if (!m_thumbnailView)
        return;
    if (const wxBitmap* thumbnail = m_theme->GetThumbnail()) {
        // The view shows documents, not bitmaps, so the thumbnail is wrapped in a document holding
        // a single image.
        const tovu::P<CGraphicDocument> document = CGraphicDocument::Create();
        // Removes the text that the other branch may have left in the same view.
        m_thumbnailView->statusText.clear();
        const tovu::P<CGraphicImage> image =
            CGraphicImage::Create(ttm::CRect(0, 0, 500, 500), *thumbnail);
        image->FitToBitmap();
        document->AddElement(image);
        m_thumbnailView->SetDocument(document.get());
    } else {
        m_thumbnailView->SetDocument(nullptr);
        m_thumbnailView->statusText =
            LocalText("slx.CThemeFrame.NoThumbnailSelected", "<No thumbnail selected>");
    }
    m_thumbnailView->Refresh(false);
}

// If the user keeps the old theme, nothing has been touched yet. Otherwise the theme is swapped
// first, because title and pages are built from it, and UpdateControls comes last so that it
// reaches the new pages.
bool CThemeFrame::NewTheme()
{
    if (!AskSaveChanges())
        return false;
    m_theme = CTheme::Create();
    UpdateTitle();
    RebuildPages();
    UpdateControls();
    return true;
}

bool CThemeFrame::OpenTheme(const wxFileName& file)
{
    if (!AskSaveChanges())
        return false;
    // Loads into a separate object, so a file that fails halfway cannot damage the theme being
    // edited. Declining to save does not clear the modified mark either, so after a failed load
    // the old theme is still marked.
    const tovu::P<CTheme> theme = CTheme::Create();
    bool loaded = false;
    {
        // The inner block ends the status display before an error is reported or the pages are
        // rebuilt.
        const CStatusFrameGuard status(nullptr,
                                       CSkinManager::GetInstance()->GetBitmap("24x24_Open.png"),
                                       LocalText("slx.CThemeFrame.OpenTheme", "Open theme"));
        loaded = CTheme::Load(file, *theme, nullptr, false);
    }
    if (!loaded) {
        ReportError(tovu::latin1Literal("CThemeFrame open"),
                    FormatPlaceholder(LocalText("slx.CThemeFrame.CannotOpen",
                                                "The theme file \"%FILENAME%\" cannot be read."),
                                      "FILENAME", file.GetFullPath()));
        return false;
    }
    m_theme = theme;
    UpdateTitle();
    RebuildPages();
    UpdateControls();
    return true;
}

// Every file choice of this frame goes through here, and being virtual it can be replaced by a
// subclass that supplies a path without showing a dialog.
wxString CThemeFrame::ChooseFile(const wxString& title, const wxString& wildcard, long style,
                                 const wxFileName& folder)
{
    wxFileDialog dialog(wxGetTopLevelParent(this), title, wxString(), wxString(), wildcard, style,
                        wxDefaultPosition, wxDefaultSize, "filedlg");
    dialog.Centre();
    // Uses only the directory part of the folder argument; a file name in it would be ignored.
    dialog.SetDirectory(folder.GetPath());
    return ShowFileDialog(dialog);
}

void CThemeFrame::OpenThemeDialog()
{
    const wxString file =
        ChooseFile(LocalText("slx.CStandAloneWizard.OpenDialog", "Open theme"),
                   themeWildcard("slx.CStandAloneWizard.ThemeFile"), wxFD_OPEN, GetUserThemesDir());
    if (!file.empty())
        OpenTheme(wxFileName(file));
}

void CThemeFrame::OpenFromDatabase(wxCommandEvent& event)
{
    RunReported("CThemeFrame open from database", [&] {
        // The entry is looked up for its label, which is needed when the id alone does not
        // identify the theme. Id 11650 leads straight to theme 3; an automatic id, or an index no
        // longer below the theme count, falls back to the name.
        const wxMenuBar* bar = GetMenuBar();
        const wxMenuItem* entry = bar ? bar->FindItem(event.GetId()) : nullptr;
        const CThemeManager& themes = *CThemeManager::GetInstance();
        // Entries beyond the fixed range carry automatic ids: their name finds the theme.
        const tovu::P<CTheme> theme = event.GetId() >= kIdDatabaseFirst
                && event.GetId() <= kIdDatabaseLast
                && event.GetId() - kIdDatabaseFirst < themes.GetThemeCount()
            ? themes.GetTheme(event.GetId() - kIdDatabaseFirst)
            : (entry ? themes.FindTheme(entry->GetItemLabelText()) : nullptr);
        // Only the file name is taken from the manager's theme. OpenTheme reads the file into an
        // object of its own, so editing does not change the manager's copy.
        if (theme)
            OpenTheme(theme->GetFileName());
    });
}

bool CThemeFrame::AskSaveChanges()
{
    if (!m_theme->IsModified())
        return true;
    // The qualifier is needed: inside the class the plain name would find this member function
    // instead of the free function that shows the question.
    switch (slx::AskSaveChanges(
        LocalText("slx.CThemeFrame.ChangesNotSaved",
                  "The changes were not saved!\nDo you want to save the changes?"),
        LocalText("slx.CThemeFrame.Warning", "Warning"), wxGetTopLevelParent(this))) {
    case SaveChoice::Save:
        // Passes on the result of saving, so a cancelled file dialog or a failed write also stops
        // the action that would have dropped the theme.
        return HasFileName() ? SaveTheme() : SaveThemeAs();
    case SaveChoice::Discard:
        return true;
    case SaveChoice::Cancel:
        break;
    }
    return false;
}

bool CThemeFrame::SaveTheme()
{
    // Lets the theme put its own questions to the user during ConfirmSave. A refusal there ends
    // the save before anything is written.
    const auto askUser = [](const wxString& title, const wxString& question) {
        return AskYesNo({.text = question, .title = title}, nullptr);
    };
    if (!m_theme->ConfirmSave(askUser))
        return false;
    return SaveThemeTo(m_theme->GetFileName());
}

bool CThemeFrame::SaveThemeAs()
{
    const wxString file = ChooseFile(LocalText("slx.CThemeFrame.SaveDialog", "Save theme"),
                                     themeWildcard("slx.CThemeFrame.ThemeFile"),
                                     wxFD_SAVE | wxFD_OVERWRITE_PROMPT, GetUserThemesDir());
    // A cancelled dialog gives an empty name and nothing is written. The dialog itself asks before
    // an existing file is replaced, so there is no further check here.
    return !file.empty() && SaveThemeTo(wxFileName(file));
}

bool CThemeFrame::SaveThemeTo(const wxFileName& file)
{
    try {
        // Lives inside the try block, so the status display is gone before the handler shows an
        // error.
        const CStatusFrameGuard status(nullptr,
                                       CSkinManager::GetInstance()->GetBitmap("24x24_Save.png"),
                                       LocalText("slx.CThemeFrame.SaveTheme", "Save theme"));
        m_theme->Save(file);
    } catch (const tovu::CException& error) {
        // The theme keeps its mark and its old file name; the old file is whole.
        ReportException(tovu::latin1Literal("CThemeFrame save"), error);
        return false;
    }
    // Neither the file name nor the modified mark is changed in this function; the title and the
    // save-as entry are refreshed from what Save left in the theme.
    UpdateTitle();
    UpdateControls();
    return true;
}

void CThemeFrame::OnSave(wxCommandEvent&)
{
    RunReported("CThemeFrame save", [&] { HasFileName() ? SaveTheme() : SaveThemeAs(); });
}

void CThemeFrame::OnOpen(wxCommandEvent&)
{
    RunReported("CThemeFrame open", [&] { OpenThemeDialog(); });
}

void CThemeFrame::OnNew(wxCommandEvent&)
{
    RunReported("CThemeFrame new", [&] { NewTheme(); });
}

void CThemeFrame::OnSaveAs(wxCommandEvent&)
{
    RunReported("CThemeFrame save as", [&] { SaveThemeAs(); });
}

void CThemeFrame::OnCloseCommand(wxCommandEvent&)
{
    // Without force the close event can be vetoed, which gives OnClose the chance to ask about
    // unsaved changes.
    Close(false);
}

void CThemeFrame::OnClose(wxCloseEvent& event)
{
    bool keep = false;
    // When the close cannot be vetoed the question is skipped, since its answer could not be
    // honoured, and unsaved changes are dropped.
    RunReported("CThemeFrame close", [&] { keep = event.CanVeto() && !AskSaveChanges(); });
    if (keep) {
        event.Veto();
        return;
    }
    // This handler replaces the default one of wxWidgets, so it has to destroy the window itself.
    Destroy();
}

// Any notification from a design page counts as a change, whatever the event carries.
void CThemeFrame::OnPageNotified(CNotifyEvent&)
{
    SetModified();
}

// Flips the flag of each editor on its own; no common state is stored. A rebuild creates new
// editors, which start from their default again.
void CThemeFrame::OnToggleContentIds(wxCommandEvent&)
{
    for (CEditorPanelThemeItem* page : m_pages) {
        CEditor* editor = page->GetEditor();
        editor->showLabels = !editor->showLabels;
        editor->Refresh(false);
    }
}

void CThemeFrame::LoadThumbnail(const wxString& file)
{
    wxBitmap bitmap;
    try {
        // An unreadable picture can end in two ways: an exception, reported below, or an invalid
        // image, which leaves the bitmap empty and is caught by the size check.
        const wxImage picture = LoadPictureFile(file);
        if (picture.IsOk())
            bitmap = wxBitmap(picture);
    } catch (const tovu::CException& error) {
        // Refused before decoding: the theme keeps its thumbnail.
        ReportException(tovu::latin1Literal("CThemeFrame thumbnail"), error,
                        wxutil::ToWx(error.getDescription()));
        return;
    }
    // Validity is tested first because an invalid bitmap has no size to ask for. The size must
    // match exactly; pictures are not scaled.
    if (!bitmap.IsOk() || bitmap.GetWidth() != CThemeManager::kThumbnailWidth
        || bitmap.GetHeight() != CThemeManager::kThumbnailHeight) {
        ReportError(tovu::latin1Literal("CThemeFrame thumbnail"),
                    LocalText("slx.CThemeFrame.InvalidThumbSize",
                              "The size of the thumbnail is not valid."));
        return;
    }
    // The theme is changed before the view is updated, since the view reads the thumbnail back
    // from it.
    m_theme->SetThumbnail(bitmap);
    UpdateThumbnailView();
    SetModified();
}

void CThemeFrame::OnLoadThumbnail(wxCommandEvent&)
{
    RunReported("CThemeFrame load thumbnail", [&] {
        // GetImageExtWildcard returns text such as "(*.bmp;*.png)|*.bmp;*.png", depending on the
        // installed image handlers. Cutting out the part between the parentheses leaves
        // "*.bmp;*.png", which fills both places. The placeholder is spelled differently from the
        // one in themeWildcard; pattern and argument only have to agree with each other.
        const wxString wildcard = FormatPlaceholders(
            "%IMAGEFILES% (%FILEXTENSIONS%)|%FILEXTENSIONS%", "IMAGEFILES",
            LocalText("slx.CThemeFrame.ImageFiles", "Image files"), "FILEXTENSIONS",
            wxImage::GetImageExtWildcard().AfterFirst('(').BeforeFirst(')'));
        const wxString file = ChooseFile(LocalText("slx.CThemeFrame.OpenDialog", "Open thumbnail"),
                                         wildcard, wxFD_OPEN, CurrentProgramFolders().images);
        if (!file.empty())
            LoadThumbnail(file);
    });
}

// Marks the theme as modified even if it had no thumbnail before.
void CThemeFrame::OnClearThumbnail(wxCommandEvent&)
{
    m_theme->SetThumbnail(wxNullBitmap);
    SetModified();
    UpdateThumbnailView();
}

CEditorPanelThemeItem* CThemeFrame::GetActivePage() const
{
    // Selection 0 is the general page and wxNOT_FOUND is -1, so both give null. With three design
    // pages, selection 3 yields m_pages[2]. The upper bound matters during RebuildPages, when the
    // notebook can briefly hold a page that is not yet in the list.
    const int selection = m_notebook ? m_notebook->GetSelection() : wxNOT_FOUND;
    if (selection < 1 || static_cast<size_t>(selection) > m_pages.size())
        return nullptr;
    return m_pages[static_cast<size_t>(selection) - 1];
}

bool CThemeFrame::IsPageCommand(const wxEvent& event) const
{
    const wxObject* source = event.GetEventObject();
    // Update events also come from ordinary windows such as buttons; these must not be switched
    // along with the page commands.
    if (source != m_toolBar && !dynamic_cast<const wxMenu*>(source))
        return false;
    const int id = event.GetId();
    // The frame's own commands work on the general page too. A new frame command needs a case
    // here, or it would be disabled whenever no design page is shown.
    switch (id) {
    case kIdClose:
    case kIdOpenTheme:
    case kIdSaveTheme:
    case kIdSaveThemeAs:
    case kIdNewTheme:
    case kIdToggleContentIds:
        return false;
    default:
        // Automatic ids (the database submenu beyond its numbered entries) are negative.
        return id > 0 && (id < kIdDatabaseFirst || id > kIdDatabaseLast);
    }
}

// Gives the shown design page the first chance at every event, ahead of the frame's own event
// table. What the page does not take, and what is no update of a page command, continues to
// wxFrame.
bool CThemeFrame::ProcessEvent(wxEvent& event)
{
    if (m_notebook && !m_pages.empty()) {
        CEditorPanelThemeItem* page = GetActivePage();
        if (page && m_forwarder.Forward(page, event))
            return true;
        // The type test also makes the cast below valid, as events of this type are
        // wxUpdateUIEvent objects.
        if (event.GetEventType() == wxEVT_UPDATE_UI && IsPageCommand(event)) {
            // The design pages' menu entries and tools act only while a design page is shown;
            // entries the page gives no state of its own follow that.
            static_cast<wxUpdateUIEvent&>(event).Enable(page != nullptr);
            return true;
        }
    }
    return wxFrame::ProcessEvent(event);
}

} // namespace slx
