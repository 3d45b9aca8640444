/*
 * Builds the main window of the removal tool and keeps its rows in step with the library's list of
 * registered programs. Uninstalling, modifying, removing and measuring end the same way:
 * refreshLater starts a timer, refreshList has the library reload, fillList rebuilds the rows, and
 * showSelection updates the details panel. The rows hold bare pointers to entries while m_entries
 * holds the references, so rows must go before entries. The small images of the rows and the large
 * ones of the details must grow and shrink together, because one image number serves both lists.
 */
#include "tools/purgalo/CPurgaloForm.h"

#include "tools/purgalo/CTextLabel.h"
#include "tools/purgalo/CTextLinkLabel.h"
#include "tools/purgalo/CUninstallMoreInfoForm.h"
#include "tools/purgalo/PurgaloSettings.h"
#include "tools/common/CApplication.h"
#include "tools/common/CButton.h"
#include "tools/common/CImage.h"
#include "tools/common/CListView.h"
#include "tools/common/CPanel.h"
#include "tools/common/CSharedGlobals.h"
#include "tools/common/ProductSites.h"
#include "tools/common/CStatusBar.h"
#include "tools/common/MainFunctions.h"
#include "tools/common/ModulePaths.h"
#include "tools/common/PluginInterfaces.h"
#include "tools/common/SafeShellOpen.h"
#include "tools/common/TextConvert.h"

#include <shellapi.h>

#include <cmath>
#include <string>
#include <utility>

namespace purgalo {

using purgalink::IUninstallItem;

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kGrey = RGB(128, 128, 128);
/// HH_DISPLAY_TOC of the HTML Help viewer.
constexpr UINT kHelpDisplayTopic = 0x0000;
/// The product's own entry can be neither uninstalled, modified nor removed from here.
constexpr std::wstring_view kOwnProductName = L"quenthalix";

qv::FormDesign mainDesign()
{
    qv::FormDesign design;
    design.name = L"frmPurgalo";
    design.caption = L"Purgalo";
    design.clientWidth = 692;
    design.clientHeight = 446;
    design.minWidth = 600;
    design.minHeight = 480;
    return design;
}

/// The entry a list item holds (its reference is kept by the form).
IUninstallItem* entryOf(const qv::ListItem& item)
{
    return static_cast<IUninstallItem*>(item.data);
}

// The pointer is not tested, so the shared globals must have been started before the form uses its
// settings.
qv::IOptions& options()
{
    return *qv::CSharedGlobals::options();
}

/// Hides the progress window when the work ends, also by an exception.
class CProgressShown
{
public:
    // Keeps only a reference, so the progress object must outlive this guard.
    CProgressShown(qv::ISimpleProgress& progress, int max) : m_progress(progress)
    {
        m_progress.Show(qv::localized(L"uPurgalo004").c_str(), max, 0, 1);
    }
    ~CProgressShown() { m_progress.Hide(); }
    // A copy would hide the window a second time, when the first of the two ends.
    CProgressShown(const CProgressShown&) = delete;
    CProgressShown& operator=(const CProgressShown&) = delete;

private:
    qv::ISimpleProgress& m_progress;
};

} // namespace

// The stock application icon is shared by the system and must not be destroyed; the destructor
// therefore frees only m_shownIcon, which is a copy of the form's own.
CPurgaloForm::CPurgaloForm()
    : CBaseLocalizedForm(mainDesign()),
      m_smallImages(16, 16),
      m_largeImages(32, 32),
      m_defaultIcon(LoadIconW(nullptr, IDI_APPLICATION))
{}

CPurgaloForm::~CPurgaloForm()
{
    // The window's end still needs the members.
    destroy();
    // The window's onDestroy handler has normally released the entries already; a second call
    // finds nothing left to do.
    releaseEntries();
    if (m_shownIcon != nullptr)
        DestroyIcon(m_shownIcon);
}

// Turns a category into the section's place on the screen: dangerous programs are category 1 but
// stand in section 3. Unknown values fall into the last section with the other programs. The
// section titles, their pictures and kSectionSettings are indexed by the same number, so a change
// of order has to be made in all of them.
int CPurgaloForm::sectionOf(uint8_t category) noexcept
{
    switch (category) {
    case purgalink::kCategoryMicrosoft:
        return 0;
    case purgalink::kCategoryLarge:
        return 1;
    case purgalink::kCategoryRarelyUsed:
        return 2;
    case purgalink::kCategoryDangerous:
        return 3;
    default:
        return 4;
    }
}

