/*
 * Checks how the connection and dock managers pick among registered factories and what they do
 * when none can serve an address. Recording factories write each request into a log owned by the
 * test, so the order of asking and the options passed on can be compared as plain strings. No
 * socket is opened: the one connection handed out is a stub that is only compared by pointer.
 */
#include "NetTestSupport.h"

#include "framework/net/CConnectionDockManager.h"
#include "framework/net/CConnectionManager.h"
#include "framework/net/CTCPAddress.h"

#include "framework/core/CErrors.h"
#include "framework/core/CException.h"
#include "framework/core/CObject.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tovu::net {
namespace {

/// Records its name when asked; answers with `answer` (may be null).
class CRecordingFactory : public CObject, public IConnectionFactory
{
public:
    static P<CRecordingFactory> create(std::vector<std::string>& log, std::string name,
                                       P<IConnection> answer)
    {
        return adopt(new CRecordingFactory(log, std::move(name), std::move(answer)));
    }

    P<IConnection> tryCreateConnection(const P<INetAddress>&,
                                       const ConnectionOptions& options) override
    {
        // An entry is the name, " slow" when noDelay is off, and the timeout: "third" asked with
        // {250, false} logs "third slow 250".
        m_log.push_back(m_name + (options.noDelay ? "" : " slow") + " "
                        + std::to_string(options.timeout));
        return m_answer;
    }
    P<IConnection> createConnection(const P<INetAddress>& address,
                                    const ConnectionOptions& options) override
    {
        // Gives a null answer back as null instead of raising, and logs the same entry, so the
        // test does not depend on which of the two forms the manager calls.
        return tryCreateConnection(address, options);
    }

private:
    CRecordingFactory(std::vector<std::string>& log, std::string name, P<IConnection> answer)
        : m_log(log), m_name(std::move(name)), m_answer(std::move(answer))
    {}

    // Held by reference: the vector must outlive the factory.
    std::vector<std::string>& m_log;
    std::string m_name;
    P<IConnection> m_answer;
};

// Serves as a recognisable non-null answer. It claims to be open but has null streams and
// addresses, so it is of no use for a transfer.
class CNullConnection : public CObject, public IConnection
{
public:
    static P<CNullConnection> create() { return adopt(new CNullConnection()); }
    bool isOpen() override { return true; }
    P<IInStream> getInStream() override { return nullptr; }
    P<IOutStream> getOutStream() override { return nullptr; }
    P<INetAddress> getLocalAddress() override { return nullptr; }
    P<INetAddress> getRemoteAddress() override { return nullptr; }
    void close() override {}
};

TEST(ConnectionManagerTest, AsksTheLastRegisteredFirstAndPassesOptionsOn)
{
    // Declared before the manager, and so destroyed after it, because the factories the manager
    // holds write here.
    std::vector<std::string> log;
    P<CConnectionManager> manager = CConnectionManager::create();
    P<IConnection> found = CNullConnection::create();
    P<CRecordingFactory> first = CRecordingFactory::create(log, "first", found);
    manager->addFactory(first);
    // These two answer null, so the search has to pass both before it reaches "first", the only
    // one with a connection to give.
    manager->addFactory(CRecordingFactory::create(log, "second", nullptr));
    manager->addFactory(CRecordingFactory::create(log, "third", nullptr));

    P<INetAddress> address = CTCPAddress::create(1, 2);
    EXPECT_EQ(manager->createConnection(address, ConnectionOptions{250, false}), found);
    EXPECT_EQ(log,
              (std::vector<std::string>{"third slow 250", "second slow 250", "first slow 250"}));

    // The first removal finds the factory; the second has nothing left to remove and says so
    // instead of raising.
    EXPECT_TRUE(manager->removeFactory(first.get()));
    EXPECT_FALSE(manager->removeFactory(first.get()));
    // With only null answers left, the try form returns null, while createConnection turns the
    // same outcome into an error.
    EXPECT_EQ(manager->tryCreateConnection(address, {}), nullptr);
    try {
        manager->createConnection(address, {});
        ADD_FAILURE() << "no error";
    } catch (const CError& error) {
        EXPECT_EQ(toUTF8Bytes(error.getDescription()),
                  "Cannot create network connection. The address type is not supported.");
    }
    // A null address is reported as a bad argument, not as an unsupported address type.
    EXPECT_THROW(manager->createConnection(nullptr, {}), CInvalidArgError);
}

TEST(ConnectionManagerTest, EmptyDockManagerRefuses)
{
    // No factory is registered here, so a valid address already takes the path for unsupported
    // types.
    P<CConnectionDockManager> manager = CConnectionDockManager::create();
    EXPECT_EQ(manager->tryCreateDock(CTCPAddress::create(1, 2), {}), nullptr);
    try {
        manager->createDock(CTCPAddress::create(1, 2), {});
        ADD_FAILURE() << "no error";
    } catch (const CError& error) {
        EXPECT_EQ(toUTF8Bytes(error.getDescription()),
                  "Cannot create network connection dock. The address type is not supported.");
    }
    EXPECT_THROW(manager->createDock(nullptr, {}), CInvalidArgError);
}

} // namespace
} // namespace tovu::net
