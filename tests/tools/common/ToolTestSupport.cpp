/*
 * Drives the tools' windows, child processes and the help viewer from a test and reads back what
 * they show. Waiting for windows and conditions goes through waitUntil, which handles this
 * thread's messages between two looks at its condition, so the test's own windows stay alive
 * meanwhile. The window searches pass a small struct through the LPARAM of an enumeration
 * callback. The drawing checks read pixels from a window's device context, so the window has to be
 * painted and uncovered at that moment. Shell calls and the help address land in file-level
 * variables, because the functions that record them are plain callbacks without a context.
 */
#include "tests/tools/common/ToolTestSupport.h"

#include "tools/common/CButton.h"
#include "tools/common/CForm.h"
#include "tools/common/CListView.h"
#include "tools/common/SafeShellOpen.h"
#include "tests/windows/CImportHook.h"

#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>
#include <cstdlib>
#include <cstdarg>
#include <stdexcept>

namespace tooltest {

namespace {

// Outlives each CShellRecorder, as the recording function has no object to write to. A second
// recorder would empty the calls of the first.
std::vector<ShellCall> recordedShellCalls;

// Keeps the latest address only, since each match overwrites the one before. openHelpViewer
// empties it before it asks for a page.
std::wstring viewerAddress;

/// The help viewer formats the address of each page it is sent to with wsprintfW.
int WINAPIV recordViewerAddress(LPWSTR buffer, LPCWSTR format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    const int length = wvsprintfW(buffer, format, arguments);
    va_end(arguments);
    // Other texts formatted through the same import are passed on unchanged but not kept.
    if (std::wstring_view(buffer).starts_with(L"mk:@MSITStore:"))
        viewerAddress = buffer;
    return length;
}

/// The visible help viewer window of this process, or null.
HWND helpViewerWindow()
{
    struct Search
    {
        HWND found = nullptr;
    } search;
    EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
            DWORD process = 0;
            GetWindowThreadProcessId(window, &process);
            // The process check keeps out help viewers that other programs have open.
            if (process != GetCurrentProcessId() || !IsWindowVisible(window)
                || windowClass(window) != L"HH Parent")
                return TRUE;
            reinterpret_cast<Search*>(data)->found = window;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

/// The captions of the top-level items of a tree view.
std::vector<std::wstring> treeItems(HWND tree)
{
    std::vector<std::wstring> captions;
    // Only siblings of the root are walked, so nested entries do not appear. The messages carry
    // pointers to local memory, which works because helpViewerWindow picks windows of this process
    // only.
    auto item = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0));
    for (; item != nullptr;
         item = reinterpret_cast<HTREEITEM>(
             SendMessageW(tree, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(item)))) {
        wchar_t text[256] = {};
        TVITEMW query{};
        query.mask = TVIF_TEXT;
        query.hItem = item;
        query.pszText = text;
        // The limit counts the closing NUL, so a caption is cut after 255 characters.
        query.cchTextMax = 256;
        SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&query));
        captions.emplace_back(text);
    }
    return captions;
}

/// The bounds of the first row of a group's header; false when the header is not shown.
bool headerRowBounds(const qv::CListView& list, int group, RECT& bounds)
{
    // Looks for the first row that belongs to the group. If the loop runs past the last row, the
    // group has none and the message below is not sent.
    int row = 0;
    while (row < list.rowCount() && list.rowGroup(row) != group)
        ++row;
    bounds = {};
    // LVM_GETITEMRECT reads the wanted part of the row from the left member and then overwrites it
    // with the result, so it has to be set right before the call.
    bounds.left = LVIR_BOUNDS;
    return row < list.rowCount()
        && SendMessageW(list.handle(), LVM_GETITEMRECT, static_cast<WPARAM>(row),
                        reinterpret_cast<LPARAM>(&bounds));
}

