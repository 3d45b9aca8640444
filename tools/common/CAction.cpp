/*
 * Builds the display text of an action's shortcut and runs its handler on request.
 */
#include "tools/common/CAction.h"

namespace qv {

namespace {

std::wstring keyName(WORD key)
{
    switch (key) {
    case VK_RETURN:
        return L"Enter";
    case VK_DELETE:
        return L"Del";
    case VK_INSERT:
        return L"Ins";
    case VK_ESCAPE:
        return L"Esc";
    case VK_SPACE:
        return L"Space";
    case VK_BACK:
        return L"BkSp";
    case VK_TAB:
        return L"Tab";
    default:
        break;
    }
    // The function keys have consecutive codes, so VK_F5 - VK_F1 + 1 gives "F5".
    if (key >= VK_F1 && key <= VK_F24)
        return L"F" + std::to_wstring(key - VK_F1 + 1);
    // The virtual-key codes of digits and capital letters equal their character codes, so the code
    // itself is the text.
    if ((key >= L'0' && key <= L'9') || (key >= L'A' && key <= L'Z'))
        return std::wstring(1, static_cast<wchar_t>(key));
    // Any other key shows its decimal code: VK_HOME, 0x24, becomes "#36".
    return L"#" + std::to_wstring(key);
}

} // namespace

CAction::CAction(int id, std::wstring name, std::wstring caption, Shortcut shortcut)
    : m_id(id), m_name(std::move(name)), m_caption(std::move(caption)), m_shortcut(shortcut)
{}

std::wstring CAction::shortcutText() const
{
    if (m_shortcut.key == 0)
        return {};
    std::wstring text;
    if (m_shortcut.modifiers & FCONTROL)
        text += L"Ctrl+";
    if (m_shortcut.modifiers & FALT)
        text += L"Alt+";
    if (m_shortcut.modifiers & FSHIFT)
        text += L"Shift+";
    return text + keyName(m_shortcut.key);
}

void CAction::execute()
{
    // Calling an empty std::function would throw, so an action without a handler does nothing.
    if (m_enabled && onExecute)
        onExecute();
}

} // namespace qv