// Creates the controls, then the actions, then the menus and buttons that look the actions up by
// name, and last the event handlers. The library's list is not touched here; afterCreate fetches
// it and the first filling waits for onShow.
void CPurgaloForm::createControls()
{
    auto& header = add<qv::CPanel>(L"pnlHeader", qv::Bounds{0, 0, 692, 58});
    header.setColors(CLR_INVALID, kWhite);
    header.setAnchors(qv::kAnchorLeft | qv::kAnchorTop | qv::kAnchorRight);
    auto& title = add<qv::CLabel>(L"lblTitle", L"Purgalo", qv::Bounds{14, 8, 400, 24},
                                  qv::Alignment::Left, false);
    title.setColors(CLR_INVALID, kWhite);
    title.setFont({{}, 14, true});
    auto& subtitle =
        add<qv::CLabel>(L"lblSubtitle", L"Free disk space by removing programs you no longer need",
                        qv::Bounds{14, 34, 560, 18}, qv::Alignment::Left, false);
    subtitle.setColors(kGrey, kWhite);
    m_headerImage = &add<qv::CImage>(L"Image1", qv::Bounds{644, 13, 32, 32});
    m_headerImage->setColors(CLR_INVALID, kWhite);
    m_headerImage->setAnchors(qv::kAnchorTop | qv::kAnchorRight);
    add<qv::CPanel>(L"pnlHeaderLine", qv::Bounds{0, 58, 692, 2}, qv::PanelKind::Line)
        .setAnchors(qv::kAnchorLeft | qv::kAnchorTop | qv::kAnchorRight);

    m_programs = &add<qv::CListView>(L"Qvprograms", qv::Bounds{8, 68, 560, 268}, false, true);
    m_programs->setAnchors(qv::kAnchorAll);
    // The column order is fixed in two other places: fillList supplies the sub-items for columns 1
    // to 3 in this order, and compareItems knows size as column 2 and the install date as column
    // 3.
    m_programs->setColumns(
        {{L"Name", 280}, {L"Version", 84}, {L"Size", 84, true}, {L"Installed", 84}});
    const wchar_t* sections[kSectionCount] = {L"Microsoft programs", L"Large programs",
                                              L"Rarely used programs", L"Dangerous programs",
                                              L"Other programs"};
    // The sections' pictures: the system, an installer package, a question, a warning, a program.
    const int images[kSectionCount] = {
        m_sectionImages.addSystemIcon(IDI_WINLOGO),
        m_sectionImages.addShellIcon(L"setup.msi", FILE_ATTRIBUTE_NORMAL),
        m_sectionImages.addSystemIcon(IDI_QUESTION), m_sectionImages.addSystemIcon(IDI_WARNING),
        m_sectionImages.addSystemIcon(IDI_APPLICATION)};
    m_programs->setGroupImages(m_sectionImages.handle());
    for (int section = 0; section < kSectionCount; ++section)
        m_programs->addGroup(groupOf(section), sections[section], images[section]);
    // The fixed images at the front of both lists: a program, and the sign of an empty section.
    m_smallImages.addIcon(m_defaultIcon);
    // Each picture goes into both lists at the same index: a row draws it from the small list, and
    // showSelection takes the large one by the row's number.
    m_largeImages.addIcon(m_defaultIcon);
    // LR_SHARED leaves the icon with the system, so it is not destroyed here.
    m_smallImages.addIcon(
        static_cast<HICON>(LoadImageW(nullptr, IDI_INFORMATION, IMAGE_ICON, 16, 16, LR_SHARED)));
    m_largeImages.addIcon(
        static_cast<HICON>(LoadImageW(nullptr, IDI_INFORMATION, IMAGE_ICON, 32, 32, LR_SHARED)));
    m_programs->setSmallImages(m_smallImages.handle());

    auto& details = add<qv::CPanel>(L"pnlDetails", qv::Bounds{8, 344, 676, 76});
    details.setColors(CLR_INVALID, kWhite);
    details.setAnchors(qv::kAnchorLeft | qv::kAnchorRight | qv::kAnchorBottom);
    m_fullImage = &add<qv::CImage>(L"imFull", qv::Bounds{18, 360, 32, 32});
    m_fullImage->setColors(CLR_INVALID, kWhite);
    m_fullImage->setAnchors(qv::kAnchorLeft | qv::kAnchorBottom);
    m_fullImage->setCursor(LoadCursorW(nullptr, IDC_HAND));
    m_displayName = &add<CTextLabel>(L"lblDisplayName", L"No information",
                                     qv::Bounds{60, 354, 612, 18}, qv::Alignment::Left, false);
    m_displayName->setColors(CLR_INVALID, kWhite);
    m_displayName->setFont({{}, 0, true});
    m_displayName->setAnchors(qv::kAnchorLeft | qv::kAnchorRight | qv::kAnchorBottom);
    m_uninstallString =
        &add<CTextLinkLabel>(L"lblUninstallString", L"", qv::Bounds{60, 376, 612, 36});
    m_uninstallString->setColors(CLR_INVALID, kWhite);
    m_uninstallString->setAnchors(qv::kAnchorLeft | qv::kAnchorRight | qv::kAnchorBottom);

    m_statusBar = &add<qv::CStatusBar>(L"StatusBar1", std::vector<int>{250, 2});

    // The actions must exist before the menus and buttons, which find them with actionByName.
    createActions();
    qv::disablePlaceholderSiteActions(*this);
    createMenus();

    // Makes one button of the right-hand column; name, action and height differ, while the caption
    // is taken from the action so that the text is written in one place.
    const auto button = [this](const wchar_t* name, const wchar_t* action, int y) -> qv::CButton& {
        auto& created = add<qv::CButton>(name, L"", qv::Bounds{576, y, 108, 26});
        created.setAction(actionByName(action));
        created.setText(actionByName(action)->caption());
        created.setAnchors(qv::kAnchorTop | qv::kAnchorRight);
        return created;
    };
    button(L"btnUpdate", L"actUninstall", 68).setFont({{}, 0, true});
    button(L"Button2", L"actModify", 100);
    button(L"btnRemove", L"actRemove", 132);
    button(L"Button1", L"actMoreInfo", 172);
    button(L"Button3", L"actCalculate", 204);
    setDefaultButton(&button(L"btnRefresh", L"actRefresh", 310));

    // The arguments are not needed: showSelection asks the list for its present selection itself.
    m_programs->onSelectItem = [this](int, bool) { showSelection(); };
    // A negative index means that no row was hit. The action states are brought up to date with
    // the selection before the action is run, because the double click may just have changed it.
    m_programs->onDoubleClick = [this](int index) {
        if (index < 0)
            return;
        updateActions();
        actionByName(L"actUninstall")->execute();
    };
    m_programs->onHeaderClick = [this](int column) { sortByColumn(column); };
    // Stored as soon as it changes, so that every refill shows the sections as the user left them.
    m_programs->onGroupToggle = [](int group, bool collapsed) {
        // Undoes groupOf: the distance from the first group's number is the section's index, which
        // requires groupOf to give consecutive numbers.
        options().SetBool(kSectionSettings[group - groupOf(0)], collapsed);
        options().Save();
    };
    m_programs->onClientWidthChange = [this] { resizeColumns(); };
    m_programs->onContextMenu = [this](POINT point) {
        const auto item = [this](const wchar_t* name, bool isDefault = false) {
            return qv::MenuItem::of(*actionByName(name), isDefault);
        };
        popupMenu({item(L"actUninstall", true), item(L"actModify"), item(L"actRemove"),
                   qv::MenuItem::separator(), item(L"actMoreInfo"), item(L"actgetMoreInfo"),
                   item(L"actOpenInstallFolder"), item(L"actOpenSourceFolder"),
                   qv::MenuItem::separator(), item(L"actOpenDevelopSite"), item(L"actOpenReadme"),
                   qv::MenuItem::separator(), item(L"actCalculate"), item(L"actRefresh")},
                  point);
    };
    m_fullImage->onClick = [this] {
        updateActions();
        actionByName(L"actMoreInfo")->execute();
    };
    // The clicked text is ignored; the entry opens its own address and refuses one that is no http
    // or https link.
    m_uninstallString->onLinkClick = [this](const std::wstring&) {
        withSelectedEntry([](IUninstallItem& entry) { entry.OpenUrlInfoAbout(); });
    };

    onUpdateActions = [this] { updateActionStates(); };
    onHelp = [this] {
        updateActions();
        actionByName(L"actHelpContents")->execute();
    };
    onResize = [this] { resizeColumns(); };
    // The filling is only requested here, so the window can appear before the registry is read.
    onShow = [this] {
        resizeColumns();
        refreshLater();
    };
    onClose = [this] { storeSectionStates(); };
    // The rows and entries go before the library's list that handed them out, and all of it while
    // the window is being destroyed rather than later with the members.
    onDestroy = [this] {
        releaseEntries();
        m_uninstalls.reset();
        m_progress.reset();
    };
}

