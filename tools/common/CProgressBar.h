// A progress bar from 0 to a maximum, or a moving bar while the amount of work is unknown.
#pragma once

#include "tools/common/CControl.h"

namespace qv {

class CProgressBar : public CControl
{
public:
    CProgressBar(std::wstring name, const Bounds& bounds);

    void setMax(int max) noexcept;
    int max() const noexcept;
    void setPosition(int position) noexcept;
    int position() const noexcept;
    void step(int amount = 1) noexcept;
    /// A moving bar without position.
    void setMarquee(bool on) noexcept;

protected:
    const wchar_t* windowClass() const override;
    DWORD style() const override;
};

} // namespace qv
