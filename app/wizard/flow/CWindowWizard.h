// The page flow shown inside a window; its name keys the page texts ("slx.CWindowWizard.").
#pragma once

#include "app/wizard/flow/CWizard.h"

namespace slx {

class CWindowWizard : public CWizard
{
protected:
    CWindowWizard() = default;
};

} // namespace slx
