// The page flow shown in a frame with Back and Next buttons and a menu bar; its name keys the
// frame's texts ("slx.CFrameWizard.").
#pragma once

#include "app/wizard/flow/CWindowWizard.h"

namespace slx {

class CFrameWizard : public CWindowWizard
{
protected:
    CFrameWizard() = default;
};

} // namespace slx
