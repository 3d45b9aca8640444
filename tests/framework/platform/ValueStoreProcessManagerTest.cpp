#include "framework/core/CException.h"
#include "tests/framework/platform/FileSystemTestSupport.h"

#include "framework/core/CObject.h"
#include "framework/core/P.h"
#include "framework/core/String.h"
#include "framework/platform/CProcessManager.h"
#include "framework/platform/CURI.h"
#include "framework/platform/CURIErrors.h"
#include "framework/platform/CValueStoreManager.h"
#include "framework/platform/IProcessFactory.h"
#include "framework/platform/IValueStoreFactory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tovu {
namespace {

using test::parseURI;

/// A store that only knows which factory opened it, with which mode.
class FakeStore : public CObject, public IValueStore
{
public:
    FakeStore(std::string owner, int mode) : owner(std::move(owner)), mode(mode) {}

    void setString(const String&, const String&) override {}
    void setInt(const String&, int32_t) override {}
    void setInt64(const String&, int64_t) override {}
    void setBool(const String&, bool) override {}
    void setDouble(const String&, double) override {}
    void setBinary(const String&, IMemoryBlock*) override {}
    void setBinary(const String&, const void*, int32_t) override {}
    String getString(const String&, const String& value, bool*) override { return value; }
    int32_t getInt(const String&, int32_t value, bool*) override { return value; }
    int64_t getInt64(const String&, int64_t value, bool*) override { return value; }
    bool getBool(const String&, bool value, bool*) override { return value; }
    double getDouble(const String&, double value, bool*) override { return value; }
    P<IMemoryBlock> getBinary(const String&, const P<IMemoryBlock>& value, bool*) override
    {
        return value;
    }
    P<IValueStore> openSubStore(const String&, int32_t) override { return nullptr; }
    bool hasValue(const String&) override { return false; }
    bool hasSubStore(const String&) override { return false; }
    P<IEnum> enumValueNames() override { return nullptr; }
    P<IEnum> enumSubStoreNames() override { return nullptr; }
    void deleteValue(const String&) override {}
    void deleteSubStore(const String&) override {}
    void flush() override {}
    void refresh() override {}

    const std::string owner;
    const int mode;
};

class FakeStoreFactory : public CObject, public IValueStoreFactory
{
public:
    FakeStoreFactory(std::string name, const char* scheme, std::vector<std::string>& journal,
                     bool fails = false)
        : m_name(std::move(name)), m_scheme(scheme), m_journal(journal), m_fails(fails)
    {}

    P<IValueStore> openValueStore(const P<IURI>& u, int mode) override
    {
        m_journal.push_back(m_name);
        if (m_fails)
            throw CError(latin1Literal("access denied"));
        if (!u->isScheme(latin1Literal(m_scheme)))
            return nullptr;
        return adopt(new FakeStore(m_name, mode));
    }

private:
    std::string m_name;
    const char* m_scheme;
    std::vector<std::string>& m_journal;
    bool m_fails;
};

class FakeProcess : public CObject, public IProcess
{
public:
    FakeProcess(std::string owner, std::string commandLine)
        : owner(std::move(owner)), commandLine(std::move(commandLine))
    {}
    bool hasExited() override { return true; }
    int32_t getExitCode() override { return 0; }

    const std::string owner;
    const std::string commandLine;
};

class FakeProcessFactory : public CObject, public IProcessFactory
{
public:
    FakeProcessFactory(std::string name, const char* scheme, std::vector<std::string>& journal,
                       bool fails = false)
        : m_name(std::move(name)), m_scheme(scheme), m_journal(journal), m_fails(fails)
    {}

