/*
 * Shows the programs started with Windows in a sectioned list with check boxes and carries the
 * user's choices back to the autorun library. A scan renews the library's records, fillList turns
 * them into items that point back at those records, and check marks stay mere intentions until
 * applyChanges toggles the entries that differ and scans again. Buttons, menus and double clicks
 * meet in named actions, whose states follow from the selected record and the check marks. Because
 * items hold raw record pointers, the list must be refilled after a scan or a removal and must not
 * be read once the library is released.
 */
#include "tools/autostel/CAutorunManagerForm.h"

#include "tools/autostel/AutorunEntryText.h"
#include "tools/autostel/CAutostelGlobals.h"
#include "tools/autostel/CFileInfoResources.h"
#include "tools/common/CApplication.h"
#include "tools/common/CButton.h"
#include "tools/common/CCheckBox.h"
#include "tools/common/CImage.h"
#include "tools/common/CLabel.h"
#include "tools/common/CListView.h"
#include "tools/common/CPanel.h"
#include "tools/common/CSharedGlobals.h"
#include "tools/common/CStatusBar.h"
#include "tools/common/CToolError.h"
#include "tools/common/ModulePaths.h"
#include "tools/common/ProductSites.h"
#include "tools/common/SafeShellOpen.h"

#include <shellapi.h>

#include <algorithm>

namespace autostel {

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kGrey = RGB(128, 128, 128);
constexpr UINT kScanTimer = 1;
/// Entries beyond this many are not listed.
constexpr int kMaxEntries = 100000;

/// Design captions of the sections; the localiser names them "lvFiles.Group1" to "lvFiles.Group4".
constexpr const wchar_t* kSectionCaptions[] = {
    L"Entries of the \"Startup\" folder",
    L"Entries of the system registry",
    L"Entries of the win.ini file",
    L"Entries of the autoexec.bat file",
};

qv::FormDesign managerDesign()
{
    qv::FormDesign design;
    design.name = L"frmAutorunManager";
    design.caption = L"Autorun Manager";
    // The bounds in createControls are laid out for this client area: the buttons end at 584 + 111
    // = 695, which leaves the same 8 pixels on the right as the list has on the left.
    design.clientWidth = 703;
    design.clientHeight = 450;
    design.minWidth = 600;
    design.minHeight = 480;
    return design;
}

/// The hourglass while it lives.
class CWaitCursor
{
public:
    CWaitCursor() : m_previous(SetCursor(LoadCursorW(nullptr, IDC_WAIT))) {}
    ~CWaitCursor()
    {
        // SetCursor returns null when no cursor was set before, so the arrow stands in for it. As
        // this runs in a destructor, the hourglass also goes when a scan throws.
        SetCursor(m_previous != nullptr ? m_previous : LoadCursorW(nullptr, IDC_ARROW));
    }
    // A copy would put the old cursor back a second time, possibly while the other object still
    // wants the hourglass.
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;

private:
    HCURSOR m_previous;
};

} // namespace

// The result indexes the captions, the header pictures and the stored settings, so the order here
// and in those tables must agree. fillList leaves out a record for which -1 comes back.
int CAutorunManagerForm::sectionOfKind(uint8_t kind) noexcept
{
    switch (kind) {
    case qv::kAutorunStartupFolder:
        return 0;
    case qv::kAutorunRegistry:
        return 1;
    case qv::kAutorunWinIni:
        return 2;
    case qv::kAutorunAutoexecBat:
        return 3;
    default:
        return -1;
    }
}

// Only the handlers are connected here. The control pointers stay null until createControls has
// run, so a handler that can fire earlier has to test them, as formResize does.
CAutorunManagerForm::CAutorunManagerForm(CAutostelEnvironment& environment)
    : CBaseLocalizedForm(managerDesign()), m_environment(environment)
{
    onShow = [this] { formShow(); };
    onClose = [this] { formClose(); };
    onDestroy = [this] { formDestroy(); };
    onResize = [this] { formResize(); };
    onUpdateActions = [this] { updateActionStates(); };
    onHelp = [this] { runAction(L"actHelpContents"); };
}

CAutorunManagerForm::~CAutorunManagerForm()
{
    // The list's items point into the library's records: the window goes before the library.
    destroy();
    m_autoruns.reset();
    // This icon came from ExtractIconExW and belongs to the window. The default and placeholder
    // icons were loaded with LR_SHARED and must not be destroyed.
    if (m_fileIcon != nullptr)
        DestroyIcon(m_fileIcon);
}