// Registers each action with its shortcut and handler. Handlers that change an entry do not touch
// the rows themselves; they call refreshLater, so the list is rebuilt after the handler has
// returned.
void CPurgaloForm::createActions()
{
    const auto action = [this](const wchar_t* name, const wchar_t* caption, qv::Shortcut shortcut,
                               std::function<void()> handler) {
        addAction(name, caption, shortcut).onExecute = std::move(handler);
    };
    const BYTE ctrlAlt = FCONTROL | FALT;
    action(L"actUninstall", L"&Uninstall", {VK_RETURN, 0}, [this] {
        withSelectedEntry([this](IUninstallItem& entry) {
            // Uninstall waits until the started program ends, so the window is disabled for that
            // time. Its result is not looked at: the reload shows whether the entry is still
            // registered.
            whileDisabled([&entry] { entry.Uninstall(); });
            refreshLater();
        });
    });
    action(L"actModify", L"&Modify", {'M', FCONTROL}, [this] {
        withSelectedEntry([this](IUninstallItem& entry) {
            whileDisabled([&entry] { entry.Modify(); });
            refreshLater();
        });
    });
    action(L"actRemove", L"&Remove", {VK_DELETE, 0}, [this] {
        withSelectedEntry([this](IUninstallItem& entry) {
            // Unlike Uninstall, this deletes only the registry key and leaves the program on the
            // disk. "No" is the default button, and any answer but "Yes" ends the action.
            if (qv::showAppMessage(qv::localized(L"uPurgalo003"),
                                   MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2)
                != IDYES)
                return;
            entry.Remove();
            refreshLater();
        });
    });
    action(L"actRefresh", L"Re&fresh", {'F', ctrlAlt}, [this] { refreshLater(); });
    action(L"actMoreInfo", L"&More Info", {'M', ctrlAlt}, [this] {
        // The index is read once before the entry is fetched; the row's image number goes along
        // because the entry itself knows no image.
        const int selected = m_programs->selectedItem();
        withSelectedEntry(
            [&](IUninstallItem& entry) { showMoreInfo(&entry, m_programs->item(selected).image); });
    });
    action(L"actOpenWindowsTool", L"Add/Remove Program &Utility", {'U', FCONTROL},
           [this] { m_uninstalls->OpenAddRemovePrograms(); });
    action(L"actOpenInstallFolder", L"&Open Installed Folder", {'O', FCONTROL}, [this] {
        withSelectedEntry([](IUninstallItem& entry) { entry.OpenInstallLocation(); });
    });
    action(L"actOpenSourceFolder", L"Open &Source Folder", {'S', FCONTROL},
           [this] { withSelectedEntry([](IUninstallItem& entry) { entry.OpenInstallSource(); }); });
    action(L"actOpenReadme", L"Open Readme Fi&le", {'L', FCONTROL},
           [this] { withSelectedEntry([](IUninstallItem& entry) { entry.OpenReadme(); }); });
    action(L"actOpenDevelopSite", L"&Visit Developer Site", {'W', FCONTROL},
           [this] { withSelectedEntry([](IUninstallItem& entry) { entry.OpenUrlInfoAbout(); }); });
    action(L"actgetMoreInfo", L"Search from &Internet", {'I', FCONTROL}, [this] {
        withSelectedEntry([](IUninstallItem& entry) {
            qv::openWebLink(qv::webSearchAddress(entry.GetDisplayName().view()));
        });
    });
    action(L"actCalculate", L"Calculate", {'C', ctrlAlt}, [this] { calculateSizes(); });
    action(L"actExit", L"E&xit", {'X', FCONTROL}, [this] { close(); });
    action(L"actHideUpdates", L"Hide Installed Updates", {'H', ctrlAlt}, [this] {
        // Only the setting is turned over here: fillList reads it when it picks the rows, and
        // updateActionStates shows it as the check mark.
        options().SetBool(kHideUpdatesSetting, !options().GetBool(kHideUpdatesSetting));
        refreshLater();
    });
    action(L"actVisitMarketPlace", L"Get new programs online", {'S', ctrlAlt},
           [this] { m_uninstalls->OpenMarketPlace(); });
    action(L"actUpdateWinFeatures", L"Install New Windows Features", {'U', ctrlAlt},
           [this] { m_uninstalls->OpenWindowsFeatures(); });
    action(L"actHelpContents", L"&Help Contents", {}, [this] { showHelpContents(); });
    action(L"actCompanyWebSite", L"Company Web Site", {}, [] {
        qv::CSharedGlobals::helper()->OpenURL(
            qv::CSharedGlobals::globals()->GetCompanyWebSite().c_str());
    });
    action(L"actprogramWebSite", L"Program Web Site", {}, [] {
        qv::CSharedGlobals::helper()->OpenURL(
            qv::CSharedGlobals::globals()->GetProgramWebSite().c_str());
    });
    action(L"actContactSupport", L"Contact Support", {}, [] {
        qv::CSharedGlobals::helper()->OpenURL(
            qv::CSharedGlobals::globals()->GetContactSupportURL().c_str());
    });
    action(L"actLiveUpdate", L"Live Update", {},
           [] { qv::CSharedGlobals::helper()->RunLiveUpdate(); });
    action(L"actAbout", L"About", {}, [] { qv::getAbout()->Show(); });
}