    P<IProcess> tryStartProcess(const P<IURI>& program, const String& arguments,
                                const P<IURI>& folder) override
    {
        m_journal.push_back(m_name);
        if (m_fails)
            throw CError(latin1Literal("cannot start"));
        if (!program->isScheme(latin1Literal(m_scheme)))
            return nullptr;
        return adopt(new FakeProcess(m_name,
                                     toUTF8Bytes(program->toString()) + " "
                                         + (arguments.isNull() ? "<null>" : toUTF8Bytes(arguments))
                                         + " in "
                                         + (folder ? toUTF8Bytes(folder->toString()) : "<none>")));
    }
    P<IProcess> startProcess(const P<IURI>& program, const String& arguments,
                             const P<IURI>& folder) override
    {
        P<IProcess> process = tryStartProcess(program, arguments, folder);
        if (!process)
            throw CURITypeNotSupportedError(program.get());
        return process;
    }

private:
    std::string m_name;
    const char* m_scheme;
    std::vector<std::string>& m_journal;
    bool m_fails;
};

std::string ownerOf(const P<IValueStore>& store)
{
    auto* fake = dynamic_cast<FakeStore*>(store.get());
    return fake ? fake->owner : std::string();
}

std::string ownerOf(const P<IProcess>& process)
{
    auto* fake = dynamic_cast<FakeProcess*>(process.get());
    return fake ? fake->owner : std::string();
}

TEST(ValueStoreManagerTest, FirstRegisteredFactoryThatServesTheURIOpensTheStore)
{
    std::vector<std::string> journal;
    P<CValueStoreManager> manager = CValueStoreManager::create();
    EXPECT_FALSE(manager->openValueStore(parseURI("registry:HKEY_USERS"), IValueStore::kRead));

    P<IValueStoreFactory> files = adopt(new FakeStoreFactory("files", "ini", journal));
    P<IValueStoreFactory> first = adopt(new FakeStoreFactory("first", "registry", journal));
    P<IValueStoreFactory> second = adopt(new FakeStoreFactory("second", "registry", journal));
    manager->addFactory(files);
    manager->addFactory(first);
    manager->addFactory(second);
    manager->addFactory(first);

    P<IValueStore> store =
        manager->openValueStore(parseURI("registry:HKEY_USERS"), IValueStore::kReadWrite);
    EXPECT_EQ(ownerOf(store), "first");
    EXPECT_EQ(dynamic_cast<FakeStore*>(store.get())->mode, IValueStore::kReadWrite);
    EXPECT_EQ(journal, (std::vector<std::string>{"files", "first"}));

    journal.clear();
    EXPECT_FALSE(manager->openValueStore(parseURI("http://host/x"), IValueStore::kRead));
    EXPECT_EQ(journal, (std::vector<std::string>{"files", "first", "second", "first"}));

    // One removal takes one registration away.
    manager->removeFactory(first.get());
    EXPECT_EQ(ownerOf(manager->openValueStore(parseURI("registry:x"), 1)), "second");
    manager->removeFactory(second.get());
    EXPECT_EQ(ownerOf(manager->openValueStore(parseURI("registry:x"), 1)), "first");
}

TEST(ValueStoreManagerTest, ErrorOfAServingFactoryEndsTheRequest)
{
    std::vector<std::string> journal;
    P<CValueStoreManager> manager = CValueStoreManager::create();
    manager->addFactory(adopt(new FakeStoreFactory("broken", "registry", journal, true)));
    manager->addFactory(adopt(new FakeStoreFactory("good", "registry", journal)));
    EXPECT_THROW(manager->openValueStore(parseURI("registry:x"), 1), CError);
    EXPECT_EQ(journal, (std::vector<std::string>{"broken"}));
}

TEST(ProcessManagerTest, FirstRegisteredFactoryThatServesTheURIStartsTheProcess)
{
    std::vector<std::string> journal;
    P<CProcessManager> manager = CProcessManager::create();
    P<IProcessFactory> shell = adopt(new FakeProcessFactory("shell", "shellid", journal));
    P<IProcessFactory> first = adopt(new FakeProcessFactory("first", "file", journal));
    P<IProcessFactory> second = adopt(new FakeProcessFactory("second", "file", journal));
    manager->addFactory(shell);
    manager->addFactory(first);
    manager->addFactory(second);
    manager->addFactory(first);

    P<IProcess> process = manager->startProcess(parseURI("file:///bin/app"), latin1Literal("-x 1"),
                                                parseURI("file:///tmp/"));
    EXPECT_EQ(ownerOf(process), "first");
    EXPECT_EQ(dynamic_cast<FakeProcess*>(process.get())->commandLine,
              "file:///bin/app -x 1 in file:///tmp/");
    EXPECT_EQ(journal, (std::vector<std::string>{"shell", "first"}));
    EXPECT_EQ(dynamic_cast<FakeProcess*>(
                  manager->tryStartProcess(parseURI("file:///a"), String(), nullptr).get())
                  ->commandLine,
              "file:///a <null> in <none>");

    manager->removeFactory(first.get());
    EXPECT_EQ(ownerOf(manager->tryStartProcess(parseURI("file:///a"), String(), nullptr)),
              "second");
    manager->removeFactory(second.get());
    EXPECT_EQ(ownerOf(manager->tryStartProcess(parseURI("file:///a"), String(), nullptr)), "first");
}

TEST(ProcessManagerTest, URINobodyServesIsNotSupported)
{
    std::vector<std::string> journal;
    P<CProcessManager> manager = CProcessManager::create();
    EXPECT_FALSE(manager->tryStartProcess(parseURI("file:///a"), String(), nullptr));
    manager->addFactory(adopt(new FakeProcessFactory("disk", "file", journal)));

    EXPECT_FALSE(manager->tryStartProcess(parseURI("http://host/app"), String(), nullptr));
    try {
        manager->startProcess(parseURI("http://host/app"), String(), nullptr);
        ADD_FAILURE() << "started";
    } catch (const CURITypeNotSupportedError& error) {
        EXPECT_EQ(toUTF8Bytes(error.getDescription()),
                  "This type of URI ('http://host/app') is not supported.");
    }
}

TEST(ProcessManagerTest, ErrorOfAServingFactoryEndsTheRequest)
{
    std::vector<std::string> journal;
    P<CProcessManager> manager = CProcessManager::create();
    manager->addFactory(adopt(new FakeProcessFactory("broken", "file", journal, true)));
    manager->addFactory(adopt(new FakeProcessFactory("good", "file", journal)));
    EXPECT_THROW(manager->startProcess(parseURI("file:///a"), String(), nullptr), CError);
    EXPECT_EQ(journal, (std::vector<std::string>{"broken"}));
}

} // namespace
} // namespace tovu
