// A started program as this system knows it: its process id.
#pragma once

#include "framework/platform/IProcess.h"

#include <sys/types.h>

namespace tovu::posix {

class IPosixProcess : public virtual IProcess
{
public:
    /// The child's id; it names the program only while hasExited is false (after that the
    /// system may give the id to another process).
    virtual pid_t getProcessId() = 0;
};

} // namespace tovu::posix