// Every item is bound to an action by name, so a new menu item needs its action in createActions
// first. An action may stand in this menu and in the list's context menu at once.
void CPurgaloForm::createMenus()
{
    const auto item = [this](const wchar_t* name, bool isDefault = false) {
        return qv::MenuItem::of(*actionByName(name), isDefault);
    };
    const qv::MenuItem separator = qv::MenuItem::separator();
    setMenu({
        qv::MenuItem::sub(L"mnuFile", L"&File", {item(L"actExit")}),
        qv::MenuItem::sub(L"mnuView", L"&View", {item(L"actHideUpdates")}),
        qv::MenuItem::sub(L"mnuUninstalls", L"&Uninstalls",
                          {item(L"actUninstall", true), item(L"actModify"), item(L"actRemove"),
                           separator, item(L"actMoreInfo"), item(L"actOpenDevelopSite"),
                           item(L"actOpenReadme"), separator, item(L"actOpenInstallFolder"),
                           item(L"actOpenSourceFolder"), separator, item(L"actRefresh")}),
        qv::MenuItem::sub(L"mnuTools", L"&Tools",
                          {item(L"actgetMoreInfo"), item(L"actCalculate"), separator,
                           item(L"actOpenWindowsTool"), item(L"actUpdateWinFeatures"),
                           item(L"actVisitMarketPlace")}),
        qv::MenuItem::sub(L"mnuHelp", L"&Help",
                          {item(L"actHelpContents"), separator, item(L"actCompanyWebSite"),
                           item(L"actprogramWebSite"), item(L"actContactSupport"),
                           item(L"actLiveUpdate"), separator, item(L"actAbout")}),
    });
}

// Runs once the controls exist. When the progress window or the library's list cannot be obtained,
// the error is shown and the process ends with code 1, so the handlers can use m_progress and
// m_uninstalls without testing them while the window lives.
void CPurgaloForm::afterCreate()
{
    CBaseLocalizedForm::afterCreate();
    m_headerImage->setIcon(m_defaultIcon);
    m_fullImage->setIcon(m_defaultIcon);
    m_uninstallString->setVisible(false);
    try {
        m_progress = qv::getSimpleProgress();
        m_uninstalls = purgalink::getUninstalls(); // loads the program-list library
    } catch (...) {
        qv::CApplication::showException(nullptr);
        qv::CApplication::terminate(1);
    }
}

