// Starts programs by the URI of their file.
#pragma once

#include "framework/platform/IProcess.h"
#include "framework/platform/IURI.h"

#include "framework/core/IBase.h"
#include "framework/core/P.h"
#include "framework/core/String.h"

namespace tovu {

/// `arguments` follow the program on its command line (null: none); `workingFolder` is the
/// folder the program starts in (null: the caller's current folder).
class IProcessFactory : public virtual IBase
{
public:
    /// Null when the factory does not serve the URI.
    virtual P<IProcess> tryStartProcess(const P<IURI>& program, const String& arguments,
                                        const P<IURI>& workingFolder) = 0;
    /// Raises CURITypeNotSupportedError where tryStartProcess gives null.
    virtual P<IProcess> startProcess(const P<IURI>& program, const String& arguments,
                                     const P<IURI>& workingFolder) = 0;
};

} // namespace tovu
