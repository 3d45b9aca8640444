// A token for a position of a resetable stream.
#pragma once

#include "framework/core/IBase.h"

namespace tovu {

class IStreamMarker : public virtual IBase
{
public:
    /// Tells the marker that it will not be used again, so that a stream that keeps data
    /// for its markers may drop it; markers of streams that keep nothing ignore it.
    virtual void discard() = 0;
};

} // namespace tovu
