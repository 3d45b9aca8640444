// A command of a form shared by its menu items, buttons and shortcut: caption, shortcut, enabled
// and checked states, and what it does.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

namespace qv {

/// A key with FCONTROL, FALT and FSHIFT modifiers; key 0 means none.
struct Shortcut
{
    WORD key = 0;
    BYTE modifiers = 0;
};

class CAction
{
public:
    CAction(int id, std::wstring name, std::wstring caption, Shortcut shortcut);

    int id() const noexcept { return m_id; }
    const std::wstring& name() const noexcept { return m_name; }
    const std::wstring& caption() const noexcept { return m_caption; }
    void setCaption(std::wstring caption) { m_caption = std::move(caption); }
    const Shortcut& shortcut() const noexcept { return m_shortcut; }
    /// "Ctrl+Alt+F", "Del", "Enter"; empty without a shortcut.
    std::wstring shortcutText() const;
    bool isEnabled() const noexcept { return m_enabled; }
    void setEnabled(bool enabled) noexcept { m_enabled = enabled; }
    bool isChecked() const noexcept { return m_checked; }
    void setChecked(bool checked) noexcept { m_checked = checked; }

    /// Runs the handler when the action is enabled.
    void execute();
    std::function<void()> onExecute;

private:
    int m_id;
    std::wstring m_name;
    std::wstring m_caption;
    Shortcut m_shortcut;
    bool m_enabled = true;
    bool m_checked = false;
};

} // namespace qv