/// Whether the group's header is drawn with its gradient and a caption.
bool isHeaderDrawn(const qv::CListView& list, int group)
{
    RECT bounds{};
    if (!headerRowBounds(list, group, bounds))
        return false;
    RECT client{};
    GetClientRect(list.handle(), &client);
    const int height = list.form().scale(qv::CListView::kHeaderHeight);
    // Sums the differences of the three channels, from 0 to 765. RGB(30, 60, 120) is 14 + 8 + 10 =
    // 32 away from the caption's RGB(16, 52, 110) and counts as ink below the limit of 60.
    const auto distance = [](COLORREF a, COLORREF b) {
        return std::abs(GetRValue(a) - GetRValue(b)) + std::abs(GetGValue(a) - GetGValue(b))
            + std::abs(GetBValue(a) - GetBValue(b));
    };

    // Nothing here repaints the list, so a pending paint must be done before. A pixel outside the
    // visible area reads as CLR_INVALID with all channels at 255, so a header whose lower edge is
    // cut off fails the gradient test.
    const HDC context = GetDC(list.handle());
    const COLORREF top = GetPixel(context, client.right - 3, bounds.top + 1);
    const COLORREF bottom = GetPixel(context, client.right - 3, bounds.top + height - 3);
    // A flat fill fails here, because its top has no more red than its bottom.
    const bool gradient = GetBValue(bottom) > GetRValue(bottom) + 40
        && GetRValue(top) > GetRValue(bottom) && GetBValue(top) >= GetBValue(bottom);
    int captionInk = 0;
    for (int y = bounds.top + 2; y < bounds.top + height - 2; ++y) {
        for (int x = 0; x < client.right; ++x)
            captionInk += distance(GetPixel(context, x, y), RGB(16, 52, 110)) < 60 ? 1 : 0;
    }
    ReleaseDC(list.handle(), context);
    // More than the sign of the group's state, which shares the caption's colour.
    return gradient && captionInk > 100;
}

bool recordShellCall(const wchar_t* verb, const std::wstring& target)
{
    // The verb is copied into a string and therefore must not be null.
    recordedShellCalls.push_back({verb, target});
    return true;
}

std::wstring programFolder()
{
    std::wstring path(32768, L'\0');
    path.resize(GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size())));
    return path.substr(0, path.find_last_of(L'\\') + 1);
}

// Filter and result of collectProcessWindow. The class is only a view, so the caller's text has to
// live until the enumeration is over.
struct ProcessWindows
{
    DWORD process;
    std::wstring_view windowClass;
    bool visibleOnly;
    std::vector<HWND> found;
};

BOOL CALLBACK collectProcessWindow(HWND window, LPARAM parameter)
{
    auto& search = *reinterpret_cast<ProcessWindows*>(parameter);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process == search.process && (!search.visibleOnly || IsWindowVisible(window))
        && (search.windowClass.empty() || windowClass(window) == search.windowClass))
        search.found.push_back(window);
    // Goes on after a match, because all matching windows are wanted.
    return TRUE;
}

struct ChildSearch
{
    std::wstring_view windowClass;
    int skip;
    HWND found;
};

BOOL CALLBACK findChildWindow(HWND window, LPARAM parameter)
{
    auto& search = *reinterpret_cast<ChildSearch*>(parameter);
    if (windowClass(window) != search.windowClass)
        return TRUE;
    // Only children of the wanted class use up the count. With skip 1 the first match lowers it to
    // 0 and the second match is taken.
    if (search.skip-- > 0)
        return TRUE;
    search.found = window;
    return FALSE;
}

void pump()
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

} // namespace

CTempFolder::CTempFolder()
{
    wchar_t base[MAX_PATH + 1] = {};
    GetTempPathW(MAX_PATH, base);
    static unsigned counter = 0;
    for (;;) {
        // Process id and tick count keep parallel test programs apart, the counter keeps apart the
        // folders of one process.
        m_path = std::wstring(base) + L"qvtest-" + std::to_wstring(GetCurrentProcessId()) + L"-"
            + std::to_wstring(GetTickCount()) + L"-" + std::to_wstring(++counter) + L"\\";
        if (CreateDirectoryW(m_path.c_str(), nullptr))
            return;
        // A name already in use just leads to the next counter value. Any other error would come
        // back on each attempt, so it ends the loop by throwing.
        if (GetLastError() != ERROR_ALREADY_EXISTS)
            throw std::runtime_error("cannot create a temporary folder");
    }
}

