// What the application object needs of the internet-service manager: the automatic
// information checks, the update check and the update page.
#pragma once

#include "framework/core/IBase.h"

namespace slx {

class IInetManager : public virtual tovu::IBase
{
public:
    /// False when the automatic information checks could not be created.
    virtual bool HasInfoCheck() const = 0;

    /// Starts an automatic information check in the background when one is due. 0 when a
    /// check started or none was due, -1 when it could not start.
    virtual int StartChecks() = 0;
    /// Stops a running information check (before the network shuts down).
    virtual void StopChecks() = 0;
    /// Runs the modal update check; false when it answered that the program should close.
    virtual bool CheckForUpdates(int kind, int extraFlags) = 0;
    /// Opens the update page in the default browser; true when a browser was started.
    virtual bool OpenUpdatePage() = 0;
};

} // namespace slx
