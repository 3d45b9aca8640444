// An IPv4 address with a TCP port.
#pragma once

#include "framework/net/IIPAddress.h"

namespace tovu::net {

class ITCPAddress : public virtual IIPAddress
{
public:
    /// -1 means that there is no port.
    virtual int setPort(int port) = 0;
    virtual int getPort() const = 0;
};

} // namespace tovu::net
