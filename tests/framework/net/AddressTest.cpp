/*
 * Turns dotted IPv4 text into 32-bit values and back, then checks how address objects with and
 * without a port print, compare, change and clone. The parse tests walk tables of good and bad
 * text, each row under SCOPED_TRACE so that a failure names the text behind it. The tests share no
 * state, so their order does not matter.
 */
#include "framework/net/CIPAddress.h"
#include "framework/net/CTCPAddress.h"
#include "framework/net/IPAddressText.h"

#include "framework/core/CErrors.h"
#include "framework/core/Cast.h"
#include "framework/core/String.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace tovu::net {
namespace {

struct GoodCase
{
    const char* text;
    uint32_t value;
    const char* printed;
};

TEST(IPAddressTest, ParsesDottedTextAndPrintsItBack)
{
    const GoodCase cases[] = {
        {"0.0.0.0", 0, "0.0.0.0"},
        {"255.255.255.255", 0xFFFFFFFFu, "255.255.255.255"},
        {"192.168.1.10", 0xC0A8010Au, "192.168.1.10"},
        {"010.001.000.7", 0x0A010007u, "10.1.0.7"},
    };
    for (const GoodCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parseIPAddress(latin1String(c.text)), c.value);
        EXPECT_EQ(toUTF8Bytes(CIPAddress::create(c.value)->toString()), c.printed);
    }
}

struct BadCase
{
    const char* text;
    const char* message;
};

TEST(IPAddressTest, RefusesMalformedText)
{
    // A part that does not start with a digit, or is empty, gives the integer message; a wrong
    // count of parts, trailing text or a part out of range gives the address one. "0255" is
    // refused for its four digits, since its value would fit.
    const char* const address = "Error parsing IP address.";
    const char* const integer = "Error parsing integer.";
    const BadCase cases[] = {
        {"1.2.3", address},
        {"1.2.3.4.", address},
        {"1.2.3.4:80", address},
        {"1.2.3.4 ", address},
        {"1.2.256.4", address},
        {"1.2.0255.4", address},
        {"1.2.99999999999.4", address},
        {"1..3.4", integer},
        {"", integer},
        {"a.b.c.d", integer},
        {"1,2.3.4", address},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            parseIPAddress(latin1String(c.text));
            ADD_FAILURE() << "no error";
        } catch (const CParseError& error) {
            EXPECT_EQ(toUTF8Bytes(error.getDescription()), c.message);
        }
    }
}

TEST(IPAddressTest, PrefixReportsTheUnitsUsed)
{
    int used = -1;
    EXPECT_EQ(parseIPAddressPrefix(wideString(u"10.0.0.1:8080"), &used), 0x0A000001u);
    EXPECT_EQ(used, 8);
}

TEST(IPAddressTest, FailedSetAddressKeepsTheValue)
{
    P<CTCPAddress> address = CTCPAddress::create(0x01020304u, 80);
    // The bad part comes last, so storing parts as they are parsed would already have changed the
    // value.
    EXPECT_THROW(address->setAddress(latin1String("1.2.3.999")), CParseError);
    EXPECT_EQ(address->getAddress(), 0x01020304u);
    EXPECT_EQ(address->setAddress(latin1String("4.3.2.1")), 0x04030201u);
}

TEST(TCPAddressTest, PrintsThePortUnlessAbsent)
{
    // Port 0 is still printed; -1 is the value that stands for no port.
    EXPECT_EQ(toUTF8Bytes(CTCPAddress::create(0xC0A8010Au, 80)->toString()), "192.168.1.10:80");
    EXPECT_EQ(toUTF8Bytes(CTCPAddress::create(0xC0A8010Au, 0)->toString()), "192.168.1.10:0");
    EXPECT_EQ(toUTF8Bytes(CTCPAddress::create(0xC0A8010Au, -1)->toString()), "192.168.1.10");
}

TEST(TCPAddressTest, EqualityIsOneSidedBetweenKinds)
{
    // The plain address ignores the port of the other side, while the TCP address demands a TCP
    // address with the same port. So a.equals(b) and b.equals(a) may differ, and callers must mind
    // which side they ask.
    P<CIPAddress> ip = CIPAddress::create(0x7F000001u);
    P<CTCPAddress> tcp80 = CTCPAddress::create(*ip, 80);
    P<CTCPAddress> tcp81 = CTCPAddress::create(0x7F000001u, 81);
    EXPECT_TRUE(ip->equals(tcp80.get()));
    EXPECT_FALSE(tcp80->equals(ip.get()));
    EXPECT_FALSE(tcp80->equals(tcp81.get()));
    EXPECT_TRUE(tcp80->equals(CTCPAddress::create(0x7F000001u, 80).get()));
    EXPECT_FALSE(ip->equals(CIPAddress::create(0x7F000002u).get()));
    EXPECT_FALSE(ip->equals(nullptr));
    EXPECT_NE(cast<IIPAddress>(tcp80.get()), nullptr);
}

TEST(TCPAddressTest, CloneIsIndependentAndKeepsThePort)
{
    P<CTCPAddress> first = CTCPAddress::create(0x0A000001u, 8080);
    P<INetAddress> copy = first->clone();
    ITCPAddress* tcp = cast<ITCPAddress>(copy.get());
    ASSERT_NE(tcp, nullptr);
    EXPECT_EQ(tcp->getPort(), 8080);
    EXPECT_TRUE(first->equals(copy.get()));
    // Changes both fields of the copy; the original must still hold 8080 and 10.0.0.1.
    tcp->setPort(9);
    tcp->setAddress(0x0A000002u);
    EXPECT_EQ(first->getPort(), 8080);
    EXPECT_EQ(first->getAddress(), 0x0A000001u);

    P<INetAddress> ipCopy = CIPAddress::create(0x0A000001u)->clone();
    EXPECT_EQ(cast<ITCPAddress>(ipCopy.get()), nullptr);
}

} // namespace
} // namespace tovu::net