// Runs `work` with the window disabled, so that no second action can be started from it meanwhile.
// The local guard enables the window again on every way out, also by an exception.
void CPurgaloForm::whileDisabled(const std::function<void()>& work)
{
    EnableWindow(handle(), FALSE);
    struct Enable
    {
        HWND window;
        ~Enable()
        {
            // Keys and clicks given to the disabled window wait in the queue: they go unread.
            MSG message;
            // Three ranges are emptied: keys, mouse messages inside the window, and mouse messages
            // on its frame and caption. This has to happen before the window is enabled, or an
            // impatient Enter pressed during an uninstall could start the next one.
            for (const auto& [first, last] : {std::pair<UINT, UINT>{WM_KEYFIRST, WM_KEYLAST},
                                              {WM_MOUSEFIRST, WM_MOUSELAST},
                                              {WM_NCMOUSEMOVE, WM_NCXBUTTONDBLCLK}}) {
                while (PeekMessageW(&message, nullptr, first, last, PM_REMOVE)) {
                }
            }
            // The window may have been destroyed while the work ran.
            if (IsWindow(window)) {
                EnableWindow(window, TRUE);
                SetActiveWindow(window);
            }
        }
    } enable{handle()};
    work();
}

// Asks for a refill from the message loop instead of doing it at once. The calling handler can
// finish with its entry and its row before both are replaced.
void CPurgaloForm::refreshLater()
{
    setTimer(kRefreshTimer, 1, [this] { refreshList(); });
}

void CPurgaloForm::refreshList()
{
    // The timer would fire again and again; ending it first makes each request count once.
    killTimer(kRefreshTimer);
    if (!m_uninstalls)
        return;
    {
        // The inner block ends before the focus is examined, because the progress window must be
        // hidden by then. The maximum is the count before the reload; fillList sets the new one.
        const CProgressShown progress(*m_progress.get(), m_uninstalls->GetCount());
        m_uninstalls->Reload();
        fillList();
        // Every filling resets the direction, so the first click on a header afterwards sorts
        // names from A to Z and sizes from large to small.
        m_sortToggle = true;
    }
    // The progress window took the keyboard away while it disabled this one: the list gets it,
    // at the start in any case, later unless the user has gone to another window meanwhile.
    const HWND focus = GetFocus();
    // The exchange stands first so that it is evaluated on every call: the first filling takes the
    // focus unconditionally and clears the flag for the later ones.
    if (std::exchange(m_firstFill, false)
        || (GetActiveWindow() == handle() && (focus == nullptr || !IsChild(handle(), focus))))
        m_programs->focus();
}

// The rows are cleared first because their data are bare pointers into m_entries. Without a list
// window there are no rows left to clear, which makes the call possible after the window has gone.
void CPurgaloForm::releaseEntries() noexcept
{
    if (m_programs != nullptr && IsWindow(m_programs->handle()))
        m_programs->clear();
    m_entries.clear();
}

// Rebuilds all rows from the library's list. The order matters: remember the selection's
// neighbours, set the old entries aside, shorten the image lists, build the new rows, swap them
// in, and only then let the old entries go and settle the selection.
void CPurgaloForm::fillList()
{
    m_programs->beginUpdate();
    // Ends the update on every way out; an exception would otherwise leave the list without
    // redrawing.
    struct EndUpdate
    {
        qv::CListView& list;
        ~EndUpdate() { list.endUpdate(); }
    } endUpdate{*m_programs};

    // The choice of a new selection below asks which sections are collapsed, so the stored states
    // are set before it. They are set once more at the end, after the rows have been replaced.
    restoreSectionStates();
    // Should the selected entry go (removed, uninstalled), a neighbour in its section takes
    // the selection: the entries after it, then those before it, else the section's
    // placeholder.
    std::vector<std::wstring> neighbours;
    // Stays -1 when nothing was selected; then no neighbour is looked for.
    int neighbourGroup = -1;
    if (const int selected = m_programs->selectedItem(); selected >= 0) {
        neighbourGroup = m_programs->itemGroup(selected);
        // With the rows A, B, C, D in one section and C selected, the order of the keys is D, B,
        // A: downwards first, then upwards from the nearest.
        for (int i = selected + 1; i < m_programs->itemCount(); ++i)
            if (m_programs->itemGroup(i) == neighbourGroup)
                neighbours.push_back(m_programs->item(i).key);
        for (int i = selected - 1; i >= 0; --i)
            if (m_programs->itemGroup(i) == neighbourGroup)
                neighbours.push_back(m_programs->item(i).key);
    }
    // The entries of the last filling stay referenced until the list holds the new ones.
    std::vector<qv::TQvRef<IUninstallItem>> previous = std::move(m_entries);
    // A moved-from vector has no guaranteed content, so it is emptied explicitly.
    m_entries.clear();
    // The images of the last filling go; the fixed images stay at the front.
    ImageList_SetImageCount(m_smallImages.handle(), kFixedImages);
    // Both lists are cut to the same length, so the next pair of icons again gets equal indexes.
    ImageList_SetImageCount(m_largeImages.handle(), kFixedImages);
    const int count = m_uninstalls->GetCount();
    m_progress->SetMax(count);
    const bool hideUpdates = options().GetBool(kHideUpdatesSetting);
    std::vector<qv::ListItem> items;
    bool sectionFilled[kSectionCount] = {};
    for (int i = 0; i < count; ++i) {
        IUninstallItem* got = nullptr;
        m_uninstalls->GetItem(i, &got);
        if (got == nullptr)
            continue;
        const qv::TQvRef<IUninstallItem> entry(got);
        got->Release(); // the reference GetItem added is now the TQvRef's
        if (hideUpdates && entry->IsUpdate())
            continue;
        // Entries that name no icon keep this picture; those whose icon cannot be loaded get index
        // 0, the application icon, from addEntryIcons.
        int image = kDefaultImage;
        if (const qv::CQvString icon = entry->GetDisplayIcon(); !icon.empty())
            image = addEntryIcons(icon.str());
        // This reference keeps the entry alive for as long as the row built below points to it.
        m_entries.push_back(entry);
        const int section = sectionOf(entry->GetCategory());
        qv::ListItem item{entry->GetDisplayName().str(),
                          {entry->GetDisplayVersion().str(), entry->GetSizeText().str(),
                           entry->GetInstallDateText().str()},
                          image,
                          false,
                          entry.get(),
                          groupOf(section)};
        // The same entry after a reload: its key and its name.
        item.key = entry->GetKeyName().str() + L"\n" + item.caption;
        items.push_back(std::move(item));
        sectionFilled[section] = true;
        m_progress->SetPosition(i);
    }
    // A section without entries gets a row of its own, so that it stays visible and can be
    // selected.
    for (int section = 0; section < kSectionCount; ++section) {
        if (!sectionFilled[section])
            items.push_back(placeholder(section));
    }
    const bool selectionKept = m_programs->replaceItems(std::move(items));
    // Until replaceItems returned, the old rows still pointed to these entries.
    previous.clear();
    // The neighbour is chosen only where the user can see it: if the section is collapsed, or
    // nothing was selected before, the first visible entry is taken instead.
    if (!selectionKept && neighbourGroup >= 0 && !m_programs->isGroupCollapsed(neighbourGroup))
        selectNeighbour(neighbours, neighbourGroup);
    else if (!selectionKept)
        selectFirstEntry();
    // Needed even when the selection was kept, because the row now holds a new entry object with
    // possibly changed texts.
    showSelection();
    // The number is that of the library's list, so updates hidden from view are counted too.
    m_statusBar->setPanelText(0, qv::localized(L"uPurgalo006") + L" " + std::to_wstring(count));
    m_statusBar->setPanelText(1,
                              qv::localized(L"uPurgalo007") + L" "
                                  + qv::CSharedGlobals::globals()->GetStatusBarText().str());
    restoreSectionStates();
}

