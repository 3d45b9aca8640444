/*
 * Runs a top-level window made from a FormDesign. create builds the window, its controls and its
 * final size; after that, messages reach handleMessage, which passes them to the controls, the
 * actions or the callbacks. Buttons, menu items and shortcuts meet in the CAction objects, found
 * by id, whose states updateActions and syncMenu copy to the screen. The form owns the controls,
 * actions, fonts, brush and accelerator table. translateKeyboard has to see key messages before
 * they are dispatched, or shortcuts and dialog keys do nothing.
 */
#include "tools/common/CForm.h"

#include "tools/common/CApplication.h"
#include "tools/common/CButton.h"
#include "tools/common/CToolError.h"
#include "tools/common/WindowNames.h"

#include <algorithm>
#include <cstring>

namespace qv {

namespace {

constexpr const wchar_t* kFormClassName = L"QvForm";

int screenDpi()
{
    const HDC screen = GetDC(nullptr);
    const int dpi = screen != nullptr ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
    if (screen != nullptr)
        ReleaseDC(nullptr, screen);
    // At 96 dpi scale returns design pixels unchanged.
    return dpi > 0 ? dpi : 96;
}

bool sameFont(const LOGFONTW& a, const LOGFONTW& b)
{
    // Decides which fonts share an entry in m_fonts. Fields not compared, such as lfWidth, do not
    // separate two fonts.
    return a.lfHeight == b.lfHeight && a.lfWeight == b.lfWeight && a.lfCharSet == b.lfCharSet
        && a.lfItalic == b.lfItalic && a.lfUnderline == b.lfUnderline
        && std::wcscmp(a.lfFaceName, b.lfFaceName) == 0;
}

} // namespace

CForm::CForm(FormDesign design) : m_design(std::move(design)), m_dpi(screenDpi())
{
    CApplication::addForm(this);
}

CForm::~CForm()
{
    CApplication::removeForm(this);
    // The window goes before the objects it draws with: until then its controls hold the fonts and
    // WM_ERASEBKGND uses the brush.
    destroy();
    if (m_accelerators != nullptr)
        DestroyAcceleratorTable(m_accelerators);
    for (const auto& font : m_fonts)
        DeleteObject(font.second);
    if (m_brush != nullptr)
        DeleteObject(m_brush);
}

void CForm::create(HWND owner)
{
    // A second call keeps the existing window, so showModal can call this for a form that was
    // merely hidden.
    if (exists())
        return;
    registerClass(kFormClassName, CS_DBLCLKS, nullptr);
    // Needed before the window exists, as WM_ERASEBKGND fills with it.
    if (m_brush == nullptr)
        m_brush = CreateSolidBrush(backgroundColor());

    // The design's client size; the frame is added once the menu is known.
    const RECT bounds{CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT + scale(m_design.clientWidth),
                      CW_USEDEFAULT + scale(m_design.clientHeight)};
    createWindow(windowExtendedStyle(), kFormClassName, m_design.caption, windowStyle(), bounds,
                 owner);
    setWindowName(handle(), m_design.name);
    createControls();
    // After createControls, since a menu set there takes height from the client area; centring
    // then needs the final size.
    fitClientSize();
    if (m_design.centred)
        centre(owner);
    afterCreate();
}

void CForm::show()
{
    ShowWindow(handle(), IsIconic(handle()) ? SW_RESTORE : SW_SHOW);
    SetForegroundWindow(handle());
}

void CForm::hide()
{
    ShowWindow(handle(), SW_HIDE);
}

bool CForm::isVisible() const noexcept
{
    return exists() && IsWindowVisible(handle());
}

void CForm::close()
{
    if (exists())
        SendMessageW(handle(), WM_CLOSE, 0, 0);
}

int CForm::showModal(HWND owner)
{
    create(owner);
    if (owner != nullptr && !IsWindowEnabled(owner))
        owner = nullptr; // already disabled by another modal window: leave it to that one
    m_modal = true;
    m_modalDone = false;
    // The result when the window is closed without endModal.
    m_modalResult = IDCANCEL;
    if (owner != nullptr)
        EnableWindow(owner, FALSE);
    show();
    // Also ends when the window was destroyed, as no endModal could follow then.
    CApplication::runModalLoop([this] { return m_modalDone || !exists(); });
    if (owner != nullptr) {
        // Enabled before this form is hidden; with the owner still disabled, the system would
        // activate some other window.
        EnableWindow(owner, TRUE);
        SetActiveWindow(owner);
    }
    if (exists())
        hide();
    m_modal = false;
    return m_modalResult;
}

void CForm::endModal(int result) noexcept
{
    // Only records the outcome; the loop in showModal sees the flag and hides the window.
    m_modalResult = result;
    m_modalDone = true;
}

int CForm::scale(int designPixels) const noexcept
{
    // MulDiv rounds to the nearest pixel: 10 design pixels become 15 at 144 dpi and 13 at 120 dpi.
    return MulDiv(designPixels, m_dpi, 96);
}

RECT CForm::scaled(const Bounds& bounds) const noexcept
{
    const int left = scale(bounds.x);
    const int top = scale(bounds.y);
    // Position and size are scaled separately, so controls of equal width stay equal wherever they
    // lie. At 120 dpi x 10 and width 10 give 13 to 26, where scaling the right edge 20 itself
    // would give 25.
    return {left, top, left + scale(bounds.width), top + scale(bounds.height)};
}

HFONT CForm::font(const FontDesign& design)
{
    // Built on first use from the system's message font with the form's own design on top, then
    // kept as the start for the controls' fonts.
    if (!m_hasBaseFont) {
        NONCLIENTMETRICSW metrics{};
        metrics.cbSize = sizeof(metrics);
        if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0))
            m_baseFont = metrics.lfMessageFont;
        else
            GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof(m_baseFont), &m_baseFont);
        applyFontDesign(m_baseFont, m_design.font);
        m_hasBaseFont = true;
    }
    LOGFONTW wanted = m_baseFont;
    // A bold or resized font asks for the face the form's font is drawn in: the system may map the
    // form's face to another family (or a thin cut) at another weight or size.
    if (design.face.empty() && (design.bold || design.pointSize > 0)) {
        const std::wstring face = drawnFace();
        std::fill(std::begin(wanted.lfFaceName), std::end(wanted.lfFaceName), L'\0');
        // At most 31 characters are copied, so the zeros filled in before leave a terminating
        // null.
        face.copy(wanted.lfFaceName, std::min<size_t>(face.size(), LF_FACESIZE - 1));
    }
    applyFontDesign(wanted, design);
    return fontOf(wanted);
}

