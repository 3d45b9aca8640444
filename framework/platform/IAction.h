// Work posted to the system object, run once on the GUI thread by its work cycle.
#pragma once

#include "framework/core/IBase.h"

namespace tovu {

class IAction : public virtual IBase
{
public:
    virtual void run() = 0;
};

} // namespace tovu