CTempFolder::~CTempFolder()
{
    // The result is ignored, so a folder with files still in use stays behind silently. Whatever
    // holds files in it, such as a child process, has to be destroyed first, which means declared
    // later.
    removeFolder(m_path);
}

std::wstring buildFolder()
{
    return programFolder();
}

void writeFile(const std::wstring& path, std::string_view bytes)
{
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        throw std::runtime_error("cannot write a test file");
    DWORD written = 0;
    // Empty content needs no write: the file was already created or cut to nothing, and 0 bytes
    // written match the size of 0.
    const bool ok = bytes.empty()
        || WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    // Closed before the check, so the handle is not lost when the check throws.
    CloseHandle(file);
    if (!ok || written != bytes.size())
        throw std::runtime_error("cannot write a test file");
}

std::string readFile(const std::wstring& path)
{
    // Sharing for writing lets a test read a file that a tool still has open for writing, such as
    // a log.
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return {};
    std::string bytes;
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(file, buffer, sizeof(buffer), &got, nullptr) && got > 0)
        bytes.append(buffer, got);
    CloseHandle(file);
    return bytes;
}

void copyFromBuild(const std::wstring& folder, const std::vector<std::wstring>& names)
{
    for (const std::wstring& name : names) {
        // The names are appended as they are, so the folder needs its trailing backslash. FALSE
        // lets the copy replace a file that is already there.
        if (!CopyFileW((buildFolder() + name).c_str(), (folder + name).c_str(), FALSE))
            throw std::runtime_error("cannot copy a built file");
    }
}

bool removeFolder(const std::wstring& folder)
{
    std::wstring from = folder;
    if (!from.empty() && from.back() == L'\\')
        from.pop_back();
    if (GetFileAttributesW(from.c_str()) == INVALID_FILE_ATTRIBUTES)
        return false;
    from.push_back(L'\0'); // the list ends with a second NUL
    SHFILEOPSTRUCTW operation{};
    operation.wFunc = FO_DELETE;
    operation.pFrom = from.c_str();
    // Without this flag a question or an error dialog could stop an unattended test run.
    operation.fFlags = FOF_NO_UI;
    return SHFileOperationW(&operation) == 0;
}

bool waitUntil(const std::function<bool()>& done, DWORD timeoutMs)
{
    // The 64-bit tick count does not wrap around during a wait, as the 32-bit one does after about
    // 49 days.
    const ULONGLONG end = GetTickCount64() + timeoutMs;
    for (;;) {
        pump();
        // Tested before the clock, so the condition is looked at once even with a time-out of 0,
        // and a last time after the end has passed.
        if (done())
            return true;
        if (GetTickCount64() >= end)
            return false;
        // Sleeps until a message comes in, but no longer than 20 ms, since the end of a process or
        // a window of another program sends no message to this thread.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
}

CChildProcess::CChildProcess(const std::wstring& program, const std::wstring& arguments,
                             const std::wstring& folder)
{
    // The quotes keep a path with blanks together as one argument. The string is not const because
    // CreateProcessW may write into the buffer it is given.
    std::wstring commandLine =
        L"\"" + program + L"\"" + (arguments.empty() ? L"" : L" " + arguments);
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        folder.empty() ? nullptr : folder.c_str(), &startup, &m_info))
        throw std::runtime_error("cannot start a child process: error "
                                 + std::to_string(GetLastError()));
}

CChildProcess::~CChildProcess()
{
    if (running()) {
        TerminateProcess(m_info.hProcess, 99);
        // TerminateProcess returns before the process is gone. The wait gives it time to let go of
        // its files, so that a temporary folder can be removed afterwards.
        WaitForSingleObject(m_info.hProcess, 10000);
    }
    CloseHandle(m_info.hThread);
    CloseHandle(m_info.hProcess);
}