// Selects the base font into a screen context and asks which face the system really uses. The
// answer is cached.
const std::wstring& CForm::drawnFace()
{
    if (m_drawnFace.empty()) {
        // Stays as the answer when no screen context or face name can be had.
        m_drawnFace = m_baseFont.lfFaceName;
        const HFONT base = fontOf(m_baseFont);
        if (const HDC context = GetDC(nullptr)) {
            const HGDIOBJ old = SelectObject(context, base);
            wchar_t face[LF_FACESIZE] = {};
            if (GetTextFaceW(context, LF_FACESIZE, face) > 0)
                m_drawnFace = face;
            // The font is cached and lives on, so it must not stay selected in a context that is
            // given back.
            SelectObject(context, old);
            ReleaseDC(nullptr, context);
        }
    }
    return m_drawnFace;
}

// Returns a shared font that the form deletes in its destructor; callers must not delete it. A
// font is created only when no equal one is listed.
HFONT CForm::fontOf(const LOGFONTW& wanted)
{
    for (const auto& font : m_fonts) {
        if (sameFont(font.first, wanted))
            return font.second;
    }
    const HFONT created = CreateFontIndirectW(&wanted);
    if (created == nullptr)
        CWin32Error::throwLast(L"Creating the font " + std::wstring(wanted.lfFaceName));
    m_fonts.emplace_back(wanted, created);
    return created;
}

