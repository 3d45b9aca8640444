// The side of a chunk iterator that the streams opened from it talk to.
#pragma once

#include "framework/platform/chf/IChunkSpaceListener.h"

namespace chf {

class CChunkStream;

class IChunkHolder : public virtual IChunkSpaceListener
{
public:
    virtual void retain() = 0;
    virtual void release() = 0;
    /// Unlinks a child that is being destroyed from the list of open children.
    virtual void detach(CChunkStream* child) = 0;
    /// Writes every changed size field of the chunks open in the file.
    virtual void commitSizes() = 0;
};

} // namespace chf
