// A worker that runs child workers at the greatest common divisor of their intervals.
#pragma once

#include "framework/platform/IWorker.h"

namespace tovu {

class IWorkerManager : public virtual IWorker
{
public:
    /// The manager does not keep the worker alive.
    virtual void addWorker(IWorker* worker) = 0;
    /// The manager keeps a reference to the worker until it is removed.
    virtual void addOwnedWorker(IWorker* worker) = 0;
    virtual void removeWorker(IWorker* worker) = 0;
    /// Told by a worker whose interval changed; the manager recomputes its own.
    virtual void workerIntervalChanged(IWorker* worker) = 0;
};

} // namespace tovu