void CAutorunManagerForm::createControls()
{
    m_defaultIcon =
        static_cast<HICON>(LoadImageW(nullptr, IDI_APPLICATION, IMAGE_ICON, 32, 32, LR_SHARED));
    m_placeholderIcon =
        static_cast<HICON>(LoadImageW(nullptr, IDI_INFORMATION, IMAGE_ICON, 16, 16, LR_SHARED));

    // The header band.
    auto& header = add<qv::CPanel>(L"pnlHeader", qv::Bounds{0, 0, 703, 60});
    header.setColors(CLR_INVALID, kWhite);
    header.setAnchors(qv::kAnchorLeft | qv::kAnchorTop | qv::kAnchorRight);
    auto& title = add<qv::CLabel>(L"lblTitle", L"Autorun Manager", qv::Bounds{16, 10, 600, 22});
    title.setFont({L"", 12, true});
    title.setColors(CLR_INVALID, kWhite);
    auto& subtitle = add<qv::CLabel>(L"lblSubtitle",
                                     L"Increase Windows loading speed by stopping unwanted program "
                                     L"from running on Windows startup",
                                     qv::Bounds{16, 34, 600, 18});
    subtitle.setColors(kGrey, kWhite);
    auto& picture = add<qv::CImage>(L"imHeader", qv::Bounds{655, 14, 32, 32});
    picture.setAnchors(qv::kAnchorRight | qv::kAnchorTop);
    picture.setColors(CLR_INVALID, kWhite);
    picture.setIcon(
        static_cast<HICON>(LoadImageW(nullptr, IDI_SHIELD, IMAGE_ICON, 32, 32, LR_SHARED)));
    add<qv::CPanel>(L"bvlHeader", qv::Bounds{0, 60, 703, 2}, qv::PanelKind::Line)
        .setAnchors(qv::kAnchorLeft | qv::kAnchorTop | qv::kAnchorRight);

    // The sectioned list.
    m_list = &add<qv::CListView>(L"lvFiles", qv::Bounds{8, 70, 568, 248}, true, true);
    m_list->setAnchors(qv::kAnchorAll);
    m_list->setColumns({{L"Name", 150}, {L"Command", 150}, {L"Location", 150}, {L"User", 100}});
    // The sections' pictures: a folder, the system (its registry) and the two files.
    const int images[kSectionCount] = {
        m_sectionImages.addShellIcon(L"Startup", FILE_ATTRIBUTE_DIRECTORY),
        m_sectionImages.addSystemIcon(IDI_WINLOGO),
        m_sectionImages.addShellIcon(L"win.ini", FILE_ATTRIBUTE_NORMAL),
        m_sectionImages.addShellIcon(L"autoexec.bat", FILE_ATTRIBUTE_NORMAL)};
    m_list->setGroupImages(m_sectionImages.handle());
    for (int section = 0; section < kSectionCount; ++section)
        m_list->addGroup(sectionGroup(section), kSectionCaptions[section], images[section]);
    // Both arguments are ignored: showDetails reads the current selection itself, so losing the
    // selection is handled by the same call.
    m_list->onSelectItem = [this](int, bool) { showDetails(); };
    // Stored as soon as it changes, so that every refill shows the sections as the user left them.
    m_list->onGroupToggle = [this](int group, bool collapsed) {
        // Group ids start at 1 and settings at 0: a toggle of group 3 is stored in setting 3 - 1 =
        // 2, the win.ini section.
        qv::IOptions* options = m_environment.options();
        options->SetBool(kSectionSettings[group - sectionGroup(0)], collapsed);
        options->Save();
    };
    // The client width also shrinks when a vertical scroll bar appears, although the window keeps
    // its size, so the columns are fitted here as well as in onResize.
    m_list->onClientWidthChange = [this] { formResize(); };
    m_list->onDoubleClick = [this](int) { runAction(L"actFileProperties"); };
    m_list->onContextMenu = [this](POINT point) { popupMenu(m_popupMenu, point); };

    // The details of the selected entry.
    auto& details = add<qv::CPanel>(L"pnlDetails", qv::Bounds{8, 326, 568, 58});
    details.setColors(CLR_INVALID, kWhite);
    details.setAnchors(qv::kAnchorLeft | qv::kAnchorRight | qv::kAnchorBottom);
    // The icon and the labels are laid over the panel in the window's own coordinates; the panel
    // covers y 326 to 384. They need the same bottom anchor as the panel, or they would drift off
    // it when the window is resized.
    m_icon = &add<qv::CImage>(L"imFullIcon", qv::Bounds{18, 339, 32, 32});
    m_icon->setAnchors(qv::kAnchorLeft | qv::kAnchorBottom);
    m_icon->setColors(CLR_INVALID, kWhite);
    m_icon->setCursor(LoadCursorW(nullptr, IDC_HAND));
    m_icon->setIcon(m_defaultIcon);
    m_icon->onClick = [this] { runAction(L"actFileProperties"); };
    m_description = &add<qv::CLabel>(L"lblDesc", L"<no items selected>",
                                     qv::Bounds{60, 332, 508, 18}, qv::Alignment::Left, false);
    m_description->setFont({L"", 0, true});
    m_company = &add<qv::CLabel>(L"lblCompany", L"", qv::Bounds{60, 350, 508, 16},
                                 qv::Alignment::Left, false);
    m_version = &add<qv::CLabel>(L"lblVersion", L"", qv::Bounds{60, 366, 508, 16},
                                 qv::Alignment::Left, false);
    for (qv::CLabel* label : {m_description, m_company, m_version}) {
        label->setColors(CLR_INVALID, kWhite);
        label->setAnchors(qv::kAnchorLeft | qv::kAnchorRight | qv::kAnchorBottom);
    }
    m_company->setVisible(false);
    m_version->setVisible(false);

    m_skipBad =
        &add<qv::CCheckBox>(L"checkSkipBad", L"Automatically uncheck invalid files (recommended)",
                            qv::Bounds{8, 388, 420, 18});
    m_skipBad->setAnchors(qv::kAnchorLeft | qv::kAnchorBottom);
    // The click only stores the setting. The pass itself runs with the next scan, apply or
    // removal, and clearing this box does not bring back check marks already taken away.
    m_skipBad->onClick = [this] {
        m_environment.options()->SetBool(kSkipBadSetting, m_skipBad->isChecked());
    };
    m_onGuard = &add<qv::CCheckBox>(L"checkOnGuard",
                                    L"Automatically protect Autorun sections (recommended)",
                                    qv::Bounds{8, 407, 420, 18});
    m_onGuard->setAnchors(qv::kAnchorLeft | qv::kAnchorBottom);
    m_onGuard->onClick = [this] {
        m_environment.options()->SetBool(kOnGuardSetting, m_onGuard->isChecked());
    };

    // Panel 0 belongs to showEntryCount; panel 1 gets its text at the end of fillList.
    m_status = &add<qv::CStatusBar>(L"StatusBar", std::vector<int>{250, 50});

    // The actions must exist before the menus, because createMenus builds its items from actions
    // looked up by name.
    createActions();
    qv::disablePlaceholderSiteActions(*this);
    createMenus();
}