// Tries the keys in the order given and takes the first that still exists in the same section. An
// entry that moved to another section in the reload does not count, and empty keys, which name no
// entry, are skipped. When no key fits, the section's first row is taken, which is the placeholder
// if the section has become empty.
void CPurgaloForm::selectNeighbour(const std::vector<std::wstring>& keys, int group)
{
    for (const std::wstring& key : keys) {
        for (int i = 0; !key.empty() && i < m_programs->itemCount(); ++i) {
            if (m_programs->itemGroup(i) == group && m_programs->item(i).key == key) {
                m_programs->selectItem(i);
                return;
            }
        }
    }
    for (int i = 0; i < m_programs->itemCount(); ++i) {
        if (m_programs->itemGroup(i) == group) {
            m_programs->selectItem(i);
            return;
        }
    }
}

// Placeholders have no data and rows of collapsed sections cannot be seen, so both are passed
// over.
void CPurgaloForm::selectFirstEntry()
{
    for (int i = 0; i < m_programs->itemCount(); ++i) {
        if (m_programs->itemData(i) != nullptr
            && !m_programs->isGroupCollapsed(m_programs->itemGroup(i))) {
            m_programs->selectItem(i);
            return;
        }
    }
    if (m_programs->groupItemCount(groupOf(0)) > 0 && !m_programs->isGroupCollapsed(groupOf(0)))
        m_programs->selectItem(0);
}

void CPurgaloForm::restoreSectionStates()
{
    for (int section = 0; section < kSectionCount; ++section)
        m_programs->setGroupCollapsed(groupOf(section),
                                      options().GetBool(kSectionSettings[section]));
}

// The null data pointer marks the row as no entry: showSelection then shows "No information", and
// updateActionStates disables the actions that need an entry.
qv::ListItem CPurgaloForm::placeholder(int section) const
{
    return {qv::localized(L"uPurgaloNoEntries"),
            {},
            kPlaceholderImage,
            false,
            nullptr,
            groupOf(section),
            {},
            false};
}

// Adds the entry's own icon to both image lists and returns its common index. Any failure gives 0,
// the application icon at the front of the lists, so the result can always be used as a row's
// image.
int CPurgaloForm::addEntryIcons(const std::wstring& iconLocation)
{
    qv::IHelper* helper = qv::CSharedGlobals::helper();
    const std::wstring file =
        qv::getShellHelper()
            ->GetCommandFileName(helper->GetIconFile(iconLocation.c_str()).c_str())
            .str();
    const int index = helper->GetIconIndex(iconLocation.c_str());
    if (file.empty() || !qv::fileExists(file))
        return 0;
    HICON large = nullptr;
    HICON small = nullptr;
    // A negative index selects an icon by its resource number, so it is passed on unchanged.
    // UINT_MAX is the function's failure value and must not be read as a count.
    const UINT found = ExtractIconExW(file.c_str(), index, &large, &small, 1);
    int image = 0;
    // Both sizes are required: adding only one would shift every later index between the two
    // lists.
    if (found != 0 && found != UINT_MAX && large != nullptr && small != nullptr) {
        try {
            image = m_smallImages.addIcon(small);
            m_largeImages.addIcon(large);
        } catch (...) {
            // The lists keep growing together: a half-added pair is taken back.
            ImageList_SetImageCount(m_smallImages.handle(),
                                    static_cast<UINT>(m_largeImages.count()));
            image = 0;
        }
    }
    // The image lists hold copies, so the extracted icons are destroyed here whether or not they
    // were added.
    if (large != nullptr)
        DestroyIcon(large);
    if (small != nullptr)
        DestroyIcon(small);
    return image;
}

