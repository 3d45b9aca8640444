// A text with links ("<a>" ... "</a>", optionally with href="..."); a click reports the link.
#pragma once

#include "tools/common/CControl.h"

#include <functional>
#include <string>

namespace qv {

class CLinkLabel : public CControl
{
public:
    CLinkLabel(std::wstring name, std::wstring markup, const Bounds& bounds);

    /// The link's href, or its text when it has none.
    std::function<void(const std::wstring& link)> onLinkClick;

    LRESULT notify(NMHDR& header) override;

protected:
    const wchar_t* windowClass() const override;
    DWORD style() const override;
    std::wstring initialText() const override { return m_markup; }

private:
    std::wstring m_markup;
};

} // namespace qv