void CForm::applyFontDesign(LOGFONTW& font, const FontDesign& design) const
{
    if (!design.face.empty()) {
        std::fill(std::begin(font.lfFaceName), std::end(font.lfFaceName), L'\0');
        design.face.copy(font.lfFaceName, std::min<size_t>(design.face.size(), LF_FACESIZE - 1));
    }
    // A negative height asks for the character height without internal leading: 9 points give -12
    // at 96 dpi and -18 at 144 dpi. Size 0 keeps the height already there.
    if (design.pointSize > 0)
        font.lfHeight = -MulDiv(design.pointSize, m_dpi, 72);
    // A design can add bold but not take it away.
    if (design.bold)
        font.lfWeight = FW_BOLD;
    // Replaced in any case, so a design that names no character set puts DEFAULT_CHARSET here.
    font.lfCharSet = design.charset;
}

COLORREF CForm::backgroundColor() const noexcept
{
    return m_design.background != CLR_INVALID ? m_design.background : GetSysColor(COLOR_BTNFACE);
}

CControl* CForm::controlById(int id) const noexcept
{
    for (const auto& control : m_controls) {
        if (control->id() == id)
            return control.get();
    }
    return nullptr;
}

CControl* CForm::controlByName(std::wstring_view name) const noexcept
{
    for (const auto& control : m_controls) {
        if (control->name() == name)
            return control.get();
    }
    return nullptr;
}

