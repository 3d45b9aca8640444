// Something that wants to be called now and then on the GUI thread.
#pragma once

#include "framework/core/IBase.h"

#include <cstdint>

namespace tovu {

class IWorkerManager;

class IWorker : public virtual IBase
{
public:
    virtual void work() = 0;
    /// The tick count (milliseconds) at the start of the last `work`.
    virtual int64_t getLastWorkTime() const = 0;
    /// Milliseconds wanted between two calls of `work`; 0 means no wish.
    virtual int32_t getInterval() const = 0;
    /// Records a manager that runs this worker; the worker does not keep it alive.
    virtual void addManager(IWorkerManager* manager) = 0;
    /// False when the manager was not recorded.
    virtual bool removeManager(IWorkerManager* manager) = 0;
};

} // namespace tovu
