// A mutable IPv4 address shared by reference count.
#pragma once

#include "framework/net/IIPAddress.h"

#include "framework/core/CObject.h"
#include "framework/core/P.h"
#include "framework/core/String.h"

#include <cstdint>

namespace tovu::net {

class CIPAddress : public CObject, public IIPAddress
{
public:
    static P<CIPAddress> create(uint32_t address = 0);
    /// A copy of the other's value.
    static P<CIPAddress> create(const IIPAddress& other);

    P<INetAddress> clone() const override;
    /// True for any IIPAddress with the same value, a TCP address included.
    bool equals(const INetAddress* other) const override;
    uint32_t setAddress(const String& text) override;
    uint32_t setAddress(uint32_t address) override;
    uint32_t getAddress() const override;
    /// Dotted decimal, as "192.168.1.10".
    String toString() const override;

private:
    explicit CIPAddress(uint32_t address);

    uint32_t m_address;
};

} // namespace tovu::net
