// A push button, optionally bound to an action whose state and handler it takes.
#pragma once

#include "tools/common/CAction.h"
#include "tools/common/CControl.h"

#include <functional>

namespace qv {

class CButton : public CControl
{
public:
    CButton(std::wstring name, std::wstring caption, const Bounds& bounds);

    /// The button runs the action and follows its enabled state.
    void setAction(CAction* action) noexcept { m_action = action; }
    CAction* action() const noexcept { return m_action; }
    /// As a click by the user.
    void click();

    std::function<void()> onClick;

    void command(WORD notification) override;

protected:
    const wchar_t* windowClass() const override { return L"BUTTON"; }
    DWORD style() const override { return WS_TABSTOP | BS_PUSHBUTTON; }
    std::wstring initialText() const override { return m_caption; }

private:
    std::wstring m_caption;
    CAction* m_action = nullptr;
};

} // namespace qv
