// The throwing half of a stream factory: each open operation is its try twin or an error.
#pragma once

#include "framework/platform/IStreamFactory.h"

#include "framework/core/CObject.h"
#include "framework/core/P.h"

namespace tovu {

/// Each open operation calls its try operation and raises CFileNotFoundError for the URI
/// where that gives null; subclasses write the try operations only.
class CStreamFactoryBase : public CObject, public virtual IStreamFactory
{
public:
    P<IInStream> openInStream(const P<IURI>& uri, int shareMode) override;
    P<IResetableInStream> openResetableInStream(const P<IURI>& uri, int shareMode) override;
    P<ISeekableInStream> openSeekableInStream(const P<IURI>& uri, int shareMode) override;
    P<IOutStream> openOutStream(const P<IURI>& uri, int shareMode, int disposition) override;
    P<IResetableOutStream> openResetableOutStream(const P<IURI>& uri, int shareMode,
                                                  int disposition) override;
    P<ISeekableOutStream> openSeekableOutStream(const P<IURI>& uri, int shareMode,
                                                int disposition) override;
    P<IIOStream> openIOStream(const P<IURI>& uri, int shareMode, int disposition) override;
    P<IResetableIOStream> openResetableIOStream(const P<IURI>& uri, int shareMode,
                                                int disposition) override;
    P<ISeekableIOStream> openSeekableIOStream(const P<IURI>& uri, int shareMode,
                                              int disposition) override;

protected:
    CStreamFactoryBase() = default;
};

} // namespace tovu
