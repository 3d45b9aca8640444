// The main window's menu bar, tool bar and keyboard shortcuts, and the commands of its menus.
#include "app/wizard/CStandAloneWizard.h"

#include "app/wizard/CAboutDialog.h"
#include "app/wizard/CEditorFrame.h"
#include "app/wizard/CProblemReport.h"
#include "app/wizard/CSelectLanguageDialog.h"
#include "app/wizard/CThemeFrame.h"
#include "app/wizard/CTmlInetManager.h"
#include "app/wizard/MenuToolTip.h"
#include "app/wizard/flow/CWizardPage.h"
#include "app/wizard/flow/CommandIds.h"

#include "app/core/CSkinManager.h"
#include "app/core/IProgramServices.h"
#include "app/core/ErrorReporting.h"
#include "app/core/LocalText.h"
#include "app/core/ControlUtilities.h"

#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/toolbar.h>

#include <algorithm>
#include <iterator>

namespace slx {

namespace {

/// The tool bar's least height in pixels.
constexpr int kToolBarMinHeight = 26;

const wxBitmap* skinBitmap(const char* name)
{
    return CSkinManager::GetInstance()->GetBitmap(name);
}

/// The link each web-link command opens, from kCommandLinkFirst on.
constexpr int kLinkKinds[] = {
    CTmlInetManager::kFriend,     CTmlInetManager::kMyTormelin, CTmlInetManager::kAdvertising,
    CTmlInetManager::kNewsletter, CTmlInetManager::kHomepage,   CTmlInetManager::kProducts,
    CTmlInetManager::kSupport,
};
// RunMenuCommand indexes the table with the id minus kCommandLinkFirst. The seven entries must
// therefore cover the ids from kCommandLinkFirst to kCommandLinkFirst + 6, the support link; a
// link added on one side alone stops the build here.
static_assert(kCommandLinkFirst + int(std::size(kLinkKinds)) - 1 == kCommandLinkSupport);

wxString supportText()
{
    return LocalText("slx.CFrameWizard.TormelinSupport", "Tormelin Support");
}

// Hands the "Save project as" item back through saveAs, so that UpdateControls can enable and
// disable it. The item belongs to the menu and is gone when its menu bar is deleted.
wxMenu* makeFileMenu(wxMenuItem*& saveAs)
{
    auto* menu = new wxMenu;
    AppendMenuItem(*menu, kCommandNewProject,
                   LocalText("slx.CFrameWizard.NewProject", "New project"),
                   skinBitmap("16x16_New.png"), "Ctrl+N");
    AppendMenuItem(*menu, kCommandOpen, LocalText("slx.CFrameWizard.OpenProject", "Open project"),
                   skinBitmap("16x16_Open.png"), "Ctrl+O");
    AppendMenuItem(*menu, kCommandSave, LocalText("slx.CFrameWizard.SaveProject", "Save project"),
                   skinBitmap("16x16_Save.png"), "Ctrl+S");
    saveAs = AppendMenuItem(*menu, kCommandSaveAs,
                            LocalText("slx.CFrameWizard.SaveProjectAs", "Save project as"),
                            skinBitmap("16x16_Save As.png"));
    menu->AppendSeparator();
    // The theme editor's command, which the user reaches here.
    AppendMenuItem(*menu, kCommandThemeEditor,
                   LocalText("slx.CFrameWizard.ThemeEditor", "Theme Editor"));
    menu->AppendSeparator();
    AppendMenuItem(*menu, kCommandExit, LocalText("slx.CFrameWizard.ExitProgram", "Exit"),
                   skinBitmap("16x16_Exit.png"), "Alt+F4");
    return menu;
}

wxMenu* makeSettingsMenu()
{
    auto* menu = new wxMenu;
    AppendMenuItem(*menu, kCommandInfoCheckSettings,
                   LocalText("slx.CFrameWizard.InfoCheckSettings", "Automatic Information"));
    AppendMenuItem(*menu, kCommandLanguage,
                   LocalText("slx.CFrameWizard.SelectLanguage", "Language"));
    return menu;
}

wxMenu* makeInternetMenu()
{
    auto* menu = new wxMenu;
    AppendMenuItem(*menu, kCommandLinkFirst,
                   LocalText("slx.CFrameWizard.TellAFriend", "Recommend Program to a Friend"));
    menu->AppendSeparator();
    const struct
    {
        const char* key;
        const char* text;
    } links[] = {
        {"slx.CFrameWizard.MyTormelin", "My Tormelin"},
        {"slx.CFrameWizard.TormelinOffers", "Tormelin Offers"},
        {"slx.CFrameWizard.TormelinNewsletter", "Tormelin Newsletter"},
        {"slx.CFrameWizard.TormelinHomepage", "Tormelin Homepage"},
        {"slx.CFrameWizard.TormelinProducts", "Tormelin Products"},
    };
    // Ids are given out by position: the five entries take kCommandLinkFirst + 1 to + 5, and the
    // support link after them has + 6. Their order must match kLinkKinds, or an entry opens
    // another entry's link.
    int id = kCommandLinkFirst + 1;
    for (const auto& link : links)
        AppendMenuItem(*menu, id++, LocalText(link.key, link.text));
    AppendMenuItem(*menu, kCommandLinkSupport, supportText());
    menu->AppendSeparator();
    AppendMenuItem(*menu, kCommandOnlineUpdate,
                   LocalText("slx.CFrameWizard.OnlineUpdates", "Online Update"));
    return menu;
}

wxMenu* makeHelpMenu()
{
    auto* menu = new wxMenu;
    AppendMenuItem(*menu, kCommandHelp, LocalText("slx.CFrameWizard.HelpMenu", "Contents"));
    menu->AppendSeparator();
    AppendMenuItem(
        *menu, kCommandProblemReport,
        LocalText("slx.CFrameWizard.SendErrorReport", "Send a Problem Report to Tormelin"));
    AppendMenuItem(*menu, kCommandLinkSupport, supportText());
    menu->AppendSeparator();
    AppendMenuItem(*menu, kCommandAbout, LocalText("slx.CFrameWizard.About", "About…"),
                   skinBitmap("16x16_About.png"));
    return menu;
}

/// Without the maker's site the web-link commands lead nowhere, and neither does the online
/// update, whose update page lies on that site: they are disabled, and their tool tip says
/// why and which setting to fill.
void disableLinksWithoutSite(wxMenuBar& bar, const CTmlInetManager* manager)
{
    // No manager at all counts as no site.
    if (manager && manager->HasSite())
        return;
    const wxString hint = CTmlInetManager::GetNoSiteHint();
    const auto disable = [&](int id) {
        // The support link stands in two menus.
        for (size_t menu = 0; menu < bar.GetMenuCount(); ++menu) {
            // The search is made in each menu separately because a search of the whole bar would
            // stop at the first match and leave the second support entry enabled.
            if (wxMenuItem* item = bar.GetMenu(menu)->FindChildItem(id)) {
                item->Enable(false);
                SetMenuItemToolTip(*item, hint);
            }
        }
    };
    for (int id = kCommandLinkFirst; id <= kCommandLinkSupport; ++id)
        disable(id);
    disable(kCommandOnlineUpdate);
}

/// Counts a running menu or tool command for as long as it runs.
class CCommandScope
{
public:
    // The count goes up here and down in the destructor, so it is right again even when a command
    // leaves by an exception.
    explicit CCommandScope(int& depth) : m_depth(depth) { ++m_depth; }
    ~CCommandScope() { --m_depth; }
    // A copy would lower the count a second time when destroyed.
    CCommandScope(const CCommandScope&) = delete;
    CCommandScope& operator=(const CCommandScope&) = delete;

private:
    int& m_depth;
};

} // namespace

void CStandAloneWizard::CreateToolBarWindow(wxWindow* frame)
{
    m_toolBar = new wxToolBar(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                              wxTB_HORIZONTAL | wxTB_FLAT | wxTB_NODIVIDER, "toolBar");
    m_toolBar->SetToolBitmapSize(wxSize(16, 16));
    m_toolBar->SetBackgroundColour(wxColour(226, 222, 205));
    // The width of -1 is left to the sizer; the least height keeps the row open while the bar is
    // still empty.
    m_toolBar->SetMinSize(wxSize(-1, kToolBarMinHeight));
}

// The handlers are bound once, on the frame and by id, so the menu and tool bars can be thrown
// away and rebuilt without binding again. A new command needs its id here and a case in
// RunMenuCommand.
void CStandAloneWizard::BindMenuCommands()
{
    m_menuHub = CMenuEventHub::Create(m_frame.get());
    const int ids[] = {kCommandNewProject,   kCommandOpen,          kCommandSave,
                       kCommandSaveAs,       kCommandExit,          kCommandHelp,
                       kCommandAbout,        kCommandLanguage,      kCommandInfoCheckSettings,
                       kCommandOnlineUpdate, kCommandProblemReport, kCommandThemeEditor};
    for (const int id : ids)
        m_menuHub->AddHandler(id, &CStandAloneWizard::OnMenuCommand, this);
    for (int id = kCommandLinkFirst; id <= kCommandLinkSupport; ++id)
        m_menuHub->AddHandler(id, &CStandAloneWizard::OnMenuCommand, this);
}

// Builds a complete new bar for the current page, with the page's own menus between File and
// Settings, then swaps it for the old one.
void CStandAloneWizard::CreateMenuBar()
{
    if (!m_frame || DeferBarsWhileCommandRuns())
        return;
    auto* bar = new wxMenuBar;
    // m_saveAsItem moves to the new bar's item here, before the old bar and its item are deleted.
    bar->Append(makeFileMenu(m_saveAsItem), LocalText("slx.CFrameWizard.File", "&File"));
    if (const tovu::P<CWizardPageInfo> info = GetPageInfo(GetCurrentPageIndex()))
        info->page->CreateMenus(bar);
    bar->Append(makeSettingsMenu(), LocalText("slx.CFrameWizard.Settings", "&Settings"));
    bar->Append(makeInternetMenu(), LocalText("slx.CFrameWizard.Internet", "&Internet"));
    bar->Append(makeHelpMenu(), LocalText("slx.CFrameWizard.Help", "&?"));
    // SetMenuBar detaches the old bar without deleting it, so the pointer is fetched first and
    // deleted afterwards. The first time it is null and the delete does nothing.
    wxMenuBar* old = m_frame->GetMenuBar();
    m_frame->SetMenuBar(bar);
    disableLinksWithoutSite(*bar, GetInetManager().get());
    delete old;
    // The new items start out enabled; this brings "Save project as" and the page's controls in
    // line with the project.
    UpdateControls();
}

// Empties the bar and fills it with the three project tools and then the current page's items. The
// bar's window stays the same throughout; its contents and least height change.
void CStandAloneWizard::CreateToolBar()
{
    if (!m_toolBar || !m_frame || DeferBarsWhileCommandRuns())
        return;
    // This also deletes the controls the previous page put in the bar.
    m_toolBar->ClearTools();
    // Hidden until it is built: a page may let events run while it adds its controls, and
    // GTK would place them in the bar's old height.
    m_toolBar->Hide();
    const struct
    {
        int id;
        const char* key;
        const char* text;
        const char* bitmap;
        const char* accelerator;
    } tools[] = {
        {kCommandNewProject, "slx.CWindowWizard.NewProject", "New project", "16x16_New.png",
         "Ctrl+N"},
        {kCommandOpen, "slx.CWindowWizard.OpenProject", "Open project", "16x16_Open.png", "Ctrl+O"},
        {kCommandSave, "slx.CWindowWizard.SaveProject", "Save project", "16x16_Save.png", "Ctrl+S"},
    };
    // The tools carry the same ids as the File menu's entries, so both run through OnMenuCommand.
    for (const auto& tool : tools)
        AddTool(*m_toolBar, tool.id, LocalText(tool.key, tool.text),
                CSkinManager::GetInstance()->GetPicture(tool.bitmap), tool.accelerator);
    m_toolBar->AddSeparator();
    if (const tovu::P<CWizardPageInfo> info = GetPageInfo(GetCurrentPageIndex()))
        info->page->CreateToolBarItems(m_toolBar);
    if (!m_toolBar->IsShown())
        m_toolBar->Show();
    // Tools added since the last call take effect with Realize, so it comes after the page's items
    // and before the height is measured.
    m_toolBar->Realize();
    // A page's controls may change the bar's height: GTK's fields need more than the bar's 26
    // pixels and are squeezed out of shape in less, so a bar that holds controls takes its
    // natural height.
    m_toolBar->InvalidateBestSize();
    bool controls = false;
    for (size_t tool = 0; tool < m_toolBar->GetToolsCount(); ++tool)
        controls = controls || m_toolBar->GetToolByPos(static_cast<int>(tool))->IsControl();
    // Without controls the height is 26. With controls a natural height of 34 gives 34, and one of
    // 22 still gives 26.
    m_toolBar->SetMinSize(wxSize(-1,
                                 controls ? std::max(kToolBarMinHeight, m_toolBar->GetBestSize().y)
                                          : kToolBarMinHeight));
    // Gives the tool bar's row its new height and the page area the rest.
    m_frame->Layout();
}

void CStandAloneWizard::AddAccelerators(std::vector<wxAcceleratorEntry>& entries)
{
    // The key press reaches the frame as the Contents command, so F1 takes the same path as the
    // Help menu.
    entries.emplace_back(wxACCEL_NORMAL, WXK_F1, kCommandHelp);
}

void CStandAloneWizard::UpdateAccelerators()
{
    if (!m_frame || DeferBarsWhileCommandRuns())
        return;
    // The table is built anew from the controller's entries and then the page's, and replaces the
    // old one as a whole, so shortcuts of the page just left do not linger. The table copies the
    // entries, so the local vector may go.
    std::vector<wxAcceleratorEntry> entries;
    AddAccelerators(entries);
    if (const tovu::P<CWizardPageInfo> info = GetPageInfo(GetCurrentPageIndex()))
        info->page->AddAccelerators(entries);
    m_frame->SetAcceleratorTable(wxAcceleratorTable(int(entries.size()), entries.data()));
}

// The three rebuild methods ask this last, after their test for the frame, so a request without a
// frame leaves nothing pending. All of them set the same flag, and several requests during one
// command lead to one rebuild.
bool CStandAloneWizard::DeferBarsWhileCommandRuns()
{
    if (m_commandDepth == 0)
        return false;
    m_barsPending = true;
    return true;
}

void CStandAloneWizard::RebuildPendingBars()
{
    // A command started before this call came: its end asks again.
    if (!m_barsPending || m_commandDepth > 0)
        return;
    // Cleared before the work: if events run during the rebuild and a command asks for another
    // one, that request is kept.
    m_barsPending = false;
    CreateMenuBar();
    CreateToolBar();
    UpdateAccelerators();
}

// Menu entries, tools and F1 all arrive here, so the depth count covers every command bound in
// BindMenuCommands.
void CStandAloneWizard::OnMenuCommand(wxCommandEvent& event)
{
    {
        // The inner block ends before the depth is tested below. If command A shows a dialog
        // during which command B runs, the depth is 2; B's end brings it to 1 and queues nothing,
        // and A's end brings it to 0 and queues the rebuild.
        const CCommandScope scope(m_commandDepth);
        RunReported("menu command", [&] { RunMenuCommand(event.GetId()); });
    }
    // Out of the menu's or tool's own event first: the bars holding it are deleted. Queued
    // on this handler, so deleting the controller drops the call; it is asked for once here,
    // never from its own run, so a modal window's loop that runs it cannot keep it going.
    if (m_commandDepth == 0 && m_barsPending)
        CallAfter(&CStandAloneWizard::RebuildPendingBars);
}

void CStandAloneWizard::RunMenuCommand(int id)
{
    // The link ids form one unbroken range, so the difference is the table index: the support link
    // gives 6, the last entry.
    if (id >= kCommandLinkFirst && id <= kCommandLinkSupport) {
        // Without a manager the command does nothing.
        if (const tovu::P<CTmlInetManager> manager = GetInetManager())
            CTmlInetManager::OpenLink(manager->GetLink(kLinkKinds[id - kCommandLinkFirst]).get());
        return;
    }
    switch (id) {
    case kCommandNewProject:
        NewProject();
        break;
    case kCommandOpen:
        OpenProject();
        break;
    case kCommandSave:
        // A project without a file name has nowhere to be written yet, so Save asks for a name
        // first.
        if (GetProject()->GetFileName().empty())
            SaveProjectAs();
        else
            SaveProject();
        break;
    case kCommandSaveAs:
        SaveProjectAs();
        break;
    case kCommandExit:
        Quit();
        break;
    case kCommandHelp:
        ShowHelp();
        break;
    case kCommandAbout:
        ShowAboutDialog(m_frame.get());
        break;
    case kCommandLanguage:
        ShowSelectLanguageDialog(GetTopLevelParent(m_frame.get()), GetInetManager());
        break;
    case kCommandInfoCheckSettings:
        if (const tovu::P<CTmlInetManager> manager = GetInetManager())
            manager->ConfigureInfoCheck();
        break;
    // A false result from the check closes the main window. m_frame is tested after the check
    // because the weak reference is null if the frame went away meanwhile, and Close(false) lets
    // the frame's close handler refuse.
    case kCommandOnlineUpdate:
        // The update check of the application's online update; it may ask to close.
        if (const tovu::P<CTmlInetManager> manager = GetInetManager())
            if (!manager->CheckForUpdates(3, 0) && m_frame)
                m_frame->Close(false);
        break;
    case kCommandProblemReport:
        SendProblemReport();
        break;
    case kCommandThemeEditor:
        (new CThemeFrame())->Show();
        break;
    default:
        break;
    }
}

tovu::P<CTmlInetManager> CStandAloneWizard::GetInetManager() const
{
    IProgramServices* services = CurrentProgramServices();
    const tovu::P<IInetManager> manager = services ? services->GetInetManager() : nullptr;
    // The cast gives null when there are no program services, no manager or a manager of another
    // class, so callers have to test the result.
    return tovu::P<CTmlInetManager>(dynamic_cast<CTmlInetManager*>(manager.get()));
}

void CStandAloneWizard::SendProblemReport()
{
    ShowProblemReport();
}

} // namespace slx
