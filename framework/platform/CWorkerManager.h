// Worker manager: runs its workers, last added first, and keeps their common interval.
#pragma once

#include "framework/platform/IWorkerManager.h"

#include "framework/core/CObject.h"
#include "framework/core/P.h"
#include "framework/core/TFrailArray.h"

#include <cstdint>

namespace tovu {

/// The interval is the greatest common divisor of the workers' non-zero intervals (1 at
/// the least), 0 while no worker states one. Managers nest: a change of the interval is
/// passed to the managers this one belongs to. Not locked.
class CWorkerManager : public CObject, public virtual IWorkerManager
{
public:
    static P<CWorkerManager> create();

    void work() override;
    int64_t getLastWorkTime() const override;
    int32_t getInterval() const override;
    void addManager(IWorkerManager* manager) override;
    bool removeManager(IWorkerManager* manager) override;

    void addWorker(IWorker* worker) override;
    void addOwnedWorker(IWorker* worker) override;
    void removeWorker(IWorker* worker) override;
    void workerIntervalChanged(IWorker* worker) override;

protected:
    CWorkerManager();
    ~CWorkerManager() override;

    /// Recomputes the interval from the workers, then tells the managers.
    virtual void updateInterval();
    /// workerIntervalChanged on every manager, last recorded first.
    void notifyManagers();

    int32_t getWorkerCount() const;
    /// Null for an index outside the list.
    P<IWorker> getWorker(int32_t index) const;
    void setLastWorkTime(int64_t ticks);

private:
    P<TFrailArray<IWorker>> m_workers;
    int32_t m_interval = 0;
    int64_t m_lastWorkTime = 0;
    P<TFrailArray<IWorkerManager>> m_managers;
};

} // namespace tovu
