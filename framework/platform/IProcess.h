// A program started by the framework, polled for completion and its exit code.
#pragma once

#include "framework/core/IBase.h"

#include <cstdint>

namespace tovu {

class IProcess : public virtual IBase
{
public:
    /// Never blocks.
    virtual bool hasExited() = 0;
    /// -1 while the process runs (a process that exits with -1 is told apart by hasExited).
    virtual int32_t getExitCode() = 0;
};

} // namespace tovu
