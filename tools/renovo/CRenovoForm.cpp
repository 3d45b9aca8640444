// The wizard's pages and steps. Requests run on the session's workers while this thread handles its
// messages in wait(), which is how Close reaches cancelClick during a request.
#include "tools/renovo/CRenovoForm.h"

#include "tools/common/CApplication.h"
#include "tools/common/CButton.h"
#include "tools/common/CCheckBox.h"
#include "tools/common/CDiagnostics.h"
#include "tools/common/CLabel.h"
#include "tools/common/CListView.h"
#include "tools/common/CPanel.h"
#include "tools/common/CProgressBar.h"
#include "tools/common/CSharedGlobals.h"
#include "tools/common/MainFunctions.h"
#include "tools/common/CRegistryKey.h"
#include "tools/common/ModulePaths.h"
#include "tools/common/SafeShellOpen.h"
#include "tools/common/TextFormat.h"
#include "tools/renovo/CReportForm.h"
#include "tools/renovo/FileAccess.h"
#include "tools/renovo/RenovoErrors.h"

#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>
#include <cstdint>

namespace renovo {

namespace {

constexpr UINT kStatusTimer = 1;
constexpr UINT kStatusTimerMs = 500;
constexpr DWORD kSignalTimeoutMs = 5000;
constexpr int kStatusColumn = 1;

/// The machine's settings of the updater, below HKEY_LOCAL_MACHINE.
std::wstring settingsKey()
{
    // The name is appended without a separator, so the registry path has to bring its own trailing
    // backslash.
    return qv::CSharedGlobals::globals()->GetRegistryPath().str() + L"Settings";
}

// The client size goes with the fixed positions in createControls: a text at 24 with a width of
// 494 leaves 24 free on the right, 542 in all.
qv::FormDesign renovoDesign(bool quiet)
{
    qv::FormDesign design;
    design.name = L"frmMainRenovo";
    design.caption = CRenovoForm::kTitle;
    design.clientWidth = 542;
    design.clientHeight = 366;
    design.border = qv::BorderStyle::Single;
    design.minimizeBox = true;
    design.maximizeBox = false;
    design.background = RGB(255, 255, 255);
    design.showOnRun = !quiet;
    return design;
}

/// A group frame that the form's background is painted through, so that controls hidden inside
/// it are erased.
class CGroupFrame : public qv::CPanel
{
public:
    CGroupFrame(std::wstring name, const qv::Bounds& bounds, std::wstring caption = {})
        : CPanel(std::move(name), bounds, qv::PanelKind::Group, std::move(caption))
    {}

protected:
    DWORD extendedStyle() const override { return WS_EX_TRANSPARENT; }
};

/// The system's small stock icons of a program, a data file, a language file and any other file.
void addEntryImages(qv::CImageList& images)
{
    // The order has to match CUpdateSession::imageIndex, whose number listUpdates puts into a row.
    // A stock icon that cannot be had is replaced by a general one, so the later images keep their
    // places: if the third is missing, the fourth is still at index 3.
    for (const SHSTOCKICONID id : {SIID_APPLICATION, SIID_DOCASSOC, SIID_WORLD, SIID_DOCNOASSOC}) {
        if (images.addStockIcon(id) < 0)
            images.addIcon(LoadIconW(nullptr, IDI_APPLICATION));
    }
}

} // namespace

CRenovoForm::CommandLine CRenovoForm::scanCommandLine(const std::vector<std::wstring>& parameters)
{
    CommandLine result;
    // Parameter 0 is the program itself. "/Q /U" sets both flags, "/U /Q" just the signal; the
    // window stays hidden either way, because the constructor joins the two.
    for (size_t i = 1; i < parameters.size(); ++i) {
        if (parameters[i] == L"/Q") {
            result.quiet = true;
        } else if (parameters[i] == L"/U") {
            result.signal = true;
            break;
        }
    }
    return result;
}

// The base is built before the members, so the design is made from the parameter and not from
// m_commandLine.
CRenovoForm::CRenovoForm(const CommandLine& commandLine)
    : CBaseLocalizedForm(renovoDesign(commandLine.quiet || commandLine.signal)),
      m_commandLine(commandLine)
{
    onCloseQuery = [this] { return closeQuery(); };
    onDestroy = [this] { formDestroy(); };
}

CRenovoForm::~CRenovoForm() = default;

// Fills m_pages with the controls that showPage turns on and off together. The status group, the
// count and the download bar stay out of those lists, because they appear while a request runs and
// not with their page.
void CRenovoForm::createControls()
{
    using qv::Bounds;
    addEntryImages(m_images);

    // Check page.
    m_pages[0].push_back(&add<qv::CLabel>(L"lblWelcome",
                                          L"Welcome to Pendravel Quenthalix Live Update Wizard. "
                                          L"Live Update will check for the new versions of the "
                                          L"program and its components. After that you can select "
                                          L"which components you want the Live Update to "
                                          L"download and install.",
                                          Bounds{24, 24, 494, 64}));
    m_pages[0].push_back(&add<qv::CLabel>(L"lblCheckHint", L"Click Next to check for new updates",
                                          Bounds{24, 110, 494, 18}));
    m_groupStatus = &add<CGroupFrame>(L"GroupStatus", Bounds{24, 196, 494, 92}, L" Check Status ");
    m_status = &add<qv::CLabel>(L"lblStatus", L"", Bounds{40, 222, 462, 18});
    m_statusProgress = &add<qv::CProgressBar>(L"prgStatus", Bounds{40, 248, 462, 18});
    for (qv::CControl* control :
         {static_cast<qv::CControl*>(m_groupStatus), static_cast<qv::CControl*>(m_status),
          static_cast<qv::CControl*>(m_statusProgress)})
        control->setVisible(false);

    // List page.
    m_pages[1].push_back(&add<qv::CLabel>(L"lblListInfo",
                                          L"Live Update found the following updates available for "
                                          L"you. Select the items you want to download and "
                                          L"install and click Next to start downloading.",
                                          Bounds{24, 14, 494, 34}));
    m_updates = &add<qv::CListView>(L"lvUpdates", Bounds{24, 52, 494, 176}, true);
    m_updates->setColumns({{L"Update Name", 400}, {L"Status", 90}});
    m_updates->setSmallImages(m_images.handle());
    // One ticked row is enough to enable Next. While listUpdates adds rows the step is still
    // Check, and during a download m_busy is set; in both cases Next is left to nextClick.
    m_updates->onItemCheck = [this](int) {
        if (m_step != Step::List || m_busy)
            return;
        bool any = false;
        for (int row = 0; row < m_updates->itemCount() && !any; ++row)
            any = m_updates->isChecked(row);
        m_next->setEnabled(any);
    };
    // The row's data holds the number of the entry in the index, which need not equal the row.
    // During a download the label shows the package's name instead, so a selection must not
    // overwrite it.
    m_updates->onSelectItem = [this](int row, bool selected) {
        if (!selected || m_busy || !m_session)
            return;
        const auto entry = static_cast<int>(reinterpret_cast<intptr_t>(m_updates->itemData(row)));
        if (m_session->refused(entry))
            m_description->setText(
                qv::formatText(qv::localized(L"uLiveUpdate026"), {m_session->failure(entry)}));
        else if (const CUpdateIndex::Entry* item = m_session->index().item(entry))
            m_description->setText(item->description);
    };
    m_pages[1].push_back(m_updates);
    m_pages[1].push_back(&add<CGroupFrame>(L"pnlDetails", Bounds{24, 232, 494, 80}));
    m_description = &add<qv::CLabel>(L"lblDescription", L"", Bounds{36, 248, 360, 34});
    m_pages[1].push_back(m_description);
    m_count = &add<qv::CLabel>(L"lblCount", L"", Bounds{400, 248, 106, 18}, qv::Alignment::Right);
    m_download = &add<qv::CProgressBar>(L"prgDownload", Bounds{36, 286, 470, 16});

    // Finish page.
    // The page's button is Finish, and its words say so.
    m_pages[2].push_back(
        &add<qv::CLabel>(L"lblFinishInfo",
                         L"All the selected updates were downloaded and are ready to be installed.",
                         Bounds{24, 24, 494, 40}));
    m_pages[2].push_back(&add<qv::CLabel>(
        L"lblFinishHint", L"Click Finish to set up the new updates", Bounds{24, 84, 494, 18}));
    m_run = &add<qv::CCheckBox>(L"cbRun", L"Start Pendravel Quenthalix after the update is done",
                                Bounds{24, 120, 494, 20}, true);
    m_pages[2].push_back(m_run);

    // Buttons under a line, on every page.
    add<qv::CPanel>(L"bvlButtons", Bounds{0, 322, 542, 2}, qv::PanelKind::Line);
    m_back = &add<qv::CButton>(L"btnBack", L"< Back", Bounds{262, 334, 80, 24});
    m_back->setEnabled(false);
    m_next = &add<qv::CButton>(L"btnNext", L"Next >", Bounds{344, 334, 80, 24});
    m_next->onClick = [this] { nextClick(); };
    m_cancel = &add<qv::CButton>(L"btnCancel", L"Close", Bounds{446, 334, 80, 24});
    m_cancel->onClick = [this] { cancelClick(); };
    setDefaultButton(m_next);
    setCancelButton(m_cancel);
    showPage(Step::Check);
}

void CRenovoForm::afterCreate()
{
    CBaseLocalizedForm::afterCreate();
    try {
        formCreate();
    } catch (const qv::CToolError& error) {
        // The start failed: the message, then the end without the window.
        qv::showAppMessage(error.message(), MB_ICONERROR);
        // The quit message is posted after the message box has closed, because a modal box ends as
        // soon as its loop meets WM_QUIT.
        endWithoutWindow(1);
    } catch (...) {
        qv::CApplication::showException(nullptr);
        endWithoutWindow(1);
    }
}

void CRenovoForm::formCreate()
{
    // The caption has to be complete before the branch below: signalRunningUpdater looks for a
    // window with this same title, version included.
    setText(std::wstring(kTitle) + L" Version: "
            + qv::CSharedGlobals::globals()->GetProgramVersion().str());
    // A signalling start leaves the update folder to the running updater.
    if (m_commandLine.signal)
        return signalRunningUpdater();
    m_programFolder = qv::programFolder();
    // From here on formDestroy empties this folder. A signalling start has returned with the path
    // still empty, which is what keeps formDestroy away from it.
    m_updateFolder = m_programFolder + L"Update\\";
    m_errorFormat = qv::localized(L"uLiveUpdate005");
    m_noUpdatesText = qv::localized(L"uLiveUpdate006");
    if (!CreateDirectoryW(m_updateFolder.c_str(), nullptr)
        && GetLastError() != ERROR_ALREADY_EXISTS)
        throwLastError(L"Cannot create the folder", m_updateFolder);
    m_step = Step::Check;
    m_busy = false;
    m_cancelled = false;
    m_liveUpdateUrl = qv::CSharedGlobals::globals()->GetLiveUpdateURL().str();
    if (!updateServerConfigured())
        showNoUpdateServer();
}

bool CRenovoForm::updateServerConfigured() const
{
    // Both are needed: an address to ask and a key to check the answer with. A key of blanks alone
    // counts as none. Its content is not examined here but when the session calls loadKey.
    if (qv::isPlaceholderAddress(m_liveUpdateUrl))
        return false;
    const auto key =
        qv::CRegistryKey::open(HKEY_LOCAL_MACHINE, settingsKey()).readString(kPublicKeyValue);
    return key && key->find_first_not_of(L" \t\r\n") != std::wstring::npos;
}

void CRenovoForm::showNoUpdateServer()
{
    qv::CControl* welcome = controlByName(L"lblWelcome");
    welcome->setBounds({24, 24, 494, 150});
    welcome->setText(qv::localized(L"uLiveUpdate021"));
    qv::CControl* hint = controlByName(L"lblCheckHint");
    hint->setVisible(false);
    std::erase(m_pages[0], hint); // stays hidden
    m_next->setEnabled(false);
}

void CRenovoForm::signalRunningUpdater()
{
    const std::wstring caption = text();
    // FindWindowW matches class and caption, and this window has both. It gives up its caption
    // before the search, so that it does not find itself.
    setText(L"");
    wchar_t className[64] = {};
    GetClassNameW(handle(), className, 64);
    if (const HWND running = FindWindowW(className, caption.c_str())) {
        DWORD_PTR answer = 0;
        // A plain SendMessage would block for as long as the other process does not answer; this
        // one gives up after five seconds, or earlier if the window is known to hang.
        SendMessageTimeoutW(running, kRenovoSignalMessage, 0, 0, SMTO_ABORTIFHUNG, kSignalTimeoutMs,
                            &answer);
    }
    endWithoutWindow(0);
}

void CRenovoForm::endWithoutWindow(int exitCode)
{
    PostQuitMessage(exitCode);
    destroy();
}

// The values of Step are the indexes into m_pages. The controls outside those lists are hidden
// here on foreign pages but not shown: checkForUpdates, downloadUpdates and packageStarted do
// that.
void CRenovoForm::showPage(Step step)
{
    for (int page = 0; page < 3; ++page) {
        if (page != static_cast<int>(step)) {
            for (qv::CControl* control : m_pages[page])
                control->setVisible(false);
        }
    }
    for (qv::CControl* control : m_pages[static_cast<int>(step)])
        control->setVisible(true);
    if (step != Step::Check) {
        m_groupStatus->setVisible(false);
        m_status->setVisible(false);
        m_statusProgress->setVisible(false);
    }
    if (step != Step::List) {
        m_count->setVisible(false);
        m_download->setVisible(false);
    }
}

void CRenovoForm::nextClick()
{
    switch (m_step) {
    case Step::Check: {
        if (!updateServerConfigured())
            return;
        m_next->setEnabled(false);
        // The check has no known total, so the bar just moves by one every 500 ms. The ticks
        // arrive because wait() handles this thread's messages while the request runs.
        setTimer(kStatusTimer, kStatusTimerMs, [this] { m_statusProgress->step(1); });
        // listUpdates needs the session and its index, so it runs after a successful check only. A
        // cancel confirmed on the way counts even if both succeed.
        const bool found = checkForUpdates() && listUpdates();
        killTimer(kStatusTimer);
        if (!found || m_cancelled) {
            close();
            return;
        }
        m_step = Step::List;
        showPage(m_step);
        m_updates->selectItem(0);
        ListView_SetItemState(m_updates->handle(), 0, LVIS_DROPHILITED, LVIS_DROPHILITED);
        m_updates->focus();
        m_next->setEnabled(true);
        break;
    }
    case Step::List:
        m_next->setEnabled(false);
        // The ticks must not change from here on, because showFinishInfo counts them again after
        // the download.
        m_updates->setEnabled(false);
        downloadUpdates();
        if (m_cancelled) {
            close();
            return;
        }
        m_step = Step::Finish;
        // Has to precede showPage: it may take the hint off the finish page's list, and showPage
        // would otherwise show the hint again.
        showFinishInfo();
        showPage(m_step);
        m_next->setText(qv::localized(L"uLiveUpdate007"));
        m_next->setEnabled(true);
        // The list that had the keys is disabled: Finish takes them, as Next did before.
        m_next->focus();
        break;
    case Step::Finish:
        m_next->setEnabled(false);
        m_cancel->setEnabled(false);
        // closeQuery refuses to close while this is set, so it has to be cleared before the
        // close() below.
        m_installing = true;
        installUpdates();
        if (m_run->isChecked()) {
            const std::wstring product = m_programFolder + kProductProgram;
            if (qv::fileExists(product))
                startProgram(product);
        }
        m_installing = false;
        close();
        break;
    }
}

void CRenovoForm::cancelClick()
{
    if (!m_busy) {
        close();
        return;
    }
    // During a request this runs nested in checkForUpdates or downloadUpdates, through their
    // message handling. They stand still until the question is answered, so m_busy cannot change
    // meanwhile.
    if (messageBox(qv::localized(L"uLiveUpdate001"), MB_ICONQUESTION | MB_YESNO) != IDYES)
        return;
    // Set before cancel(), so that whatever the session reports while stopping is already taken as
    // cancelled: checkForUpdates then shows no error, and packageFinished picks the text for a
    // cancel.
    m_cancelled = true;
    m_cancel->setEnabled(false);
    // A click can arrive through processMessages in checkForUpdates before makeSession has run,
    // and then there is no session yet.
    if (m_session)
        m_session->cancel();
}

bool CRenovoForm::closeQuery()
{
    // The close box while a request runs asks like Close; the stop then closes the window.
    if (m_busy) {
        // A disabled Close means that the stop is confirmed already, so the question is not
        // repeated. The answer is false even after a Yes, because the functions of the request are
        // still on the stack; nextClick closes the window once they have returned.
        if (m_cancel->isEnabled())
            cancelClick();
        return false;
    }
    return !m_installing;
}

void CRenovoForm::formDestroy()
{
    // The session works in the update folder, so it goes before the folder is emptied.
    m_session.reset();
    if (m_updateFolder.empty())
        return;
    // Downloads and everything unpacked from them go, folders included.
    emptyFolder(m_updateFolder);
}

// False makes nextClick close the window, so the reason is shown here first, except after a
// cancel.
bool CRenovoForm::checkForUpdates()
{
    m_busy = true;
    m_groupStatus->setVisible(true);
    m_status->setVisible(true);
    m_statusProgress->setVisible(true);
    m_status->setText(qv::localized(L"uLiveUpdate002"));
    qv::CApplication::processMessages();

    std::wstring version;
    try {
        version = qv::CSharedGlobals::globals()->GetProgramVersion().str();
    } catch (const std::exception&) {
        m_busy = false;
        messageBox(qv::formatText(m_errorFormat, {qv::localized(L"uLiveUpdate003")}), MB_ICONERROR);
        return false;
    }
    m_statusProgress->setPosition(0);
    try {
        m_session = makeSession();
        m_session->fetchIndex();
    } catch (const qv::CToolError& error) {
        // Cleared before the box and the return: left set, it would make closeQuery turn down the
        // close that nextClick asks for.
        m_busy = false;
        if (!m_cancelled)
            messageBox(qv::formatText(m_errorFormat, {error.message()}), MB_ICONERROR);
        return false;
    }
    m_busy = false;
    // Stopped before the boxes below, whose own message loops would keep the ticks coming and the
    // bar moving behind them. The call in nextClick covers the paths that returned earlier.
    killTimer(kStatusTimer);

    if (m_session->describesOtherVersion(version)) {
        if (messageBox(qv::localized(L"uLiveUpdate004"), MB_ICONQUESTION | MB_YESNO) == IDYES)
            qv::CSharedGlobals::helper()->OpenURL(
                qv::CSharedGlobals::globals()->GetNewVersionURL().c_str());
        return false;
    }
    if (m_session->index().count() == 0) {
        messageBox(m_noUpdatesText, MB_ICONINFORMATION);
        return false;
    }
    return true;
}

bool CRenovoForm::listUpdates()
{
    // The session chooses the entries to list, so rows and entries are numbered apart: with 0, 2
    // and 5 listed, row 1 carries 2 in its data, and rowOfEntry(5) gives 2.
    const std::vector<int> listed = m_session->listUpdates();
    m_updates->beginUpdate();
    for (const int entry : listed) {
        const CUpdateIndex::Entry& item = *m_session->index().item(entry);
        // An entry refused as it was read (its file lies outside the program folder, say) can
        // be neither ticked nor downloaded; its reason shows when it is selected.
        const bool refused = m_session->refused(entry);
        qv::ListItem row;
        row.caption = item.name;
        // The status column shows the package's size until the download.
        row.subItems = {refused ? qv::localized(L"uLiveUpdate025")
                                : CUpdateSession::sizeText(item.size)};
        row.image = CUpdateSession::imageIndex(item.file);
        row.checked = !refused;
        row.checkBox = !refused;
        row.data = reinterpret_cast<void*>(static_cast<intptr_t>(entry));
        m_updates->addItem(row);
    }
    m_updates->endUpdate();
    if (listed.empty()) {
        messageBox(m_noUpdatesText, MB_ICONINFORMATION);
        return false;
    }
    return true;
}

void CRenovoForm::downloadUpdates()
{
    m_busy = true;
    m_download->setVisible(true);
    // Entries, not rows, go to the session. A row without a tick gets its last status now, as it
    // is not among the packages to download; a refused row keeps the one from listUpdates.
    std::vector<int> selected;
    for (int row = 0; row < m_updates->itemCount(); ++row) {
        const auto entry = static_cast<int>(reinterpret_cast<intptr_t>(m_updates->itemData(row)));
        if (m_updates->isChecked(row))
            selected.push_back(entry);
        else if (!m_session->refused(entry))
            m_updates->setItemText(row, kStatusColumn, qv::localized(L"uLiveUpdate013"));
    }
    // Nothing is returned: the outcome is left in the state of each entry, where showFinishInfo
    // reads it, and in m_cancelled.
    m_session->downloadPackages(selected);
    m_busy = false;
}

void CRenovoForm::showFinishInfo()
{
    int selected = 0;
    int failed = 0;
    for (int row = 0; row < m_updates->itemCount(); ++row) {
        if (!m_updates->isChecked(row))
            continue;
        ++selected;
        const auto entry = static_cast<int>(reinterpret_cast<intptr_t>(m_updates->itemData(row)));
        failed += m_session->index().item(entry)->state == CUpdateIndex::State::Failed;
    }
    // Without failures the page keeps its own text; with them the text says what Finish does
    // in place of the hint.
    if (failed == 0)
        return;
    // With 3 ticked and 1 failed the text is given 1 and 3. A single ticked update that failed
    // takes uLiveUpdate027, and 2 failed out of 2 take uLiveUpdate023, both without numbers.
    controlByName(L"lblFinishInfo")
        ->setText(failed < selected
                      ? qv::formatText(qv::localized(L"uLiveUpdate022"), {failed, selected})
                      : selected == 1 ? qv::localized(L"uLiveUpdate027")
                                      : qv::localized(L"uLiveUpdate023"));
    qv::CControl* hint = controlByName(L"lblFinishHint");
    hint->setVisible(false);
    std::erase(m_pages[2], hint);
}

void CRenovoForm::installUpdates()
{
    qv::CSharedGlobals::helper()->PrepareUpdateInstall();
    const CUpdateSession::Report report = m_session->install();
    // However many updates failed, the report stays on the screen with its OK.
    CReportForm window(reportSummary(report), reportDetails(report), !report.failed.empty(),
                       handle());
    window.showModal(handle());
    // showModal returns when the report is closed, so these programs start after that.
    for (const std::wstring& program : report.programsToStart)
        startProgram(program);
}

void CRenovoForm::startProgram(const std::wstring& path)
{
    // By its absolute path, without the shell: nothing else can be started in its place.
    std::wstring commandLine = L"\"" + path + L"\"";
    const std::wstring folder = qv::folderOf(path);
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    // CreateProcessW may write into the command line, hence a buffer of its own; the quotes keep a
    // path with spaces in one piece. A failure is reported and not thrown, so the caller goes on
    // with its next program.
    if (!CreateProcessW(path.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        folder.c_str(), &startup, &process)) {
        qv::CDiagnostics::reportError(L"Cannot start \"" + path + L"\": error "
                                      + std::to_wstring(GetLastError()));
        return;
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
}

int CRenovoForm::messageBox(std::wstring_view message, UINT flags)
{
    // A string_view need not end in a null character, which MessageBoxW requires, so a copy is
    // made; it lives until the call returns.
    return MessageBoxW(handle(), std::wstring(message).c_str(), qv::appMessageCaption().c_str(),
                       flags);
}

std::wstring CRenovoForm::reportSummary(const CUpdateSession::Report& report)
{
    std::wstring summary = qv::localized(L"uLiveUpdate016");
    const size_t failed = report.failed.size();
    const size_t all = failed + report.installed.size();
    if (failed == 0)
        return summary;
    // With 1 failed and 2 installed the text is given 1 and 3. A single update that failed takes
    // uLiveUpdate028, and 2 failed out of 2 take uLiveUpdate029 with the number 2.
    return summary + L"\r\n"
        + (failed < all   ? qv::formatText(qv::localized(L"uLiveUpdate024"), {failed, all})
               : all == 1 ? qv::localized(L"uLiveUpdate028")
                          : qv::formatText(qv::localized(L"uLiveUpdate029"), {all}));
}

std::wstring CRenovoForm::reportDetails(const CUpdateSession::Report& report)
{
    const std::wstring lineBreak = L"\r\n";
    // Each name brings its line break in front, so the joined text can follow its heading
    // directly, and an empty string means that there were no names.
    std::wstring installed;
    for (const std::wstring& name : report.installed)
        installed += lineBreak + name;
    std::wstring failed;
    for (const CUpdateSession::Failure& failure : report.failed)
        failed += lineBreak + failure.name
            + (failure.reason.empty() ? std::wstring() : L": " + failure.reason);
    const std::wstring none = lineBreak + qv::localized(L"uLiveUpdate015");
    return qv::localized(L"uLiveUpdate017") + L" " + lineBreak
        + (installed.empty() ? none : installed) + lineBreak + lineBreak
        + qv::localized(L"uLiveUpdate018") + L" " + lineBreak + (failed.empty() ? none : failed)
        + lineBreak + lineBreak + qv::localized(L"uLiveUpdate019");
}

std::unique_ptr<CUpdateSession> CRenovoForm::makeSession()
{
    const std::wstring settingsKey = renovo::settingsKey();
    CUpdateSession::Settings settings;
    settings.programFolder = m_programFolder;
    settings.updateFolder = m_updateFolder;
    settings.indexUrl = m_liveUpdateUrl;
    settings.policy =
        CUrlPolicy::fromRegistry(HKEY_LOCAL_MACHINE, settingsKey, kLoopbackServerValue);
    // The key's path is captured by value, since this function's variable is gone when the session
    // calls the loader later.
    settings.loadKey = [settingsKey] {
        return CSignatureVerifier::fromRegistry(HKEY_LOCAL_MACHINE, settingsKey, kPublicKeyValue);
    };
    // The interface is inherited privately, so the conversion works inside this class but not
    // within make_unique.
    IUpdateObserver& observer = *this;
    return std::make_unique<CUpdateSession>(std::move(settings), observer);
}

int CRenovoForm::rowOfEntry(int entry) const
{
    for (int row = 0; row < m_updates->itemCount(); ++row) {
        if (static_cast<int>(reinterpret_cast<intptr_t>(m_updates->itemData(row))) == entry)
            return row;
    }
    return -1;
}

void CRenovoForm::wait(HANDLE news, DWORD milliseconds)
{
    // Ends when news is set, a message is there or the time is up, without telling which, so the
    // caller has to look at news itself. MWMO_INPUTAVAILABLE also counts input that was seen but
    // not removed; without it such input could lie there until the timeout.
    MsgWaitForMultipleObjectsEx(1, &news, milliseconds, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    qv::CApplication::processMessages();
}

void CRenovoForm::phaseChanged(CHttpDownload::Phase phase)
{
    const wchar_t* key = nullptr;
    switch (phase) {
    case CHttpDownload::Phase::Starting:
        return;
    case CHttpDownload::Phase::Resolving:
        key = L"uLiveUpdateResolving";
        break;
    case CHttpDownload::Phase::Connecting:
        key = L"uLiveUpdateConnecting";
        break;
    case CHttpDownload::Phase::Requesting:
        key = L"uLiveUpdateRequesting";
        break;
    case CHttpDownload::Phase::Receiving:
        key = L"uLiveUpdateReceiving";
        break;
    case CHttpDownload::Phase::Finished:
        key = L"uLiveUpdateFinished";
        break;
    }
    m_status->setText(qv::localized(key));
}

void CRenovoForm::bytesReceived(uint64_t received)
{
    // Only packages have a size to count down from; the progress of the index is shown by the
    // timer in nextClick.
    if (m_step != Step::List)
        return;
    const int position =
        static_cast<int>(std::min<uint64_t>(received, static_cast<uint64_t>(INT32_MAX)));
    m_download->setPosition(position);
    // Not below zero, even if more arrives than the index stated. Of 1048576 bytes expected and
    // 262144 received, 786432 remain, shown as 768 KB; a part below 1 KB is dropped.
    const int64_t remaining =
        std::max<int64_t>(0, int64_t{m_expectedSize} - m_download->position());
    m_count->setText(qv::localized(L"uLiveUpdate014") + L" " + std::to_wstring(remaining / 1024)
                     + L" KB");
}

void CRenovoForm::packageStarted(int entry)
{
    const CUpdateIndex::Entry& item = *m_session->index().item(entry);
    // A negative size in the index becomes 0. bytesReceived counts down from this value, so it has
    // to be set before the first bytes arrive.
    m_expectedSize = std::max<int32_t>(0, item.size);
    m_download->setMax(m_expectedSize);
    m_download->setPosition(0);
    m_description->setText(qv::localized(L"uLiveUpdate009") + L" " + item.name);
    if (const int row = rowOfEntry(entry); row >= 0)
        m_updates->setItemText(row, kStatusColumn, qv::localized(L"uLiveUpdate010"));
    m_count->setText(L"");
    m_count->setVisible(true);
    qv::CApplication::processMessages();
}

void CRenovoForm::packageFinished(int entry)
{
    const CUpdateIndex::Entry& item = *m_session->index().item(entry);
    // Success is tested first, so a package that was complete before a cancel keeps its good
    // status. The others end as cancelled or failed, depending on m_cancelled.
    const wchar_t* key = item.state == CUpdateIndex::State::Downloaded ? L"uLiveUpdate012"
        : m_cancelled                                                  ? L"uLiveUpdate020"
                                                                       : L"uLiveUpdate011";
    if (const int row = rowOfEntry(entry); row >= 0)
        m_updates->setItemText(row, kStatusColumn, qv::localized(key));
    m_count->setVisible(false);
}

} // namespace renovo
