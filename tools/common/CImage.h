// A picture showing an icon, centred; clickable when it has a handler.
#pragma once

#include "tools/common/CControl.h"

#include <functional>

namespace qv {

class CImage : public CControl
{
public:
    CImage(std::wstring name, const Bounds& bounds);

    /// The icon stays owned by the caller and must outlive its showing.
    void setIcon(HICON icon) noexcept;
    HICON icon() const noexcept;

    std::function<void()> onClick;

    void command(WORD notification) override;

protected:
    const wchar_t* windowClass() const override { return L"STATIC"; }
    DWORD style() const override
    {
        return SS_ICON | SS_CENTERIMAGE | SS_REALSIZECONTROL | SS_NOTIFY;
    }
};

} // namespace qv
