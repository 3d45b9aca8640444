// A static text; word-wrapped unless it is a single line, and clickable when it has a handler.
#pragma once

#include "tools/common/CControl.h"

#include <functional>

namespace qv {

enum class Alignment {
    Left,
    Centre,
    Right,
};

class CLabel : public CControl
{
public:
    CLabel(std::wstring name, std::wstring caption, const Bounds& bounds,
           Alignment alignment = Alignment::Left, bool wordWrap = true);

    /// Set before the form adds the label, so that it receives clicks.
    std::function<void()> onClick;

    void command(WORD notification) override;

protected:
    const wchar_t* windowClass() const override { return L"STATIC"; }
    DWORD style() const override;
    std::wstring initialText() const override { return m_caption; }

private:
    std::wstring m_caption;
    Alignment m_alignment;
    bool m_wordWrap;
};

} // namespace qv
