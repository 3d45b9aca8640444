// A link label whose plain parts show "&" as it stands (texts from registry entries).
#pragma once

#include "tools/common/CLinkLabel.h"

#include <string>
#include <string_view>

namespace purgalo {

class CTextLinkLabel : public qv::CLinkLabel
{
public:
    using CLinkLabel::CLinkLabel;

    /// `text` with its "<" characters replaced, so that no part of it is read as link markup.
    static std::wstring plainMarkup(std::wstring_view text);

protected:
    DWORD style() const override;
};

} // namespace purgalo
