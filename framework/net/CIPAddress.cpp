/*
 * Holds one IPv4 address as a 32-bit number and converts it to and from text through the shared
 * text functions.
 */
#include "framework/net/CIPAddress.h"

#include "framework/net/IPAddressText.h"

#include "framework/core/Cast.h"

namespace tovu::net {

P<CIPAddress> CIPAddress::create(uint32_t address)
{
    return adopt(new CIPAddress(address));
}

P<CIPAddress> CIPAddress::create(const IIPAddress& other)
{
    return adopt(new CIPAddress(other.getAddress()));
}

CIPAddress::CIPAddress(uint32_t address) : m_address(address) {}

P<INetAddress> CIPAddress::clone() const
{
    return create(*this);
}

bool CIPAddress::equals(const INetAddress* other) const
{
    const IIPAddress* ip = cast<IIPAddress>(other);
    // Anything that does not cast to IIPAddress gives a null pointer and compares unequal.
    return ip && ip->getAddress() == m_address;
}

uint32_t CIPAddress::setAddress(const String& text)
{
    // Stored only once parsing returns: if it raises, the old address stays.
    m_address = parseIPAddress(text);
    return m_address;
}

uint32_t CIPAddress::setAddress(uint32_t address)
{
    m_address = address;
    return m_address;
}

uint32_t CIPAddress::getAddress() const
{
    return m_address;
}

String CIPAddress::toString() const
{
    return formatIPAddress(m_address);
}

} // namespace tovu::net
