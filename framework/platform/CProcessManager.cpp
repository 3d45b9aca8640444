/*
 * Starts programs by offering each request to a list of factories until one returns a process.
 * tryStartProcess does the search and gives null when nobody accepts; startProcess wraps it and
 * turns that null into an error. Adding and removing factories takes the same lock as the search.
 */
#include "framework/platform/CProcessManager.h"

#include "framework/platform/CURIErrors.h"

#include "framework/core/GlobalInit.h"
#include "framework/core/LockGuard.h"

namespace tovu {

constinit P<IProcessManager> IProcessManager::global;

P<CProcessManager> CProcessManager::create()
{
    return adopt(new CProcessManager());
}

CProcessManager::CProcessManager() : m_factories(TCleaningSimpleArray<P<IProcessFactory>>::create())
{
    createMutex(m_lock);
}

CProcessManager::~CProcessManager() = default;

P<IProcess> CProcessManager::tryStartProcess(const P<IURI>& program, const String& arguments,
                                             const P<IURI>& workingFolder)
{
    LockGuard guard(m_lock);
    // The count is read again on each pass, since a factory may shorten the list during its call.
    // An error raised by a factory leaves the loop, and later factories are not asked.
    for (int32_t i = 0; i < m_factories->getCount(); ++i) {
        // A copy: the factory may unregister itself while it runs.
        P<IProcessFactory> factory = (*m_factories)[i];
        if (P<IProcess> process = factory->tryStartProcess(program, arguments, workingFolder))
            return process;
    }
    return nullptr;
}

P<IProcess> CProcessManager::startProcess(const P<IURI>& program, const String& arguments,
                                          const P<IURI>& workingFolder)
{
    P<IProcess> process = tryStartProcess(program, arguments, workingFolder);
    if (!process)
        throw CURITypeNotSupportedError(program.get());
    return process;
}

void CProcessManager::addFactory(const P<IProcessFactory>& factory)
{
    // Null is kept out, so the search can call each entry unchecked.
    if (!factory)
        return;
    LockGuard guard(m_lock);
    m_factories->append(factory);
}

void CProcessManager::removeFactory(IProcessFactory* factory)
{
    LockGuard guard(m_lock);
    for (int32_t i = 0; i < m_factories->getCount(); ++i) {
        // Matches by address and removes one entry, so a factory added twice stays registered
        // once.
        if ((*m_factories)[i].get() == factory) {
            m_factories->removeAt(i);
            return;
        }
    }
}

} // namespace tovu