// Buttons, menus, runAction and updateActionStates find these actions by name and use the result
// without a null test. A name changed here has to be changed in all those places too.
void CAutorunManagerForm::createActions()
{
    auto& refresh = addAction(L"actRefresh", L"&Refresh", {VK_F5, 0});
    refresh.onExecute = [this] { refreshList(); };
    auto& update = addAction(L"actUpdate", L"&Apply", {'A', FCONTROL});
    update.onExecute = [this] { applyChanges(); };
    auto& properties = addAction(L"actFileProperties", L"&Properties ...", {VK_RETURN, 0});
    properties.onExecute = [this] { fileProperties(); };
    auto& folder = addAction(L"actOpenFolder", L"Open &Folder", {'D', FCONTROL});
    folder.onExecute = [this] { openFolder(); };
    auto& remove = addAction(L"actRemove", L"Re&move ...", {VK_DELETE, 0});
    remove.onExecute = [this] { removeSelected(); };
    addAction(L"actCheckAll", L"&Check All", {'C', FCONTROL}).onExecute = [this] {
        setChecks(Check::All);
    };
    addAction(L"actUncheckAll", L"&Uncheck All", {'U', FCONTROL}).onExecute = [this] {
        setChecks(Check::None);
    };
    addAction(L"actInvert", L"&Invert Check All", {'I', FCONTROL}).onExecute = [this] {
        setChecks(Check::Invert);
    };
    auto& run = addAction(L"actRunFile", L"&Run File", {'E', FCONTROL | FALT});
    run.onExecute = [this] { runFile(); };
    addAction(L"actCheckInvalid", L"C&heck Invalid", {'H', FCONTROL}).onExecute = [this] {
        checkInvalid();
    };
    auto& moreInfo = addAction(L"actMoreInfo", L"Get More &Info", {'M', FCONTROL | FALT});
    // The local variable moreInfo hides the method of the same name, so the call needs the
    // explicit this.
    moreInfo.onExecute = [this] { this->moreInfo(); };
    addAction(L"actExit", L"E&xit", {'X', FCONTROL}).onExecute = [this] { close(); };
    addAction(L"actHelpContents", L"&Help Contents").onExecute = [this] {
        m_environment.showHelp(handle());
    };
    addAction(L"actCompanyWebSite", L"&Company Web Site").onExecute = [this] {
        m_environment.openProductSite(ProductSite::Company);
    };
    addAction(L"actprogramWebSite", L"&Program Web Site").onExecute = [this] {
        m_environment.openProductSite(ProductSite::Program);
    };
    addAction(L"actContactSupport", L"Contact &Support").onExecute = [this] {
        m_environment.openProductSite(ProductSite::ContactSupport);
    };
    addAction(L"actLiveUpdate", L"&Live Update").onExecute = [this] {
        m_environment.runLiveUpdate();
    };
    addAction(L"actAbout", L"&About ...").onExecute = [this] { m_environment.showAbout(); };

    // The buttons take their actions' captions and states.
    const struct
    {
        const wchar_t* name;
        const wchar_t* action;
        qv::Bounds bounds;
        unsigned anchors;
    } buttons[] = {
        {L"btnRemove", L"actRemove", {584, 70, 111, 25}, qv::kAnchorRight | qv::kAnchorTop},
        {L"Button1", L"actRunFile", {584, 101, 111, 25}, qv::kAnchorRight | qv::kAnchorTop},
        {L"Button2", L"actOpenFolder", {584, 132, 111, 25}, qv::kAnchorRight | qv::kAnchorTop},
        {L"Button3", L"actMoreInfo", {584, 163, 111, 25}, qv::kAnchorRight | qv::kAnchorTop},
        {L"btnRefresh", L"actRefresh", {584, 194, 111, 25}, qv::kAnchorRight | qv::kAnchorTop},
        {L"btnUpdate", L"actUpdate", {584, 394, 111, 30}, qv::kAnchorRight | qv::kAnchorBottom},
    };
    // The action is looked up first because its caption is needed to make the button.
    for (const auto& design : buttons) {
        qv::CAction* action = actionByName(design.action);
        auto& button = add<qv::CButton>(design.name, action->caption(), design.bounds);
        button.setAction(action);
        button.setAnchors(design.anchors);
    }
    controlByName(L"btnUpdate")->setFont({L"", 0, true});
    // The cast holds because btnRefresh is made as a CButton by the table above; a different
    // control type under that name would break it.
    setDefaultButton(static_cast<qv::CButton*>(controlByName(L"btnRefresh")));
}

