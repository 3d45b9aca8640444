// An input-output stream that can return to a marked position.
#pragma once

#include "framework/platform/IIOStream.h"
#include "framework/platform/IStreamMarker.h"

#include "framework/core/P.h"

namespace tovu {

class IResetableIOStream : public virtual IIOStream
{
public:
    /// A token for the current position.
    virtual P<IStreamMarker> createMarker() = 0;
    /// Returns to the position of a marker made by the same kind of stream (not null).
    virtual void resetToMarker(IStreamMarker* marker) = 0;
};

} // namespace tovu