bool CChildProcess::waitForExit(DWORD timeoutMs)
{
    return waitUntil([this] { return !running(); }, timeoutMs);
}

bool CChildProcess::running() const noexcept
{
    // A process handle is signalled once the process has ended, and a wait of 0 only asks for that
    // state. The exit code could not tell, as a process may itself return the value of
    // STILL_ACTIVE.
    return WaitForSingleObject(m_info.hProcess, 0) == WAIT_TIMEOUT;
}

DWORD CChildProcess::exitCode() const noexcept
{
    // Stays in place if the query fails.
    DWORD code = STILL_ACTIVE;
    GetExitCodeProcess(m_info.hProcess, &code);
    return code;
}

std::vector<HWND> CChildProcess::windows(std::wstring_view wantedClass, bool visibleOnly) const
{
    ProcessWindows search{m_info.dwProcessId, wantedClass, visibleOnly, {}};
    EnumWindows(&collectProcessWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND CChildProcess::waitForWindow(std::wstring_view windowClass, DWORD timeoutMs) const
{
    HWND found = nullptr;
    waitUntil(
        [&] {
            const std::vector<HWND> visible = windows(windowClass, true);
            found = visible.empty() ? nullptr : visible.front();
            // Also stops when the process has ended, so a tool that fails early does not cost the
            // whole time-out. The result is then null.
            return found != nullptr || !running();
        },
        timeoutMs);
    return found;
}

ShownMessageBox CChildProcess::answerMessageBox(DWORD timeoutMs) const
{
    ShownMessageBox box;
    // This is the class of standard dialogs in general, so the first visible dialog of the process
    // is taken for the message box.
    box.window = waitForWindow(L"#32770", timeoutMs);
    if (box.window == nullptr)
        return {};
    // The box may still be filling its controls.
    waitUntil([&] { return GetDlgItem(box.window, 0xFFFF) != nullptr; }, 5000);
    box.caption = windowText(box.window);
    box.text = windowText(GetDlgItem(box.window, 0xFFFF));
    // Posted rather than sent, so the test does not block while the other process handles the
    // click. The box may still be open on return, or its handle may already be invalid.
    PostMessageW(box.window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(box.window, IDOK)));
    return box;
}

std::wstring windowText(HWND window)
{
    // One character more than the length, for the closing NUL; the text is then cut to what was
    // copied. A null window gives an empty text, as both calls return 0.
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(
        static_cast<size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

std::wstring windowClass(HWND window)
{
    wchar_t name[256] = {};
    return std::wstring(name, static_cast<size_t>(GetClassNameW(window, name, 256)));
}

HWND findChild(HWND parent, std::wstring_view wantedClass, int skip)
{
    ChildSearch search{wantedClass, skip, nullptr};
    EnumChildWindows(parent, &findChildWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

CShellRecorder::CShellRecorder()
{
    // Drops what an earlier recorder left in the shared list.
    recordedShellCalls.clear();
    qv::setShellOpenFunction(&recordShellCall);
}

CShellRecorder::~CShellRecorder()
{
    qv::setShellOpenFunction(nullptr);
}

const std::vector<ShellCall>& CShellRecorder::calls() const noexcept
{
    // The reference stays connected to the shared list: calls made later show up in it, and
    // clear() empties it.
    return recordedShellCalls;
}

std::wstring CShellRecorder::targets() const
{
    std::wstring joined;
    for (const ShellCall& call : recordedShellCalls)
        joined += (joined.empty() ? L"" : L" | ") + call.target;
    return joined;
}

void CShellRecorder::clear() noexcept
{
    recordedShellCalls.clear();
}

CaptionInk captionInk(HWND window)
{
    RECT client{};
    GetClientRect(window, &client);
    const HDC context = GetDC(window);
    // Ink is clearly darker than the face beside the caption; the frame's 3 pixels are left out.
    const COLORREF face = GetPixel(context, 4, client.bottom / 2);
    // Brightness is the sum of the channels. A face of RGB(240, 240, 240) gives 720, so pixels
    // below 570 are ink: RGB(180, 180, 180) with 540 is, RGB(200, 200, 200) with 600 is not.
    const int faceLevel = GetRValue(face) + GetGValue(face) + GetBValue(face);
    CaptionInk ink;
    int first = -1;
    int last = -1;
    int inkPixels = 0;
    int runs = 0;
    for (int y = 3; y < client.bottom - 3; ++y) {
        bool inRun = false;
        for (int x = 3; x < client.right - 3; ++x) {
            const COLORREF color = GetPixel(context, x, y);
            const int level = GetRValue(color) + GetGValue(color) + GetBValue(color);
            const bool isInk = level < faceLevel - 150;
            if (isInk) {
                first = first < 0 ? x : std::min(first, x);
                last = std::max(last, x);
                ++inkPixels;
                // A run starts where ink follows a pixel without ink. A line with ink at x = 5, 6
                // and 9 has 2 runs and 3 ink pixels, which is a mean stroke of 1.5.
                runs += inRun ? 0 : 1;
            }
            inRun = isInk;
            // Counts the paler pixels too, so the smoothed edges of the letters add to the
            // darkness although they are not ink.
            ink.darkness += std::max(faceLevel - level, 0);
        }
    }
    const auto font = reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0));
    // A control that answers null to WM_GETFONT draws in the system font.
    const HGDIOBJ old = SelectObject(context, font != nullptr ? font : GetStockObject(SYSTEM_FONT));
    wchar_t fontFace[LF_FACESIZE] = {};
    // Asks for the face the system really selected, which can differ from the one the font names.
    GetTextFaceW(context, LF_FACESIZE, fontFace);
    SelectObject(context, old);
    ReleaseDC(window, context);
    // Both end columns count: first 10 and last 59 give 50.
    ink.width = first < 0 ? 0 : last - first + 1;
    ink.stroke = runs > 0 ? static_cast<double>(inkPixels) / runs : 0;
    ink.face = fontFace;
    return ink;
}

std::pair<CaptionInk, CaptionInk> captionInkWithPlainTwin(qv::CButton& button)
{
    // Marks the whole button as outdated, so that UpdateWindow paints it at once and the pixels
    // read next are current.
    InvalidateRect(button.handle(), nullptr, TRUE);
    UpdateWindow(button.handle());
    const CaptionInk own = captionInk(button.handle());
    // The twin covers the button while it is measured, so both stand on the same background.
    RECT bounds{};
    GetWindowRect(button.handle(), &bounds);
    // Treats the rectangle as two points and moves them from screen to form coordinates.
    MapWindowPoints(nullptr, button.form().handle(), reinterpret_cast<POINT*>(&bounds), 2);
    // Turns pixels back into the 96 dpi units in which bounds are given to add. Where scale(96)
    // yields 144, 150 pixels become 100 units.
    const auto design = [&button](LONG pixels) {
        return MulDiv(static_cast<int>(pixels), 96, button.form().scale(96));
    };
    auto& twin = button.form().add<qv::CButton>(L"btnPlainTwin", button.text(),
                                                qv::Bounds{design(bounds.left), design(bounds.top),
                                                           design(bounds.right - bounds.left),
                                                           design(bounds.bottom - bounds.top)});
    // A disabled caption is drawn paler, so the states must agree for the darkness to be
    // comparable.
    twin.setEnabled(button.isEnabled());
    SetWindowPos(twin.handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    UpdateWindow(twin.handle());
    const CaptionInk plain = captionInk(twin.handle());
    // The form keeps the twin; hiding it uncovers the button again.
    twin.setVisible(false);
    return {own, plain};
}

bool drawsCaptionBold(qv::CButton& button)
{
    const auto [own, plain] = captionInkWithPlainTwin(button);
    // Bold cuts draw strokes a fifth to a third wider at these sizes; a thin face made heavier by
    // the system stays below that.
    return own.face == plain.face && plain.width > 10 && own.width > plain.width
        && own.darkness > plain.darkness && own.stroke >= 1.15 * plain.stroke;
}

std::vector<int> groupsWithoutDrawnHeader(const qv::CListView& list)
{
    std::vector<int> groups;
    for (const int group : list.groups()) {
        // A group without any row in the list is reported as well, since it has no header to find.
        if (!isHeaderDrawn(list, group))
            groups.push_back(group);
    }
    return groups;
}

DrawnSign drawnGroupSign(const qv::CListView& list, int group)
{
    RECT bounds{};
    if (!headerRowBounds(list, group, bounds))
        return DrawnSign::None;
    // The sign's box: 2 × 4 pixels at 96 dpi square, 8 pixels from the header's left, centred on
    // its height. A right-pointing sign has a tall left edge, a down-pointing one a wide top.
    const qv::CForm& form = list.form();
    const int sign = form.scale(4);
    // Follows a list scrolled sideways: with the row's left edge at -50 the box starts at -42 at
    // 96 dpi. A positive edge counts as 0.
    const int left = std::min<int>(bounds.left, 0) + form.scale(8);
    const int middle = bounds.top + form.scale(qv::CListView::kHeaderHeight) / 2;
    const HDC context = GetDC(list.handle());
    const auto isInk = [context](int x, int y) {
        const COLORREF color = GetPixel(context, x, y);
        return std::abs(GetRValue(color) - 16) + std::abs(GetGValue(color) - 52)
            + std::abs(GetBValue(color) - 110)
            < 60;
    };
    // The most ink found in a single column and in a single row of the box.
    int tallest = 0;
    int widest = 0;
    for (int x = left; x <= left + 2 * sign; ++x) {
        int tall = 0;
        for (int y = middle - sign; y <= middle + sign; ++y)
            tall += isInk(x, y) ? 1 : 0;
        tallest = std::max(tallest, tall);
    }
    for (int y = middle - sign; y <= middle + sign; ++y) {
        int wide = 0;
        for (int x = left; x <= left + 2 * sign; ++x)
            wide += isInk(x, y) ? 1 : 0;
        widest = std::max(widest, wide);
    }
    ReleaseDC(list.handle(), context);
    if (tallest < sign && widest < sign)
        return DrawnSign::None;
    // A right-pointing triangle with 9 ink pixels in its tallest column and 5 in its widest row is
    // Collapsed. A tie counts as Expanded.
    return tallest > widest ? DrawnSign::Collapsed : DrawnSign::Expanded;
}

HelpView openHelpViewer(const std::function<void()>& openHelp)
{
    // Loaded before the help is opened, so that its import can be hooked in time. The inner block
    // ends the hook before the library is released.
    const HMODULE viewer = LoadLibraryW(L"hhctrl.ocx");
    if (viewer == nullptr)
        throw std::runtime_error("The help viewer cannot be loaded.");
    HelpView view;
    {
        const wintest::CImportHook hook(viewer, "user32.dll", "wsprintfW", &recordViewerAddress);
        viewerAddress.clear();
        openHelp();
        HWND window = nullptr;
        waitUntil([&window] { return (window = helpViewerWindow()) != nullptr; });
        // Running out of time is no error here; the address then stays empty and the test can
        // check for that.
        waitUntil([] { return !viewerAddress.empty(); }, 5000);
        if (window != nullptr) {
            view.caption = windowText(window);
            if (const HWND tree = findChild(window, L"SysTreeView32"))
                view.contents = treeItems(tree);
            SendMessageW(window, WM_CLOSE, 0, 0);
            // Waits for the window to vanish, or the next search could find this old viewer.
            waitUntil([] { return helpViewerWindow() == nullptr; }, 5000);
        }
        view.address = viewerAddress;
    }
    FreeLibrary(viewer);
    return view;
}

} // namespace tooltest