// The pointer is borrowed from the row and becomes invalid with the next refill; code that runs
// longer goes through withSelectedEntry.
IUninstallItem* CPurgaloForm::selectedEntry() const noexcept
{
    return static_cast<IUninstallItem*>(m_programs->itemData(m_programs->selectedItem()));
}

// Runs `action` on the selected entry and does nothing when the row holds none. The entry is sure
// to live until the action returns, so the action must not store the reference it gets.
template <typename Action>
void CPurgaloForm::withSelectedEntry(Action action)
{
    // A reference of its own: the action may refill the list.
    const qv::TQvRef<IUninstallItem> entry(selectedEntry());
    if (entry)
        action(*entry.get());
}

// Shows the selected entry in the details panel. The icon taken from the image list is a new
// handle owned by the form; m_shownIcon remembers it until the next call or the destructor
// destroys it.
void CPurgaloForm::showSelection()
{
    IUninstallItem* entry = selectedEntry();
    HICON icon = m_defaultIcon;
    HICON previous = m_shownIcon;
    m_shownIcon = nullptr;
    if (entry == nullptr) {
        m_displayName->setText(L"No information");
        m_uninstallString->setVisible(false);
    } else {
        const std::wstring version = entry->GetDisplayVersion().str();
        // The name "Example" with version "2.1" reads "Example 2.1"; without a version no blank is
        // left at the end.
        m_displayName->setText(entry->GetDisplayName().str()
                               + (version.empty() ? std::wstring() : L" " + version));
        const std::wstring publisher = entry->GetPublisher().str();
        const std::wstring url = entry->GetUrlInfoAbout().str();
        std::wstring markup = L"No additional information";
        if (!publisher.empty()) {
            // The label reads its text as markup, so the publisher, which is free text from the
            // registry, is converted first. The address appears only together with a publisher.
            markup = CTextLinkLabel::plainMarkup(publisher);
            // Only a checked web link becomes a link; it holds no markup of its own.
            if (qv::isWebLink(url))
                markup += L"    <a>" + url + L"</a>";
        }
        m_uninstallString->setText(markup);
        m_uninstallString->setVisible(true);
        const int image = m_programs->item(m_programs->selectedItem()).image;
        // Should no icon be obtained, the default icon set above stays.
        m_shownIcon = ImageList_GetIcon(m_largeImages.handle(), image, ILD_NORMAL);
        if (m_shownIcon != nullptr)
            icon = m_shownIcon;
    }
    m_fullImage->setIcon(icon);
    // The old icon is destroyed only after the control has received the new one, since it was
    // drawing the old one until then.
    if (previous != nullptr)
        DestroyIcon(previous);
}

void CPurgaloForm::updateActionStates()
{
    actionByName(L"actHideUpdates")->setChecked(options().GetBool(kHideUpdatesSetting));
    const auto enable = [this](const wchar_t* name, bool enabled) {
        actionByName(name)->setEnabled(enabled);
    };
    IUninstallItem* entry = selectedEntry();
    // No selection and a placeholder row are treated alike.
    if (entry == nullptr) {
        for (const wchar_t* name :
             {L"actUninstall", L"actModify", L"actRemove", L"actOpenInstallFolder",
              L"actOpenSourceFolder", L"actOpenReadme", L"actOpenDevelopSite", L"actMoreInfo",
              L"actgetMoreInfo"})
            enable(name, false);
        return;
    }
    // The display name is lower-cased before the search, so kOwnProductName must be written in
    // lower case. It may stand anywhere in the name.
    if (qv::lowerCase(entry->GetDisplayName().view()).find(kOwnProductName) != std::wstring::npos) {
        for (const wchar_t* name : {L"actUninstall", L"actRemove", L"actModify"})
            enable(name, false);
        return;
    }
    // These actions each depend on one field of the entry and are offered only when it has a text.
    enable(L"actUninstall", !entry->GetUninstallString().empty());
    enable(L"actModify", !entry->GetModifyPath().empty());
    enable(L"actOpenInstallFolder", !entry->GetInstallLocation().empty());
    enable(L"actOpenSourceFolder", !entry->GetInstallSource().empty());
    enable(L"actOpenReadme", !entry->GetReadme().empty());
    enable(L"actOpenDevelopSite", !entry->GetUrlInfoAbout().empty());
    // These need nothing but the entry itself.
    for (const wchar_t* name : {L"actMoreInfo", L"actRemove", L"actgetMoreInfo"})
        enable(name, true);
}

