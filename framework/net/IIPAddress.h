// An IPv4 address.
#pragma once

#include "framework/net/INetAddress.h"

#include "framework/core/String.h"

#include <cstdint>

namespace tovu::net {

/// The value is in host byte order: the first dotted part is the most significant byte.
class IIPAddress : public virtual INetAddress
{
public:
    /// Parses dotted decimal text (see parseIPAddress) and stores the value; on a parse error
    /// the stored value stays as it was.
    virtual uint32_t setAddress(const String& text) = 0;
    virtual uint32_t setAddress(uint32_t address) = 0;
    virtual uint32_t getAddress() const = 0;
};

} // namespace tovu::net
