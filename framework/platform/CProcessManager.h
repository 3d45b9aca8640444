// The process-wide process factory: asks the registered factories in registration order.
#pragma once

#include "framework/platform/IProcess.h"
#include "framework/platform/IProcessFactory.h"
#include "framework/platform/IProcessManager.h"

#include "framework/core/CObject.h"
#include "framework/core/IMutex.h"
#include "framework/core/P.h"
#include "framework/core/String.h"
#include "framework/core/TSimpleArray.h"

namespace tovu {

/// Every operation holds the manager's lock, also while a factory starts a process.
class CProcessManager : public CObject, public IProcessManager
{
public:
    static P<CProcessManager> create();

    P<IProcess> tryStartProcess(const P<IURI>& program, const String& arguments,
                                const P<IURI>& workingFolder) override;
    P<IProcess> startProcess(const P<IURI>& program, const String& arguments,
                             const P<IURI>& workingFolder) override;
    void addFactory(const P<IProcessFactory>& factory) override;
    void removeFactory(IProcessFactory* factory) override;

private:
    CProcessManager();
    ~CProcessManager() override;

    P<IMutex> m_lock;
    P<TCleaningSimpleArray<P<IProcessFactory>>> m_factories;
};

} // namespace tovu