// Measures after a question, because going through all program folders can take long. It walks the
// library's list and not the rows, so hidden updates are included. The objects keep their old
// sizes, and the refill at the end reads the new ones from the registry.
void CPurgaloForm::calculateSizes()
{
    if (qv::showAppMessage(qv::localized(L"uPurgalo002"), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    {
        const CProgressShown progress(*m_progress.get(), m_uninstalls->GetCount());
        for (int i = 0; i < m_uninstalls->GetCount(); ++i) {
            IUninstallItem* entry = nullptr;
            m_uninstalls->GetItem(i, &entry);
            if (entry != nullptr) {
                entry->CalculateSize();
                // GetItem added a reference for this loop, which is given back in each round.
                entry->Release();
            }
            m_progress->SetPosition(i);
        }
    }
    refreshLater();
}

// The direction is turned after sorting, since compareItems reads it during the sort. It is shared
// by all columns: a click on another header also gets the opposite direction of the last one.
void CPurgaloForm::sortByColumn(int column)
{
    m_programs->sortItems([this, column](const qv::ListItem& a, const qv::ListItem& b) {
        return compareItems(a, b, column);
    });
    m_sortToggle = !m_sortToggle;
}

// Compares two rows for a column; the toggle reverses the sign. Texts start out negated and
// numbers do not, so after a refill, when the toggle is true, texts run upwards while sizes and
// dates begin with the greatest. For sizes 500 and 20, c is 1 and the result -1. Placeholders have
// no entry and are compared by their texts.
int CPurgaloForm::compareItems(const qv::ListItem& a, const qv::ListItem& b, int column) const
{
    IUninstallItem* first = entryOf(a);
    IUninstallItem* second = entryOf(b);
    int c = 0;
    if (column == 0) {
        c = -qv::compareIgnoringCase(a.caption, b.caption);
    } else if (column == 2 && first != nullptr && second != nullptr) {
        // The numbers are compared, not the size texts, in which "9" would stand after "10". An
        // unknown size is 0 and counts as the smallest.
        const int32_t sizeA = first->GetEstimatedSize();
        const int32_t sizeB = second->GetEstimatedSize();
        c = sizeA > sizeB ? 1 : sizeA < sizeB ? -1 : 0;
    } else if (column == 3 && first != nullptr && second != nullptr) {
        // The time of day is cut off, so two programs installed on the same day are equal:
        // 39156.25 and 39156.75 both become 39156.
        const double dayA = std::floor(first->GetInstallDate());
        const double dayB = std::floor(second->GetInstallDate());
        c = dayA > dayB ? 1 : dayA < dayB ? -1 : 0;
    } else if (column > 0) {
        const auto subItem = [column](const qv::ListItem& item) {
            // Column 0 is the caption, so column 1 reads sub-item 0. Placeholders have no
            // sub-items and give an empty text.
            const auto position = static_cast<size_t>(column - 1);
            return position < item.subItems.size() ? item.subItems[position] : std::wstring();
        };
        c = -qv::compareIgnoringCase(subItem(a), subItem(b));
    }
    return m_sortToggle ? -c : c;
}

void CPurgaloForm::resizeColumns()
{
    const int width = m_programs->clientWidth();
    // The columns take 51 + 3 * 15 = 96 percent, leaving a little room at the right edge: a width
    // of 560 gives 285 and three times 84, with 23 left over.
    m_programs->setColumnWidth(0, width * 51 / 100);
    for (int column = 1; column <= 3; ++column)
        m_programs->setColumnWidth(column, width * 15 / 100);
}

// Writes back what restoreSectionStates reads, under the same setting for each section.
void CPurgaloForm::storeSectionStates()
{
    for (int section = 0; section < kSectionCount; ++section)
        options().SetBool(kSectionSettings[section],
                          m_programs->isGroupCollapsed(groupOf(section)));
}

// The flag stops a second details window while one is open. The caller must hold a reference to
// the entry during the call, as withSelectedEntry does.
void CPurgaloForm::showMoreInfo(IUninstallItem* entry, int imageIndex)
{
    if (m_showsMoreInfo || entry == nullptr)
        return;
    // The texts are copied into the window's own data, so it does not read the entry while it is
    // open. The values are assigned by position and must keep the order of the fields in
    // ProgramDetails.
    ProgramDetails details{entry->GetDisplayName().str(),   entry->GetDisplayVersion().str(),
                           entry->GetPublisher().str(),     entry->GetUrlInfoAbout().str(),
                           entry->GetUrlInfoUpdate().str(), entry->GetContact().str(),
                           entry->GetHelpTelephone().str(), entry->GetHelpLink().str(),
                           entry->GetReadme().str(),        entry->GetInstallLocation().str(),
                           entry->GetProductID().str()};
    const HICON icon = ImageList_GetIcon(m_largeImages.handle(), imageIndex, ILD_NORMAL);
    // Locals are destroyed in reverse order: the window declared below goes first, and only then
    // is its icon destroyed and the flag cleared, also after an exception.
    struct State
    {
        bool& shows;
        HICON icon;
        ~State()
        {
            shows = false;
            if (icon != nullptr)
                DestroyIcon(icon);
        }
    } state{m_showsMoreInfo, icon};
    m_showsMoreInfo = true;
    CUninstallMoreInfoForm window(std::move(details), icon);
    window.showModal(handle());
}

void CPurgaloForm::showHelpContents()
{
    using HtmlHelpFunction = HWND(WINAPI*)(HWND, const wchar_t*, UINT, DWORD_PTR);
    // Loaded on first use and kept for the life of the process; a failed load is remembered too,
    // and later calls then return at once. The flag limits the search to the system folder, so a
    // file of the same name elsewhere is not picked up.
    static const HMODULE viewer =
        LoadLibraryExW(L"hhctrl.ocx", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (viewer == nullptr)
        return;
    const auto htmlHelp = reinterpret_cast<HtmlHelpFunction>(
        reinterpret_cast<void (*)()>(GetProcAddress(viewer, "HtmlHelpW")));
    if (htmlHelp != nullptr)
        htmlHelp(handle(), qv::helpTopic(L"purgalo.html").c_str(), kHelpDisplayTopic, 0);
}

} // namespace purgalo