void CForm::setDefaultButton(CButton* button) noexcept
{
    // The id is kept for the Enter key: DM_GETDEFID reports it and WM_COMMAND looks the button up
    // by it.
    m_defaultButton = button != nullptr ? button->id() : 0;
    if (button != nullptr)
        SendMessageW(button->handle(), BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
}

void CForm::setCancelButton(CButton* button) noexcept
{
    m_cancelButton = button != nullptr ? button->id() : 0;
}

CAction& CForm::addAction(std::wstring name, std::wstring caption, Shortcut shortcut)
{
    m_actions.push_back(
        std::make_unique<CAction>(m_nextActionId++, std::move(name), std::move(caption), shortcut));
    // The accelerator table is stale now; translateKeyboard rebuilds it at the next key message.
    m_acceleratorsCurrent = false;
    // The reference stays valid when the vector grows, as the action lies in its own allocation.
    return *m_actions.back();
}

CAction* CForm::actionByName(std::wstring_view name) const noexcept
{
    for (const auto& action : m_actions) {
        if (action->name() == name)
            return action.get();
    }
    return nullptr;
}

void CForm::updateActions()
{
    if (!exists())
        return;
    // First the callback may change the actions' states, then the bound buttons take them over.
    if (onUpdateActions)
        onUpdateActions();
    for (const auto& control : m_controls) {
        if (auto* button = dynamic_cast<CButton*>(control.get());
            button != nullptr && button->action() != nullptr)
            button->setEnabled(button->action()->isEnabled());
    }
}

void CForm::setMenu(const std::vector<MenuItem>& items)
{
    const HMENU menu = buildMenu(CreateMenu(), items);
    const HMENU old = GetMenu(handle());
    // The new bar replaces the old one before that is destroyed, so the window does not refer to a
    // dead menu.
    SetMenu(handle(), menu);
    if (old != nullptr) {
        // The names hang on the menu items, so they must be released while the menu can still be
        // read.
        releaseMenuNames(old);
        DestroyMenu(old);
    }
    m_menuBar = menu;
    // Adding or removing the bar changes the client height, so the window is sized anew around the
    // design's client area.
    fitClientSize();
}

void CForm::popupMenu(const std::vector<MenuItem>& items, POINT screenPoint)
{
    const HMENU menu = buildMenu(CreatePopupMenu(), items);
    updateActions();
    syncMenu(menu);
    // TPM_RETURNCMD returns the chosen id instead of sending WM_COMMAND, and 0 when the menu is
    // dismissed. The menu can so be freed before the action runs.
    const int chosen = static_cast<int>(TrackPopupMenu(
        menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, screenPoint.x, screenPoint.y, 0, handle(), nullptr));
    releaseMenuNames(menu);
    DestroyMenu(menu);
    if (chosen != 0)
        commandFromMenuOrShortcut(chosen);
}

void CForm::setTimer(UINT id, UINT milliseconds, std::function<void()> handler)
{
    // Using an id again replaces its handler and its interval.
    m_timers[id] = std::move(handler);
    if (SetTimer(handle(), id, milliseconds, nullptr) == 0)
        CWin32Error::throwLast(L"Starting a timer");
}

void CForm::killTimer(UINT id) noexcept
{
    if (exists())
        KillTimer(handle(), id);
    // A WM_TIMER already in the queue then finds no handler and is ignored.
    m_timers.erase(id);
}

// Returns true when the message was used up; the caller must not dispatch it then. The order sets
// the priority: shortcuts, then plain F1 for help, then the dialog keys.
bool CForm::translateKeyboard(MSG& message)
{
    // The system follows a pressed F1 with WM_KEYF1, which the default handling turns into a
    // second WM_HELP: the key down below already asked for the help.
    constexpr UINT kKeyF1Message = 0x004D;
    if (message.message == kKeyF1Message && onHelp)
        return true;
    if (message.message < WM_KEYFIRST || message.message > WM_KEYLAST)
        return false;
    if (!m_acceleratorsCurrent)
        buildAccelerators();
    if (m_accelerators != nullptr && TranslateAcceleratorW(handle(), m_accelerators, &message))
        return true;
    // GetKeyState is negative while a key is down, so F1 counts only without Ctrl, Alt and Shift.
    // An action with F1 as its shortcut has already taken it above.
    if (message.message == WM_KEYDOWN && message.wParam == VK_F1 && onHelp
        && GetKeyState(VK_CONTROL) >= 0 && GetKeyState(VK_MENU) >= 0
        && GetKeyState(VK_SHIFT) >= 0) {
        HELPINFO help{};
        help.cbSize = sizeof(help);
        help.iContextType = HELPINFO_WINDOW;
        help.hItemHandle = message.hwnd;
        help.iCtrlId = GetDlgCtrlID(message.hwnd);
        GetCursorPos(&help.MousePos);
        SendMessageW(handle(), WM_HELP, 0, reinterpret_cast<LPARAM>(&help));
        return true;
    }
    // Handles Tab, arrows, Enter and Escape; the last two come back as WM_COMMAND.
    return IsDialogMessageW(handle(), &message) != FALSE;
}

LRESULT CForm::handleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        // A non-zero lParam is the window of the control that sent the command, with its
        // notification code in the high word; menus and accelerators send 0.
        if (lParam != 0) {
            if (CControl* control = controlById(id))
                control->command(HIWORD(wParam));
            return 0;
        }
        // These ids, 1 and 2, are taken here first, so an action must not have one of them.
        if (id == IDCANCEL || id == IDOK) {
            // From the dialog keys: Escape and Enter without a button of that id.
            const int button = id == IDCANCEL ? m_cancelButton : m_defaultButton;
            // A disabled button is not pressed by its key either.
            if (CControl* control = controlById(button); control != nullptr && control->isEnabled())
                control->command(BN_CLICKED);
            return 0;
        }
        commandFromMenuOrShortcut(id);
        return 0;
    }
    case WM_NOTIFY: {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        // The window is compared too, since a child inside a control may send notifications with
        // an id that matches another control.
        if (CControl* control = controlById(static_cast<int>(header->idFrom));
            control != nullptr && control->handle() == header->hwndFrom)
            return control->notify(*header);
        break;
    }
    case WM_MEASUREITEM: {
        // Also while the control's window is being created.
        auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        // No comparison of handles here: during creation the control's handle is still null.
        if (CControl* control = controlById(static_cast<int>(measure->CtlID));
            control != nullptr && control->measureItem(*measure))
            return TRUE;
        break;
    }
    case WM_DRAWITEM: {
        const auto* draw = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (CControl* control = controlById(static_cast<int>(draw->CtlID));
            control != nullptr && control->handle() == draw->hwndItem && control->drawItem(*draw))
            return TRUE;
        break;
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
        for (const auto& control : m_controls) {
            if (control->handle() == reinterpret_cast<HWND>(lParam))
                return reinterpret_cast<LRESULT>(
                    control->paintColors(reinterpret_cast<HDC>(wParam)));
        }
        break;
    case WM_ERASEBKGND: {
        RECT client;
        GetClientRect(handle(), &client);
        FillRect(reinterpret_cast<HDC>(wParam), &client, m_brush);
        // Tells the system that the background is done, so it does not erase again.
        return 1;
    }
    case WM_SETCURSOR:
        for (const auto& control : m_controls) {
            if (control->handle() == reinterpret_cast<HWND>(wParam) && control->cursor() != nullptr
                && LOWORD(lParam) == HTCLIENT) {
                SetCursor(control->cursor());
                // TRUE ends the handling; otherwise the default would set the class cursor again.
                return TRUE;
            }
        }
        break;
    case WM_SIZE:
        // A minimised window reports an empty client area, which would push anchored controls out
        // of place.
        if (wParam != SIZE_MINIMIZED) {
            // Measured from the design size, as CControl::anchor expects: a design width of 400
            // and a client width of 450 at 96 dpi give dx 50.
            const int dx = LOWORD(lParam) - scale(m_design.clientWidth);
            const int dy = HIWORD(lParam) - scale(m_design.clientHeight);
            for (const auto& control : m_controls)
                control->anchor(dx, dy);
            if (onResize)
                onResize();
        }
        return 0;
    case WM_GETMINMAXINFO: {
        auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
        // The limit applies to the whole window with its frame; 0 leaves the system's minimum.
        if (m_design.minWidth > 0)
            info->ptMinTrackSize.x = scale(m_design.minWidth);
        if (m_design.minHeight > 0)
            info->ptMinTrackSize.y = scale(m_design.minHeight);
        return 0;
    }
    case WM_SHOWWINDOW:
        // onShow runs at the first showing, not when a hidden form is shown again.
        if (wParam && !m_shown) {
            m_shown = true;
            if (onShow)
                onShow();
        }
        break;
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_INACTIVE) {
            const HWND focus = GetFocus();
            // Remembered when the window loses activation, so the same control gets the focus back
            // on return.
            if (focus != nullptr && IsChild(handle(), focus))
                m_lastFocus = focus;
        } else if (m_lastFocus != nullptr && IsWindow(m_lastFocus)
                   && IsChild(handle(), m_lastFocus)) {
            SetFocus(m_lastFocus);
            // The default handling would set the focus to the form itself.
            return 0;
        }
        break;
    case WM_HELP:
        if (onHelp) {
            onHelp();
            return TRUE;
        }
        break;
    case WM_INITMENUPOPUP:
        updateActions();
        syncMenu(reinterpret_cast<HMENU>(wParam));
        return 0;
    case DM_GETDEFID:
        // IsDialogMessageW asks this when Enter is pressed; 0 means there is no default button.
        if (m_defaultButton != 0)
            return MAKELRESULT(m_defaultButton, DC_HASDEFID);
        return 0;
    case WM_TIMER:
        if (auto timer = m_timers.find(static_cast<UINT>(wParam)); timer != m_timers.end()) {
            const std::function<void()> handler = timer->second; // the handler may stop its timer
            handler();
        }
        return 0;
    case WM_CLOSE:
        // The callback can veto the closing, in modal use as well.
        if (onCloseQuery && !onCloseQuery())
            return 0;
        if (m_modal) {
            // A modal form keeps its window: showModal hides it, and the caller can still read the
            // controls. onClose is not run in this case.
            m_modalDone = true;
            return 0;
        }
        if (onClose)
            onClose();
        DestroyWindow(handle());
        return 0;
    case WM_DESTROY:
        // The child windows still exist at this point, so the callback can read the controls, and
        // their names can be removed below.
        if (onDestroy)
            onDestroy();
        for (const auto& timer : m_timers)
            KillTimer(handle(), timer.first);
        m_timers.clear();
        for (const auto& control : m_controls)
            removeWindowName(control->handle());
        removeWindowName(handle());
        if (m_menuBar != nullptr) {
            releaseMenuNames(m_menuBar);
            m_menuBar = nullptr; // destroyed with the window
        }
        // Ends the message loop, and so the tool, with its main window.
        if (CApplication::mainForm() == this)
            PostQuitMessage(0);
        return 0;
    default:
        break;
    }
    return defaultHandling(message, wParam, lParam);
}