// Double clicks and clicks on the icon come here without a menu item or button in between.
// Updating the states first makes execute meet an enabled flag that fits the current selection
// rather than an earlier one.
void CAutorunManagerForm::runAction(const wchar_t* name)
{
    updateActions();
    actionByName(name)->execute();
}

void CAutorunManagerForm::createMenus()
{
    using qv::MenuItem;
    // The flag marks a menu's default item. In the popup menu that is Properties, the same action
    // that a double click on the list runs.
    const auto of = [this](const wchar_t* name, bool isDefault = false) {
        return MenuItem::of(*actionByName(name), isDefault);
    };
    setMenu({
        MenuItem::sub(L"mnuFile", L"&File",
                      {of(L"actUpdate"), MenuItem::separator(), of(L"actExit")}),
        MenuItem::sub(L"mnuEdit", L"&Edit",
                      {of(L"actCheckAll"), of(L"actUncheckAll"), of(L"actInvert"),
                       MenuItem::separator(), of(L"actCheckInvalid")}),
        MenuItem::sub(L"mnuAutoruns", L"&Autoruns",
                      {of(L"actRemove", true), of(L"actRunFile"), of(L"actOpenFolder"),
                       of(L"actFileProperties"), MenuItem::separator(), of(L"actRefresh")}),
        MenuItem::sub(L"mnuTools", L"&Tools", {of(L"actMoreInfo")}),
        MenuItem::sub(L"mnuHelp", L"&Help",
                      {of(L"actHelpContents"), MenuItem::separator(), of(L"actCompanyWebSite"),
                       of(L"actprogramWebSite"), of(L"actContactSupport"), of(L"actLiveUpdate"),
                       MenuItem::separator(), of(L"actAbout")}),
    });
    // Kept in a member because the menu is shown later, each time the list asks for its context
    // menu.
    m_popupMenu = {of(L"actFileProperties", true), of(L"actRunFile"),
                   of(L"actOpenFolder"),           of(L"actMoreInfo"),
                   MenuItem::separator(),          of(L"actCheckAll"),
                   of(L"actUncheckAll"),           of(L"actInvert"),
                   MenuItem::separator(),          of(L"actRemove")};
}

void CAutorunManagerForm::afterCreate()
{
    try {
        // The system's small icons, shared with every program: the entries' icons are indexes into it.
        SHFILEINFOW info{};
        const auto systemList = reinterpret_cast<HIMAGELIST>(
            SHGetFileInfoW(L"", 0, &info, sizeof(info), SHGFI_SYSICONINDEX | SHGFI_SMALLICON));
        if (systemList != nullptr) {
            m_images = qv::CImageList::shared(systemList);
            // The records' image indexes count in the system's list. With the fallback list they
            // would name pictures that are not there, so fillList uses -1 for the entries while
            // this flag is false.
            m_systemImages = true;
        } else {
            m_images.emplace(16, 16);
        }
        m_list->setSmallImages(m_images->handle());
    } catch (...) {
        // Without its image list the window cannot show the entries.
        qv::CApplication::showException(nullptr);
        qv::CApplication::terminate(1);
    }
    CBaseLocalizedForm::afterCreate();
}

void CAutorunManagerForm::formShow()
{
    qv::IOptions* options = m_environment.options();
    m_skipBad->setChecked(options->GetBool(kSkipBadSetting));
    m_onGuard->setChecked(options->GetBool(kOnGuardSetting));
    if (m_skipBad->isChecked())
        uncheckInvalid();
    // Only the reference is taken here; the records are read by the delayed scan below.
    m_autoruns = m_environment.autoruns();
    // The first scan runs once the window is on the screen.
    setTimer(kScanTimer, 1, [this] {
        // Stopped before the scan, because refreshList may throw: stopped afterwards, a failed
        // scan would leave the timer alive.
        killTimer(kScanTimer);
        refreshList();
    });
}

