// The process-wide stream factory that passes requests on to the registered factories.
#pragma once

#include "framework/platform/IInStream.h"
#include "framework/platform/IOutStream.h"
#include "framework/platform/IStreamFactory.h"
#include "framework/platform/IURI.h"

#include "framework/core/P.h"

namespace tovu {

/// Factories are asked in registration order; the first stream wins.
class IStreamManager : public virtual IStreamFactory
{
public:
    /// The manager the rest of the program opens streams through; null until the core
    /// package creates it. Replaced only on the thread that starts the framework.
    static P<IStreamManager> global;

    /// No duplicate check: a factory added twice is asked twice.
    virtual void addFactory(const P<IStreamFactory>& factory) = 0;
    /// Removes the first registration of the factory; an unknown factory is ignored.
    virtual void removeFactory(IStreamFactory* factory) = 0;
};

/// Creates or truncates the file of `uri` through the global manager. Raises
/// CFileNotFoundError when no factory opens the URI.
P<IOutStream> openOutStream(const P<IURI>& uri, int shareMode);

/// Opens `uri` for reading through the global manager; the same failure.
P<IInStream> openInStream(const P<IURI>& uri, int shareMode);

} // namespace tovu
