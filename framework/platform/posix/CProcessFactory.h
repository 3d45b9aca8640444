// Starts programs named by "file" URIs.
#pragma once

#include "framework/platform/IProcess.h"
#include "framework/platform/IProcessFactory.h"
#include "framework/platform/IURI.h"

#include "framework/core/CObject.h"
#include "framework/core/P.h"
#include "framework/core/String.h"

namespace tovu::posix {

/// Serves "file" URIs (any case) and URIs without scheme, starting a CProcess; the errors of
/// starting it pass out of both operations.
class CProcessFactory : public CObject, public IProcessFactory
{
public:
    static P<CProcessFactory> create();

    P<IProcess> tryStartProcess(const P<IURI>& program, const String& arguments,
                                const P<IURI>& workingFolder) override;
    P<IProcess> startProcess(const P<IURI>& program, const String& arguments,
                             const P<IURI>& workingFolder) override;

private:
    CProcessFactory() = default;
};

} // namespace tovu::posix
