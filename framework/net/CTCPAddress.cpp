/*
 * Keeps an IPv4 value and a port in two plain fields. Text is read by parseIPAddress and written
 * by formatIPAddress, which agree on the byte order. The setters change the shared object in
 * place, so a holder that needs a stable value takes a clone.
 */
#include "framework/net/CTCPAddress.h"

#include "framework/net/IPAddressText.h"

#include "framework/core/Cast.h"
#include "framework/core/NumberText.h"

namespace tovu::net {

P<CTCPAddress> CTCPAddress::create(uint32_t address, int port)
{
    return adopt(new CTCPAddress(address, port));
}

P<CTCPAddress> CTCPAddress::create(const IIPAddress& address, int port)
{
    return adopt(new CTCPAddress(address.getAddress(), port));
}

P<CTCPAddress> CTCPAddress::create(const ITCPAddress& other)
{
    return adopt(new CTCPAddress(other.getAddress(), other.getPort()));
}

CTCPAddress::CTCPAddress(uint32_t address, int port) : m_address(address), m_port(port) {}

P<INetAddress> CTCPAddress::clone() const
{
    return create(static_cast<const ITCPAddress&>(*this));
}

bool CTCPAddress::equals(const INetAddress* other) const
{
    // Compares through the interface, so another class that implements ITCPAddress can be equal
    // too.
    const ITCPAddress* tcp = cast<ITCPAddress>(other);
    return tcp && tcp->getAddress() == m_address && tcp->getPort() == m_port;
}

uint32_t CTCPAddress::setAddress(const String& text)
{
    // A parse error throws before the assignment, which is what preserves the old value.
    m_address = parseIPAddress(text);
    return m_address;
}

uint32_t CTCPAddress::setAddress(uint32_t address)
{
    m_address = address;
    return m_address;
}

uint32_t CTCPAddress::getAddress() const
{
    return m_address;
}

int CTCPAddress::setPort(int port)
{
    m_port = port;
    return m_port;
}

int CTCPAddress::getPort() const
{
    return m_port;
}

String CTCPAddress::toString() const
{
    String text = formatIPAddress(m_address);
    if (m_port != -1)
        text = text + ":" + intToString(m_port);
    return text;
}

} // namespace tovu::net