void CAutorunManagerForm::formClose()
{
    qv::IOptions* options = m_environment.options();
    for (int section = 0; section < kSectionCount; ++section)
        options->SetBool(kSectionSettings[section],
                         m_list->isGroupCollapsed(sectionGroup(section)));
}

void CAutorunManagerForm::formDestroy()
{
    // From here on showDetails treats the selection as empty, so a selection change during the
    // teardown does not follow pointers into released records.
    m_autoruns.reset();
}

void CAutorunManagerForm::formResize()
{
    // A resize can arrive before createControls has made the list.
    if (m_list == nullptr)
        return;
    const int width = m_list->clientWidth();
    // The shares add up to 95, which leaves a twentieth of the width free. A list 600 pixels wide
    // gets columns of 210, 150, 90 and 120, together 570.
    const int percents[] = {35, 25, 15, 20};
    for (int column = 0; column < 4; ++column)
        m_list->setColumnWidth(column, width * percents[column] / 100);
}

// Fetches the library on first use, so callers need not care whether the window has been shown
// yet. The reference holds only as long as m_autoruns does; do not keep it.
qv::IAutoruns& CAutorunManagerForm::autoruns()
{
    if (!m_autoruns)
        m_autoruns = m_environment.autoruns();
    return *m_autoruns.get();
}

// A failed scan is reported last: the list has been refilled and the automatic pass has run by
// then, so the window is consistent when the error is shown.
void CAutorunManagerForm::refreshList()
{
    const HRESULT result = scanAndFill();
    if (m_skipBad->isChecked())
        uncheckInvalid();
    if (FAILED(result))
        throw qv::CToolError(L"The list of programs started with Windows cannot be read.");
}

HRESULT CAutorunManagerForm::scanAndFill()
{
    const CWaitCursor wait;
    HRESULT result = E_FAIL;
    try {
        result = autoruns().Refresh(true);
        // ImageList_AddIcon returns -1 on failure, so the index stays negative and the next scan
        // tries again.
        if (m_placeholderImage < 0 && m_placeholderIcon != nullptr) {
            // Added once: the system's list only grows, so the index stays valid.
            m_placeholderImage = ImageList_AddIcon(m_images->handle(), m_placeholderIcon);
        }
    } catch (...) {
        // The refresh may have changed the records before it threw, and the old items still point
        // at them. The list is therefore filled again before the exception goes on.
        fillList();
        throw;
    }
    fillList();
    return result;
}

void CAutorunManagerForm::fillList()
{
    // Drawing is held back until finishFill, which both the normal and the failing path reach, so
    // this call is matched by one endUpdate either way.
    m_list->beginUpdate();
    bool selectionKept = false;
    try {
        m_list->setCheckBoxes(true);
        restoreSectionStates();
        // These pointers stem from the previous filling and may no longer name a record.
        // uncheckInvalid collects new ones after the list has been filled.
        m_uncheckedMissing.clear();
        qv::IAutoruns& entries = autoruns();
        // A negative count becomes 0 and a larger one stops at kMaxEntries, so the loop stays
        // bounded whatever the library reports.
        const int count = std::clamp(entries.GetCount(), 0, kMaxEntries);
        std::vector<qv::ListItem> items;
        bool sectionFilled[kSectionCount] = {};
        for (int index = 0; index < count; ++index) {
            const qv::AutorunRecord* record = entries.GetItem(index);
            if (record == nullptr)
                continue;
            const int section = sectionOfKind(record->kind);
            if (section < 0)
                continue;
            qv::ListItem item;
            item.caption = entryCaption(record->name.view());
            item.subItems = {record->command.str(), record->detail1.str(),
                             shownDetail(record->detail2.view()), record->detail3.str()};
            item.image = m_systemImages ? record->imageIndex : -1;
            // The mark starts from the record, so a filling drops check marks that were set but
            // not applied.
            item.checked = record->enabled;
            // The const is cast away only to fit the item's data pointer; recordOf puts it back,
            // and the window does not write to the record.
            item.data = const_cast<qv::AutorunRecord*>(record);
            item.group = sectionGroup(section);
            item.key = entryKey(*record);
            items.push_back(std::move(item));
            sectionFilled[section] = true;
        }
        // A list view normally hides a group that has no items, so an empty section gets a
        // placeholder that keeps its header in view. Its null data makes recordOf return null,
        // which is how the other methods tell it from an entry.
        for (int section = 0; section < kSectionCount; ++section) {
            if (!sectionFilled[section])
                // It stands for no entry: nothing to tick.
                items.push_back({m_environment.text(L"uAutorunmanager001"),
                                 {},
                                 m_placeholderImage,
                                 false,
                                 nullptr,
                                 sectionGroup(section),
                                 {},
                                 false});
        }
        // The items are replaced in one go after all of them have been built, so an exception
        // while reading the records leaves no half-filled list. The result says whether the user's
        // selection was found again.
        selectionKept = m_list->replaceItems(std::move(items));
        // The library's count, not the number of items: 12 records that leave one section empty
        // give 13 items, and the status bar says 12.
        m_entryCount = entries.GetCount();
        // The new items carry the records' own marks, so nothing is unticked by the automatic pass
        // yet. updateActionStates raises the number again once that pass has run.
        m_shownUnchecked = 0;
        showEntryCount();
        qv::IGlobals* globals = qv::CSharedGlobals::globals();
        m_status->setPanelText(
            1,
            m_environment.text(L"uAutorunmanager012") + L" "
                + (globals != nullptr ? globals->GetStatusBarText().str() : std::wstring()));
    } catch (...) {
        // The selection is reported as not kept, since the exception may have come before the
        // items were replaced.
        finishFill(false);
        throw;
    }
    finishFill(selectionKept);
}

