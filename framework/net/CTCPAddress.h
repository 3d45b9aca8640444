// A mutable IPv4 address with a TCP port, shared by reference count.
#pragma once

#include "framework/net/ITCPAddress.h"

#include "framework/core/CObject.h"
#include "framework/core/P.h"
#include "framework/core/String.h"

#include <cstdint>

namespace tovu::net {

class CTCPAddress : public CObject, public ITCPAddress
{
public:
    /// `port` -1: no port.
    static P<CTCPAddress> create(uint32_t address, int port);
    /// The other's IPv4 value with `port`.
    static P<CTCPAddress> create(const IIPAddress& address, int port);
    static P<CTCPAddress> create(const ITCPAddress& other);

    P<INetAddress> clone() const override;
    /// True only for a TCP address with the same value and port.
    bool equals(const INetAddress* other) const override;
    uint32_t setAddress(const String& text) override;
    uint32_t setAddress(uint32_t address) override;
    uint32_t getAddress() const override;
    int setPort(int port) override;
    int getPort() const override;
    /// "192.168.1.10:80"; without a port the address alone.
    String toString() const override;

private:
    CTCPAddress(uint32_t address, int port);

    uint32_t m_address;
    int m_port;
};

} // namespace tovu::net
