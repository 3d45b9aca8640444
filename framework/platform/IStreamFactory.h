// Opens streams by URI: one try and one throwing operation for each of nine stream kinds.
#pragma once

#include "framework/platform/IIOStream.h"
#include "framework/platform/IInStream.h"
#include "framework/platform/IOutStream.h"
#include "framework/platform/IResetableIOStream.h"
#include "framework/platform/IResetableInStream.h"
#include "framework/platform/IResetableOutStream.h"
#include "framework/platform/ISeekableIOStream.h"
#include "framework/platform/ISeekableInStream.h"
#include "framework/platform/ISeekableOutStream.h"
#include "framework/platform/IURI.h"

#include "framework/core/IBase.h"
#include "framework/core/P.h"

namespace tovu {

/// Share mode and disposition are codes the factory interprets. For disk files: share-mode
/// bit 0 lets others read the file and bit 1 lets others write it; disposition 1 opens an
/// existing file, 2 creates or truncates it, 3 opens it or creates it when missing.
/// A try operation returns null when the factory does not serve the URI and may raise for
/// a URI it serves but cannot open; its throwing twin raises CFileNotFoundError for the URI
/// where the try operation gives null.
class IStreamFactory : public virtual IBase
{
public:
    enum ShareMode { kShareNone = 0, kShareRead = 1, kShareWrite = 2, kShareReadWrite = 3 };
    enum Disposition { kOpenExisting = 1, kCreateAlways = 2, kOpenAlways = 3 };

    virtual P<IInStream> tryOpenInStream(const P<IURI>& uri, int shareMode) = 0;
    virtual P<IInStream> openInStream(const P<IURI>& uri, int shareMode) = 0;
    virtual P<IResetableInStream> tryOpenResetableInStream(const P<IURI>& uri, int shareMode) = 0;
    virtual P<IResetableInStream> openResetableInStream(const P<IURI>& uri, int shareMode) = 0;
    virtual P<ISeekableInStream> tryOpenSeekableInStream(const P<IURI>& uri, int shareMode) = 0;
    virtual P<ISeekableInStream> openSeekableInStream(const P<IURI>& uri, int shareMode) = 0;
    virtual P<IOutStream> tryOpenOutStream(const P<IURI>& uri, int shareMode, int disposition) = 0;
    virtual P<IOutStream> openOutStream(const P<IURI>& uri, int shareMode, int disposition) = 0;
    virtual P<IResetableOutStream> tryOpenResetableOutStream(const P<IURI>& uri, int shareMode,
                                                             int disposition) = 0;
    virtual P<IResetableOutStream> openResetableOutStream(const P<IURI>& uri, int shareMode,
                                                          int disposition) = 0;
    virtual P<ISeekableOutStream> tryOpenSeekableOutStream(const P<IURI>& uri, int shareMode,
                                                           int disposition) = 0;
    virtual P<ISeekableOutStream> openSeekableOutStream(const P<IURI>& uri, int shareMode,
                                                        int disposition) = 0;
    virtual P<IIOStream> tryOpenIOStream(const P<IURI>& uri, int shareMode, int disposition) = 0;
    virtual P<IIOStream> openIOStream(const P<IURI>& uri, int shareMode, int disposition) = 0;
    virtual P<IResetableIOStream> tryOpenResetableIOStream(const P<IURI>& uri, int shareMode,
                                                           int disposition) = 0;
    virtual P<IResetableIOStream> openResetableIOStream(const P<IURI>& uri, int shareMode,
                                                        int disposition) = 0;
    virtual P<ISeekableIOStream> tryOpenSeekableIOStream(const P<IURI>& uri, int shareMode,
                                                         int disposition) = 0;
    virtual P<ISeekableIOStream> openSeekableIOStream(const P<IURI>& uri, int shareMode,
                                                      int disposition) = 0;
};

} // namespace tovu
