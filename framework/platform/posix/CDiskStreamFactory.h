// Opens disk streams for "file" URIs and URIs without scheme.
#pragma once

#include "framework/platform/CStreamFactoryBase.h"
#include "framework/platform/IStreamFactory.h"

#include "framework/core/P.h"

namespace tovu::posix {

/// Try operations give null for a URI of another scheme; for an accepted URI the errors of
/// opening the file (see CDiskIOStream) pass out of both forms. Input streams open existing
/// files for reading, output streams for writing, input-output streams for both.
class CDiskStreamFactory : public CStreamFactoryBase
{
public:
    static P<CDiskStreamFactory> create();

    /// A "file" URI (any case) or one without scheme.
    static bool accepts(const IURI* uri);

    P<IInStream> tryOpenInStream(const P<IURI>& uri, int shareMode) override;
    P<IResetableInStream> tryOpenResetableInStream(const P<IURI>& uri, int shareMode) override;
    P<ISeekableInStream> tryOpenSeekableInStream(const P<IURI>& uri, int shareMode) override;
    P<IOutStream> tryOpenOutStream(const P<IURI>& uri, int shareMode, int disposition) override;
    P<IResetableOutStream> tryOpenResetableOutStream(const P<IURI>& uri, int shareMode,
                                                     int disposition) override;
    P<ISeekableOutStream> tryOpenSeekableOutStream(const P<IURI>& uri, int shareMode,
                                                   int disposition) override;
    P<IIOStream> tryOpenIOStream(const P<IURI>& uri, int shareMode, int disposition) override;
    P<IResetableIOStream> tryOpenResetableIOStream(const P<IURI>& uri, int shareMode,
                                                   int disposition) override;
    P<ISeekableIOStream> tryOpenSeekableIOStream(const P<IURI>& uri, int shareMode,
                                                 int disposition) override;

private:
    CDiskStreamFactory() = default;
};

} // namespace tovu::posix
