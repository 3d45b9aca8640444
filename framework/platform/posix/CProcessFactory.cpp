/*
 * Decides by the URI's scheme whether a program can be started here and leaves the start to
 * CProcess. tryStartProcess answers null for a missing URI or a foreign scheme, and startProcess
 * turns that null into an error.
 */
#include "framework/platform/posix/CProcessFactory.h"

#include "framework/platform/CURIErrors.h"
#include "framework/platform/posix/CProcess.h"

namespace tovu::posix {

P<CProcessFactory> CProcessFactory::create()
{
    return adopt(new CProcessFactory());
}

P<IProcess> CProcessFactory::tryStartProcess(const P<IURI>& program, const String& arguments,
                                             const P<IURI>& workingFolder)
{
    if (!program || (program->hasScheme() && !program->isScheme(latin1Literal("file"))))
        return nullptr;
    return CProcess::create(program, arguments, workingFolder);
}

P<IProcess> CProcessFactory::startProcess(const P<IURI>& program, const String& arguments,
                                          const P<IURI>& workingFolder)
{
    P<IProcess> process = tryStartProcess(program, arguments, workingFolder);
    // Null means an unsupported URI only; a failed start has already thrown.
    if (!process)
        throw CURITypeNotSupportedError(program.get());
    return process;
}

} // namespace tovu::posix
