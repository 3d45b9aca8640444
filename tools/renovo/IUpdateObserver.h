// What the update session tells its user interface while it works, and how it waits for the network.
#pragma once

#include "tools/renovo/CHttpDownload.h"

#include <windows.h>

#include <cstdint>

namespace renovo {

class IUpdateObserver
{
public:
    virtual ~IUpdateObserver() = default;

    /// Waits up to `milliseconds` for `news`, handling meanwhile what must not wait (a window
    /// thread handles its messages here). Called at least every 50 ms while a request runs.
    virtual void wait(HANDLE news, DWORD milliseconds) { WaitForSingleObject(news, milliseconds); }
    /// The running request entered another phase.
    virtual void phaseChanged(CHttpDownload::Phase) {}
    /// The running request has received `received` bytes in all.
    virtual void bytesReceived(uint64_t) {}
    /// The package of index entry `entry` is about to be downloaded; then it is done (its state tells how).
    virtual void packageStarted(int) {}
    virtual void packageFinished(int) {}
};

} // namespace renovo
