// A check box.
#pragma once

#include "tools/common/CControl.h"

#include <functional>

namespace qv {

// Keeps no copy of the current state: isChecked and setChecked talk to the window, so they need
// CControl::create to have run.
class CCheckBox : public CControl
{
public:
    CCheckBox(std::wstring name, std::wstring caption, const Bounds& bounds, bool checked = false);

    bool isChecked() const noexcept;
    /// Does not run onClick.
    void setChecked(bool checked) noexcept;

    std::function<void()> onClick;

    void command(WORD notification) override;

protected:
    const wchar_t* windowClass() const override { return L"BUTTON"; }
    DWORD style() const override { return WS_TABSTOP | BS_AUTOCHECKBOX; }
    std::wstring initialText() const override { return m_caption; }
    // BM_SETCHECK needs the window, hence this hook; it raises no BN_CLICKED, so onClick stays
    // quiet.
    void created() override { setChecked(m_initiallyChecked); }

private:
    std::wstring m_caption;
    bool m_initiallyChecked;
};

} // namespace qv
