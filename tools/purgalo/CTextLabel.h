// A label that shows its text as it stands: "&" is no mnemonic (texts from registry entries).
#pragma once

#include "tools/common/CLabel.h"

namespace purgalo {

class CTextLabel : public qv::CLabel
{
public:
    using CLabel::CLabel;

protected:
    DWORD style() const override;
};

} // namespace purgalo