// The line breaks keep neighbouring parts apart: without them, name "ab" with command "c" and name
// "a" with command "bc" would give the same key.
std::wstring CAutorunManagerForm::entryKey(const qv::AutorunRecord& record)
{
    // What stays the same when an entry is switched on or off (which may move it in its place).
    return std::to_wstring(record.kind) + L"\n" + record.detail2.str() + L"\n" + record.name.str()
        + L"\n" + record.command.str();
}

void CAutorunManagerForm::restoreSectionStates() noexcept
{
    qv::IOptions* options = nullptr;
    // finishFill also runs while another exception is being handled, and this method is noexcept.
    // A failure to get the options therefore ends here, and the sections are shown expanded.
    try {
        options = m_environment.options();
    } catch (...) {
    }
    for (int section = 0; section < kSectionCount; ++section)
        m_list->setGroupCollapsed(sectionGroup(section),
                                  options != nullptr
                                      && options->GetBool(kSectionSettings[section]));
}

void CAutorunManagerForm::finishFill(bool selectionKept) noexcept
{
    restoreSectionStates();
    // The item is searched by its group because its position is not fixed: when the startup folder
    // is empty, the placeholder of section 0 was appended after all entries. That placeholder can
    // be selected too.
    if (!selectionKept) {
        for (int item = 0; item < m_list->itemCount(); ++item) {
            if (m_list->itemGroup(item) == sectionGroup(0)) {
                m_list->selectItem(item);
                break;
            }
        }
    }
    // Comes last, so that the restored sections and the selection appear in a single redraw.
    m_list->endUpdate();
}

// With 12 entries, 2 of them unticked by the automatic pass, the label is followed by "12 (2
// ...)"; with none unticked the bracket is left out.
void CAutorunManagerForm::showEntryCount()
{
    const std::wstring text = m_environment.text(L"uAutorunmanager011") + L" "
        + std::to_wstring(m_entryCount)
        + (m_shownUnchecked > 0 ? L" (" + std::to_wstring(m_shownUnchecked) + L" "
                   + m_environment.text(L"uAutorunmanagerMissingUnchecked") + L")"
                                : std::wstring());
    m_status->setPanelText(0, text);
}

// Works from the present state instead of the length of m_uncheckedMissing: an entry that the user
// has ticked again drops out. The test of enabled limits the number to marks that also make
// hasChanges true.
int CAutorunManagerForm::countUncheckedMissing() const
{
    int count = 0;
    for (int item = 0; item < m_list->itemCount(); ++item) {
        const qv::AutorunRecord* record = recordOf(item);
        if (record != nullptr && record->enabled && !m_list->isChecked(item)
            && std::find(m_uncheckedMissing.begin(), m_uncheckedMissing.end(), record)
                != m_uncheckedMissing.end())
            ++count;
    }
    return count;
}

const qv::AutorunRecord* CAutorunManagerForm::recordOf(int item) const noexcept
{
    return static_cast<const qv::AutorunRecord*>(m_list->itemData(item));
}

// Null when nothing is selected as well as when a placeholder is selected, so one test covers
// both.
const qv::AutorunRecord* CAutorunManagerForm::selectedRecord() const noexcept
{
    const int selected = m_list->selectedItem();
    return selected >= 0 ? recordOf(selected) : nullptr;
}

void CAutorunManagerForm::updateActionStates()
{
    actionByName(L"actRefresh")->setEnabled(true);
    const qv::AutorunRecord* record = selectedRecord();
    // fileExists is what the record says from the last scan. The methods behind these actions look
    // at the disk again through selectedExistingFile.
    for (const wchar_t* name : {L"actFileProperties", L"actOpenFolder", L"actRunFile"})
        actionByName(name)->setEnabled(record != nullptr && record->fileExists);
    // These two need only the record, so they remain available for an entry whose program is gone.
    for (const wchar_t* name : {L"actRemove", L"actMoreInfo"})
        actionByName(name)->setEnabled(record != nullptr);
    const bool checkBoxes = m_list->hasCheckBoxes();
    for (const wchar_t* name : {L"actCheckAll", L"actUncheckAll", L"actInvert"})
        actionByName(name)->setEnabled(checkBoxes);
    actionByName(L"actUpdate")->setEnabled(hasChanges());
    // The status bar says why Apply is lit when the automatic pass unticked entries.
    if (const int unchecked = countUncheckedMissing(); unchecked != m_shownUnchecked) {
        // Stored before the call, because showEntryCount reads it. The comparison above keeps the
        // status text from being written again at each update.
        m_shownUnchecked = unchecked;
        showEntryCount();
    }
}

