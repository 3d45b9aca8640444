/*
 * Hooks into two points of CForm: afterCreate, which CForm::create calls last, when the controls
 * exist, and handleMessage, which sees a message before the base does. A second start is answered
 * in two steps, the shared instance message posting kRestoreInstanceMessage and that one calling
 * restoreInstance.
 */
#include "tools/common/CBaseLocalizedForm.h"

#include "tools/common/CApplication.h"
#include "tools/common/CLabel.h"
#include "tools/common/CSharedGlobals.h"

#include <cwchar>

namespace qv {

CBaseLocalizedForm::CBaseLocalizedForm(FormDesign design) : CForm(std::move(design)) {}

void CBaseLocalizedForm::localize()
{
    if (ILocalizer* localizer = CSharedGlobals::localizer())
        localizer->TranslateForm(handle());
}

void CBaseLocalizedForm::afterCreate()
{
    try {
        localize();
        fixFonts();
        if (onLocalize)
            onLocalize(*this);
    } catch (const std::exception&) {
    }
}

LRESULT CBaseLocalizedForm::handleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    const UINT instanceMessage = CSharedGlobals::instanceMessage();
    if (instanceMessage != 0 && message == instanceMessage) {
        // Posted, not called directly: restoreInstance pumps messages, and a sender of the
        // instance message need not wait for that. Forms other than the main one just swallow the
        // message.
        if (!m_destroying && CApplication::mainForm() == this)
            PostMessageW(handle(), kRestoreInstanceMessage, 0, 0);
        return 0;
    }
    switch (message) {
    case kRestoreInstanceMessage:
        restoreInstance();
        return 0;
    case WM_DESTROY:
        // Set before CForm tears the window down, so an instance message arriving meanwhile posts
        // nothing to a dying window.
        m_destroying = true;
        break;
    default:
        break;
    }
    return CForm::handleMessage(message, wParam, lParam);
}

void CBaseLocalizedForm::restoreInstance()
{
    if (!IsWindowVisible(handle())) {
        ShowWindow(handle(), IsIconic(handle()) ? SW_SHOWMINIMIZED : SW_SHOW);
        if (IsIconic(handle()))
            ShowWindow(handle(), SW_RESTORE);
        SetForegroundWindow(handle());
        SetFocus(handle());
    }
    SetForegroundWindow(handle());
    // A short stay among the topmost windows lifts the form even when the system refuses the
    // foreground change.
    SetWindowPos(handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    if (IsIconic(handle()))
        ShowWindow(handle(), SW_RESTORE);
    CApplication::processMessages();
    SetWindowPos(handle(), HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

void CBaseLocalizedForm::fixFonts()
{
    for (const auto& control : controls()) {
        const auto current =
            reinterpret_cast<HFONT>(SendMessageW(control->handle(), WM_GETFONT, 0, 0));
        LOGFONTW font{};
        // A control that was given no font answers null and is skipped.
        if (current == nullptr || GetObjectW(current, sizeof(font), &font) != sizeof(font))
            continue;
        if (dynamic_cast<CLabel*>(control.get()) != nullptr
            && std::wcscmp(font.lfFaceName, L"MS Sans Serif") == 0)
            std::wcscpy(font.lfFaceName, L"Arial");
        font.lfCharSet = DEFAULT_CHARSET;
        // The form owns the font from fontOf, so the control must not delete it.
        SendMessageW(control->handle(), WM_SETFONT, reinterpret_cast<WPARAM>(fontOf(font)), TRUE);
    }
}

} // namespace qv
