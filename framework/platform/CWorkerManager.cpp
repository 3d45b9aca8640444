/*
 * Runs a set of workers and works out one interval that suits them all. Adding or removing a
 * worker, or a worker's report of a changed interval, leads to updateInterval, which recomputes
 * the value from the whole list and ends in notifyManagers. That call passes this manager on as
 * the worker, so a change climbs through nested managers level by level. A work() call runs the
 * workers without looking at their intervals.
 */
#include "framework/platform/CWorkerManager.h"

#include "framework/platform/Clock.h"

namespace tovu {

namespace {

/// Euclid's remainder method; both arguments non-zero.
int32_t greatestCommonDivisor(int32_t x, int32_t y)
{
    // For 30 and 50 the first round only swaps them; 50 % 30 leaves 20, 30 % 20 leaves 10, and 20
    // % 10 is 0, so the result is 10.
    while (x % y != 0) {
        const int32_t remainder = x % y;
        x = y;
        y = remainder;
    }
    return y;
}

} // namespace

P<CWorkerManager> CWorkerManager::create()
{
    return adopt(new CWorkerManager());
}

CWorkerManager::CWorkerManager()
    : m_workers(TFrailArray<IWorker>::create()), m_managers(TFrailArray<IWorkerManager>::create())
{}

CWorkerManager::~CWorkerManager()
{
    for (int32_t i = m_workers->getCount() - 1; i >= 0; --i) {
        if (IWorker* worker = m_workers->get(i).get())
            worker->removeManager(this);
    }
    m_interval = 0;
}

void CWorkerManager::work()
{
    // Recorded before the workers run, so it marks the start of the round.
    setLastWorkTime(getTickCount());
    // A worker may remove others while it runs: indexes past the end are skipped.
    for (int32_t i = getWorkerCount() - 1; i >= 0; --i) {
        if (P<IWorker> worker = getWorker(i))
            worker->work();
    }
}

int64_t CWorkerManager::getLastWorkTime() const
{
    return m_lastWorkTime;
}

int32_t CWorkerManager::getInterval() const
{
    return m_interval;
}

void CWorkerManager::addManager(IWorkerManager* manager)
{
    m_managers->add(manager);
}

bool CWorkerManager::removeManager(IWorkerManager* manager)
{
    return m_managers->remove(manager);
}

void CWorkerManager::addWorker(IWorker* worker)
{
    // The worker must be in the list before the recount, or its interval would be left out.
    m_workers->add(worker);
    updateInterval();
    worker->addManager(this);
}

void CWorkerManager::addOwnedWorker(IWorker* worker)
{
    m_workers->addOwned(worker);
    updateInterval();
    worker->addManager(this);
}

void CWorkerManager::removeWorker(IWorker* worker)
{
    // The entry may hold the last reference: keep the worker alive until it is told.
    P<IWorker> keep(worker);
    worker->removeManager(this);
    m_workers->remove(worker);
    updateInterval();
}

void CWorkerManager::workerIntervalChanged(IWorker*)
{
    updateInterval();
}

void CWorkerManager::updateInterval()
{
    m_interval = 0;
    const int32_t count = getWorkerCount();
    for (int32_t i = 0; i < count; ++i) {
        P<IWorker> worker = getWorker(i);
        const int32_t wanted = worker ? worker->getInterval() : 0;
        if (wanted == 0)
            continue;
        // Intervals of 100, 250 and 40 give 100, then 50, then 10.
        m_interval = m_interval == 0 ? wanted : greatestCommonDivisor(wanted, m_interval);
        // No later worker can lower 1, so the rest are not asked.
        if (m_interval < 2) {
            m_interval = 1;
            break;
        }
    }
    // Told even when the interval came out as before.
    notifyManagers();
}

void CWorkerManager::notifyManagers()
{
    for (int32_t i = m_managers->getCount() - 1; i >= 0; --i) {
        // A manager told earlier in this loop may have shortened the list.
        if (i >= m_managers->getCount())
            continue;
        if (IWorkerManager* manager = m_managers->get(i).get())
            manager->workerIntervalChanged(this);
    }
}

int32_t CWorkerManager::getWorkerCount() const
{
    return m_workers->getCount();
}

P<IWorker> CWorkerManager::getWorker(int32_t index) const
{
    if (index < 0 || index >= m_workers->getCount())
        return nullptr;
    return P<IWorker>(m_workers->get(index).get());
}

void CWorkerManager::setLastWorkTime(int64_t ticks)
{
    m_lastWorkTime = ticks;
}

} // namespace tovu