bool CAutorunManagerForm::hasChanges() const
{
    for (int item = 0; item < m_list->itemCount(); ++item) {
        // The same test picks the records in applyChanges, so Apply is enabled just when it has
        // something to switch. Placeholders have no record and never count.
        if (const qv::AutorunRecord* record = recordOf(item);
            record != nullptr && m_list->isChecked(item) != record->enabled)
            return true;
    }
    return false;
}

int CAutorunManagerForm::countChecked() const
{
    int checked = 0;
    for (int item = 0; item < m_list->itemCount(); ++item) {
        if (m_list->isChecked(item))
            ++checked;
    }
    return checked;
}

void CAutorunManagerForm::applyChanges()
{
    const int items = m_list->itemCount();
    // Taken before anything is switched: this is the number of check marks the rescan should show
    // again.
    const int checked = countChecked();
    // Collected before the first toggle, so the choice rests on the records as the user saw them
    // and not on values that a toggle has already altered.
    std::vector<const qv::AutorunRecord*> changed;
    for (int item = 0; item < items; ++item) {
        if (const qv::AutorunRecord* record = recordOf(item);
            record != nullptr && m_list->isChecked(item) != record->enabled)
            changed.push_back(record);
    }
    int failures = 0;
    for (const qv::AutorunRecord* record : changed) {
        // One failure does not stop the rest; the remaining entries are still switched, and a
        // single message follows at the end.
        if (FAILED(autoruns().ToggleEnabled(record)))
            ++failures;
    }
    // The rescan shows what the places hold now: a change that did not take shows as a check
    // mark that went back.
    const HRESULT scanned = scanAndFill();
    // With 5 marks before and 4 after the rescan, some change did not take. The counts are
    // compared only while the number of items is the same, as added or vanished entries shift them
    // too. This must come before uncheckInvalid, which lowers the count itself.
    if (isVisible()
        && (failures > 0 || (m_list->itemCount() == items && countChecked() != checked)))
        m_environment.showMessage(m_environment.text(L"uAutorunmanager005"), MB_ICONERROR);
    if (m_skipBad->isChecked())
        uncheckInvalid();
    if (FAILED(scanned))
        throw qv::CToolError(L"The list of programs started with Windows cannot be read.");
}

