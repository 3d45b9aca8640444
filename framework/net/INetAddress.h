// Any network address: the end point of a connection or a dock.
#pragma once

#include "framework/core/IBase.h"
#include "framework/core/P.h"

namespace tovu::net {

class INetAddress : public virtual IBase
{
public:
    /// A new object of the same class with the same fields.
    virtual P<INetAddress> clone() const = 0;
    /// False for an address of another kind (or null); never raises.
    virtual bool equals(const INetAddress* other) const = 0;
};

} // namespace tovu::net