void CForm::adopt(std::unique_ptr<CControl> control)
{
    if (!exists())
        throw CToolError(L"A control was added to the form " + m_design.name
                         + L" before its window exists.");
    CControl& added = *control;
    // Listed before its window is created, so that a WM_MEASUREITEM sent during the creation finds
    // it.
    m_controls.push_back(std::move(control));
    added.create(*this, m_nextControlId++);
    // A new control goes under its siblings; panels and frames stay under every other control,
    // which keep the order they were added in (their tab order). A later panel lies on an earlier one.
    for (auto existing = m_controls.rbegin(); existing != m_controls.rend(); ++existing) {
        // Goes from the newest to the oldest, sending each panel to the bottom: with A added
        // before B, B goes down first and then A below it, so B lies on A.
        if ((*existing)->isBackground())
            SetWindowPos((*existing)->handle(), HWND_BOTTOM, 0, 0, 0, 0,
                         SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
}

DWORD CForm::windowStyle() const noexcept
{
    DWORD style = WS_CLIPCHILDREN;
    switch (m_design.border) {
    case BorderStyle::Sizeable:
        style |= WS_OVERLAPPED | WS_CAPTION | WS_THICKFRAME;
        break;
    case BorderStyle::Single:
        style |= WS_OVERLAPPED | WS_CAPTION;
        break;
    case BorderStyle::Dialog:
        style |= WS_POPUP | WS_CAPTION | DS_MODALFRAME;
        break;
    }
    if (m_design.systemMenu)
        style |= WS_SYSMENU;
    // Minimise and maximise buttons need the system menu in the caption; dialogs get neither, and
    // a fixed border gets no maximise button.
    if (m_design.border != BorderStyle::Dialog && m_design.systemMenu) {
        if (m_design.minimizeBox)
            style |= WS_MINIMIZEBOX;
        if (m_design.maximizeBox && m_design.border == BorderStyle::Sizeable)
            style |= WS_MAXIMIZEBOX;
    }
    return style;
}

DWORD CForm::windowExtendedStyle() const noexcept
{
    DWORD style = WS_EX_CONTROLPARENT;
    if (m_design.border == BorderStyle::Dialog)
        style |= WS_EX_DLGMODALFRAME;
    if (m_design.topmost)
        style |= WS_EX_TOPMOST;
    return style;
}

void CForm::fitClientSize()
{
    RECT frame{0, 0, scale(m_design.clientWidth), scale(m_design.clientHeight)};
    // Grows the client rectangle outwards by caption, borders and menu bar, so left and top turn
    // negative and the differences below give the window size.
    AdjustWindowRectEx(&frame, windowStyle(), GetMenu(handle()) != nullptr, windowExtendedStyle());
    SetWindowPos(handle(), nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CForm::centre(HWND owner)
{
    RECT area{};
    // A hidden or minimised owner gives no useful place, so the work area of its monitor is used.
    if (owner != nullptr && IsWindowVisible(owner) && !IsIconic(owner)) {
        GetWindowRect(owner, &area);
    } else {
        MONITORINFO monitor{};
        monitor.cbSize = sizeof(monitor);
        GetMonitorInfoW(
            MonitorFromWindow(owner != nullptr ? owner : handle(), MONITOR_DEFAULTTOPRIMARY),
            &monitor);
        area = monitor.rcWork;
    }
    RECT window;
    GetWindowRect(handle(), &window);
    const int width = window.right - window.left;
    const int height = window.bottom - window.top;
    // The outer max keeps the top-left corner inside: a width of 600 over an area from 0 to 400
    // gives -100, which becomes 0.
    int left = std::max<int>(area.left, area.left + (area.right - area.left - width) / 2);
    int top = std::max<int>(area.top, area.top + (area.bottom - area.top - height) / 2);
    // A form larger than its owner stays on the owner's screen, its top-left corner first.
    MONITORINFO screen{};
    screen.cbSize = sizeof(screen);
    const RECT placed{left, top, left + width, top + height};
    if (GetMonitorInfoW(MonitorFromRect(&placed, MONITOR_DEFAULTTONEAREST), &screen)) {
        // With a work area from 0 to 1920, a left of 1700 and a width of 500 give 1420. max comes
        // last, so a window wider than the screen starts at its left edge.
        left = std::max<int>(screen.rcWork.left, std::min<int>(left, screen.rcWork.right - width));
        top = std::max<int>(screen.rcWork.top, std::min<int>(top, screen.rcWork.bottom - height));
    }
    SetWindowPos(handle(), nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Fills the given menu and returns it, calling itself for submenus, which the parent then owns and
// destroys with itself.
HMENU CForm::buildMenu(HMENU menu, const std::vector<MenuItem>& items)
{
    if (menu == nullptr)
        CWin32Error::throwLast(L"Creating a menu");
    UINT position = 0;
    for (const MenuItem& item : items) {
        MENUITEMINFOW info{};
        info.cbSize = sizeof(info);
        // Declared outside the branches, because dwTypeData points into it until InsertMenuItemW
        // has copied the text.
        std::wstring text;
        if (item.isSeparator) {
            info.fMask = MIIM_FTYPE;
            info.fType = MFT_SEPARATOR;
        } else {
            info.fMask = MIIM_STRING | MIIM_DATA | MIIM_ID;
            if (item.action != nullptr) {
                text = item.action->caption();
                // The tab puts the shortcut into the menu's right-hand column.
                if (const std::wstring shortcut = item.action->shortcutText(); !shortcut.empty())
                    text += L"\t" + shortcut;
                info.wID = static_cast<UINT>(item.action->id());
            } else {
                text = item.caption;
            }
            info.dwTypeData = text.data();
            // Has to be given back through releaseMenuNames before the menu is destroyed.
            info.dwItemData = makeMenuItemName(item.name);
            if (!item.items.empty()) {
                info.fMask |= MIIM_SUBMENU;
                info.hSubMenu = buildMenu(CreatePopupMenu(), item.items);
            }
        }
        InsertMenuItemW(menu, position, TRUE, &info);
        if (item.isDefault)
            SetMenuDefaultItem(menu, position, TRUE);
        ++position;
    }
    return menu;
}

// Matches items to actions by id; items without an action keep their state. Submenus are not
// entered: they get their own WM_INITMENUPOPUP when they open.
void CForm::syncMenu(HMENU menu)
{
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        const UINT id = GetMenuItemID(menu, i);
        for (const auto& action : m_actions) {
            if (static_cast<UINT>(action->id()) == id) {
                EnableMenuItem(menu, static_cast<UINT>(i),
                               MF_BYPOSITION | (action->isEnabled() ? MF_ENABLED : MF_GRAYED));
                CheckMenuItem(menu, static_cast<UINT>(i),
                              MF_BYPOSITION | (action->isChecked() ? MF_CHECKED : MF_UNCHECKED));
            }
        }
    }
}

void CForm::releaseMenuNames(HMENU menu) noexcept
{
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        MENUITEMINFOW info{};
        info.cbSize = sizeof(info);
        info.fMask = MIIM_DATA | MIIM_SUBMENU;
        if (!GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &info))
            continue;
        releaseMenuItemName(info.dwItemData);
        info.fMask = MIIM_DATA;
        // Cleared so that no item keeps a name that was released.
        info.dwItemData = 0;
        SetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &info);
        if (info.hSubMenu != nullptr)
            releaseMenuNames(info.hSubMenu);
    }
}

void CForm::buildAccelerators()
{
    if (m_accelerators != nullptr)
        DestroyAcceleratorTable(m_accelerators);
    // Stays null when no action has a shortcut, which translateKeyboard tests for.
    m_accelerators = nullptr;
    std::vector<ACCEL> table;
    for (const auto& action : m_actions) {
        // The action's id becomes the command id, so a shortcut arrives as WM_COMMAND with lParam
        // 0 and ends in commandFromMenuOrShortcut. Key 0 means no shortcut.
        if (action->shortcut().key != 0)
            table.push_back({static_cast<BYTE>(FVIRTKEY | action->shortcut().modifiers),
                             action->shortcut().key, static_cast<WORD>(action->id())});
    }
    if (!table.empty())
        m_accelerators = CreateAcceleratorTableW(table.data(), static_cast<int>(table.size()));
    m_acceleratorsCurrent = true;
}

void CForm::commandFromMenuOrShortcut(int id)
{
    for (const auto& action : m_actions) {
        if (action->id() == id) {
            // A shortcut can come without a menu having been opened, so the states are refreshed
            // before the action runs.
            updateActions();
            action->execute();
            // Leaves at once, as the handler may have added actions and so invalidated the loop's
            // iterators.
            return;
        }
    }
}

} // namespace qv