bool CAutorunManagerForm::confirmRemove(const std::wstring& caption)
{
    // Joined, not formatted: neither the texts nor the caption are read for placeholders.
    const std::wstring question = m_environment.text(L"uAutorunmanager008") + L"\r\n'" + caption
        + L"'\r\n" + m_environment.text(L"uAutorunmanager009") + L" Auto-Start List?";
    // No is the default: a removal cannot be taken back.
    return m_environment.showMessage(question, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
}

void CAutorunManagerForm::removeSelected()
{
    const int selected = m_list->selectedItem();
    const qv::AutorunRecord* record = selected >= 0 ? recordOf(selected) : nullptr;
    if (record == nullptr)
        return;
    // Copied now, because fillList replaces the items and the error text below still needs the
    // caption.
    const std::wstring caption = m_list->itemText(selected);
    // S_FALSE is a success code, so a declined question passes the FAILED test at the end without
    // an error.
    HRESULT result = S_FALSE;
    if (confirmRemove(caption))
        result = autoruns().Remove(record);
    // The library's records without a rescan; the removed one is gone from them.
    fillList();
    if (m_skipBad->isChecked())
        uncheckInvalid();
    // Called directly so that the panel does not go on describing the removed entry if the
    // refilled list reports no change of selection.
    showDetails();
    // Thrown after the refill, so the list already shows what the library holds when the message
    // appears.
    if (FAILED(result))
        throw qv::CToolError(L"The entry " + caption
                             + L" cannot be removed from the programs started with Windows.");
}

// Changes check marks only; no entry is switched until the changes are applied.
void CAutorunManagerForm::setChecks(Check check)
{
    for (int item = 0; item < m_list->itemCount(); ++item) {
        const bool checked = check == Check::All ? true
            : check == Check::None               ? false
                                                 : !m_list->isChecked(item);
        m_list->setChecked(item, checked);
    }
}

// Unlike uncheckInvalid this also sets marks: a disabled entry whose file exists becomes ticked
// and so turns into a pending change.
void CAutorunManagerForm::checkInvalid()
{
    for (int item = 0; item < m_list->itemCount(); ++item) {
        if (const qv::AutorunRecord* record = recordOf(item))
            m_list->setChecked(
                item, qv::fileExists(m_environment.commandFileName(record->command.view())));
    }
}

void CAutorunManagerForm::uncheckInvalid()
{
    for (int item = 0; item < m_list->itemCount(); ++item) {
        const qv::AutorunRecord* record = recordOf(item);
        // Unticked items are passed over before the disk is asked. For an enabled entry with a
        // missing file the mark goes while the record stays enabled, so hasChanges turns true and
        // Apply lights up; the entry itself is not switched off here.
        if (record != nullptr && m_list->isChecked(item)
            && !qv::fileExists(m_environment.commandFileName(record->command.view()))) {
            m_list->setChecked(item, false);
            // Remembered so that the status bar can tell these entries from those the user
            // unticked.
            m_uncheckedMissing.push_back(record);
        }
    }
}

std::wstring CAutorunManagerForm::selectedExistingFile() const
{
    const qv::AutorunRecord* record = selectedRecord();
    if (record == nullptr)
        return {};
    std::wstring file = m_environment.commandFileName(record->command.view());
    // The file may have gone since the scan.
    return qv::fileExists(file) ? file : std::wstring();
}

void CAutorunManagerForm::fileProperties()
{
    if (const std::wstring file = selectedExistingFile(); !file.empty())
        m_environment.showFileProperties(handle(), file);
}

void CAutorunManagerForm::openFolder()
{
    const std::wstring file = selectedExistingFile();
    if (const std::wstring folder = qv::folderOf(file); !folder.empty() && qv::folderExists(folder))
        m_environment.openFolder(handle(), folder);
}

void CAutorunManagerForm::runFile()
{
    // Only the file is handed on, not the record's whole command.
    if (const std::wstring file = selectedExistingFile(); !file.empty())
        m_environment.runProgram(file);
}

void CAutorunManagerForm::moreInfo()
{
    // Searches for the record's full name, extension included, not for the shortened caption in
    // the list. No file is needed, so this also works for an entry whose program is missing.
    if (const qv::AutorunRecord* record = selectedRecord())
        m_environment.openWebAddress(qv::webSearchAddress(record->name.view()));
}

void CAutorunManagerForm::showDetails()
{
    // Selection changes can still arrive after formDestroy has released the library, when the
    // items' pointers are no longer valid. Without the library the selection counts as empty.
    const qv::AutorunRecord* record = m_autoruns ? selectedRecord() : nullptr;
    // Shared by the two cases without a file: back to the default icon, with the company and
    // version lines hidden and the reason shown in the description line.
    const auto showNothing = [this](const wchar_t* text) {
        setDetailsIcon(nullptr);
        m_company->setVisible(false);
        m_version->setVisible(false);
        m_description->setText(text);
    };
    if (record == nullptr) {
        showNothing(L"<no items selected>");
        return;
    }
    // The whole command is tried as a path first, which suits an unquoted path with spaces such as
    // C:\Program Files\Tool\tool.exe. Only when no such file exists does commandFileName pick the
    // file out of the command.
    std::wstring path = record->command.str();
    if (!qv::fileExists(path))
        path = m_environment.commandFileName(record->command.view());
    if (!qv::fileExists(path)) {
        showNothing(L"<file not found>");
        return;
    }

    const CFileInfoResources resources(path);
    const std::wstring descriptionValue = resources.value(L"FileDescription");
    const std::wstring versionValue = resources.value(L"FileVersion");
    const std::wstring companyValue = resources.value(L"CompanyName");
    // The leading space belongs to the text because it is joined to the file name: "tool.exe
    // (Example Tool)" or "tool.exe <no description>".
    const std::wstring description =
        descriptionValue.empty() ? L" <no description>" : L" (" + descriptionValue + L")";
    const std::wstring version =
        versionValue.empty() ? L" <no version>" : L"Version: " + versionValue;
    const std::wstring company =
        companyValue.empty() ? L"<no company information>" : L"Company: " + companyValue;

    HICON large = nullptr;
    // The return value alone does not tell: it can be UINT_MAX on an error, which is not 0. The
    // handle is tested too, and null leads to the default icon.
    if (ExtractIconExW(path.c_str(), 0, &large, nullptr, 1) == 0 || large == nullptr)
        large = nullptr;
    // Ownership of the icon passes to the window here, before the texts are set, so an exception
    // from those calls does not leak it.
    setDetailsIcon(large);
    m_description->setText(qv::fileNameOf(path) + description);
    m_company->setText(company);
    m_version->setText(version);
    m_company->setVisible(true);
    m_version->setVisible(true);
}

// Takes ownership of the icon; null shows the default one, which is never stored in m_fileIcon and
// so never destroyed. Do not pass the icon already held, as it would be destroyed while on
// display.
void CAutorunManagerForm::setDetailsIcon(HICON icon) noexcept
{
    m_icon->setIcon(icon != nullptr ? icon : m_defaultIcon);
    // The control has its new picture by now. Destroying the old icon earlier would leave the
    // control drawing from a dead handle.
    if (m_fileIcon != nullptr)
        DestroyIcon(m_fileIcon);
    m_fileIcon = icon;
}

} // namespace autostel
