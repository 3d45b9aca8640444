/*
 * Checks that a stream manager passes each request to its factories in the order of registration
 * until one returns a stream. Fake factories write every request to a shared journal and hand out
 * fake streams that carry the factory's name, so a test can tell both who was asked and who
 * answered. A table of stream kinds lets one loop run the same checks over input, output and
 * two-way streams, in the form that returns null and in the form that throws. The last tests cover
 * the free functions that use the global manager, and the real disk factory given a scheme it
 * doesn't serve.
 */
#include "framework/core/CException.h"
#include "tests/framework/platform/FileSystemTestSupport.h"

#include "framework/core/CObject.h"
#include "framework/core/P.h"
#include "framework/core/String.h"
#include "framework/platform/CStreamFactoryBase.h"
#include "framework/platform/CStreamManager.h"
#include "framework/platform/CURI.h"
#include "framework/platform/CURIErrors.h"
#include "framework/platform/IStreamFactory.h"
#include "framework/platform/IStreamManager.h"
#include "framework/platform/ISeekableStream.h"
#include "framework/platform/posix/CDiskStreamFactory.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace tovu {
namespace {

using test::parseURI;

/// A stream of every kind that only knows which factory made it.
class FakeStream : public CObject,
                   public ISeekableIOStream,
                   public ISeekableInStream,
                   public ISeekableOutStream,
                   public ISeekableStream
{
public:
    explicit FakeStream(std::string owner) : owner(std::move(owner)) {}

    // The members have no effect and describe an empty stream at its end, because the tests never
    // move data. One body here overrides the function of that name in each base interface that
    // declares it.
    int64_t getPosition() override { return 0; }
    int64_t getSize() override { return 0; }
    bool isClosed() override { return false; }
    void close() override {}
    P<IURI> getURI() override { return nullptr; }
    void readFully(void*, int32_t) override {}
    int32_t read(void*, int32_t) override { return 0; }
    int32_t readSome(void*, int32_t) override { return 0; }
    void skipFully(int32_t) override {}
    int32_t skip(int32_t) override { return 0; }
    int32_t skipSome(int32_t) override { return 0; }
    bool isEndOfStream() override { return true; }
    void write(const void*, int32_t) override {}
    int32_t writeSome(const void*, int32_t) override { return 0; }
    void flush() override {}
    P<IStreamMarker> createMarker() override { return nullptr; }
    void resetToMarker(IStreamMarker*) override {}
    void seek(int64_t) override {}
    void seekFromEnd(int64_t) override {}
    void seekRelative(int64_t) override {}

    // Read by ownerOf to find out which factory answered.
    const std::string owner;
};

/// Serves URIs of one scheme and writes every request it gets to a journal as
/// "<name>:<share mode>/<disposition>".
class FakeFactory : public CStreamFactoryBase
{
public:
    // The journal is held by reference and shared between factories, so its entries show the order
    // of requests across all of them. It must outlive the factory. The scheme is kept as a bare
    // pointer, which is fine for the string literals passed in these tests.
    FakeFactory(std::string name, const char* scheme, std::vector<std::string>& journal,
                bool fails = false)
        : m_name(std::move(name)), m_scheme(scheme), m_journal(journal), m_fails(fails)
    {}

    // Input streams have no disposition, so 0 is written to the journal in its place. Only the try
    // forms are defined in this class; the forms that throw come from the base class.
    P<IInStream> tryOpenInStream(const P<IURI>& uri, int share) override
    {
        return serve(uri, share, 0);
    }
    P<IResetableInStream> tryOpenResetableInStream(const P<IURI>& uri, int share) override
    {
        return serve(uri, share, 0);
    }
    P<ISeekableInStream> tryOpenSeekableInStream(const P<IURI>& uri, int share) override
    {
        return serve(uri, share, 0);
    }
    // Output and two-way requests pass their disposition on, so the journal shows whether it
    // arrived unchanged.
    P<IOutStream> tryOpenOutStream(const P<IURI>& uri, int share, int disposition) override
    {
        return serve(uri, share, disposition);
    }
    P<IResetableOutStream> tryOpenResetableOutStream(const P<IURI>& uri, int share,
                                                     int disposition) override
    {
        return serve(uri, share, disposition);
    }
    P<ISeekableOutStream> tryOpenSeekableOutStream(const P<IURI>& uri, int share,
                                                   int disposition) override
    {
        return serve(uri, share, disposition);
    }
    P<IIOStream> tryOpenIOStream(const P<IURI>& uri, int share, int disposition) override
    {
        return serve(uri, share, disposition);
    }
    P<IResetableIOStream> tryOpenResetableIOStream(const P<IURI>& uri, int share,
                                                   int disposition) override
    {
        return serve(uri, share, disposition);
    }
    P<ISeekableIOStream> tryOpenSeekableIOStream(const P<IURI>& uri, int share,
                                                 int disposition) override
    {
        return serve(uri, share, disposition);
    }

private:
    // All the try functions end here, and the one FakeStream converts to whichever interface the
    // caller has to return.
    P<FakeStream> serve(const P<IURI>& uri, int share, int disposition)
    {
        // The entry is written before anything can fail or be refused, so the journal also holds
        // requests that gave no stream. Share mode 2 with disposition 1 at the factory "disk" is
        // written as "disk:2/1".
        m_journal.push_back(m_name + ":" + std::to_string(share) + "/"
                            + std::to_string(disposition));
        // Comes before the scheme check, so a failing factory throws for every URI.
        if (m_fails)
            throw CError(latin1Literal("factory failed"));
        // Null means "not mine" and is not an error; it lets the manager go on to the next
        // factory.
        if (!uri->isScheme(latin1Literal(m_scheme)))
            return nullptr;
        return adopt(new FakeStream(m_name));
    }

    std::string m_name;
    const char* m_scheme;
    std::vector<std::string>& m_journal;
    bool m_fails;
};

/// One stream kind: its try and throwing operations; the result as the owner's name ("" for
/// null).
struct Kind
{
    // Shown in the trace, so that a failure inside a loop tells which kind it belongs to.
    const char* name;
    // The result is widened to IBase so that all kinds share one signature. ownerOf gets the name
    // back from it.
    std::function<P<IBase>(IStreamFactory&, const P<IURI>&)> tryOpen;
    std::function<P<IBase>(IStreamFactory&, const P<IURI>&)> open;
};

// Built on the first call and kept for the rest of the run. There are nine entries: input, output
// and two-way, each plain, resetable and seekable. The share mode is fixed at 1 and the
// disposition at 3, as the tests that use the table look only at who is asked. The functions take
// an IStreamFactory, so the same table drives both a manager and a single factory.
const std::vector<Kind>& kinds()
{
    static const std::vector<Kind> all = {
        {"in",
         [](IStreamFactory& f, const P<IURI>& u) -> P<IBase> { return f.tryOpenInStream(u, 1); },
         [](IStreamFactory& f, const P<IURI>& u) -> P<IBase> { return f.openInStream(u, 1); }},
        {"resetable in",
         [](IStreamFactory& f, const P<IURI>& u) -> P<IBase> {
             return f.tryOpenResetableInStream(u, 1);
         },
         [](IStreamFactory& f, const P<IURI>& u) -> P<IBase> {
             return f.openResetableInStream(u, 1);
         }},
        {"seekable in",
         [](IStreamFactory& f, const P<IURI>& u) -> P<IBase> {
             return f.tryOpenSeekableInStream(u, 1);
         },
         [](IStreamFactory& f, const P<IURI>& u) -> P<IBase> {
             return f.openSeekableInStream(u, 1);
         }},
        {"out",
         [](IStreamFactory& f, const P<IURI>& u) -> P<IBase> {
             return f.tryOpenOutStream(u, 1, 3);
         },
         [](IStreamFactory& f, const P<IURI>& u) -> P<IBase> { return f.openOutStream(u, 1, 3); }},
        {"resetable out",
         [](IStreamFactory& f, const P<IURI>& u) -> P<IBase> {
             return f.tryOpenResetableOutStream(u, 1, 3);
         },
         [](IStreamFactory& f, const P<IURI>& u) -> P<IBase> {
             return f.openResetableOutStream(u, 1, 3);
         }},
        {"seekable out",
         [](IStreamFactory& f, const P<IURI>& u) -> P<IBase> {
             return f.tryOpenSeekableOutStream(u, 1, 3);
         },
         [](IStreamFactory& f, const P<IURI>& u) -> P<IBase> {
             return f.openSeekableOutStream(u, 1, 3);
         }},
        {"io",
         [](IStreamFactory& f, const P<IURI>& u) -> P<IBase> { return f.tryOpenIOStream(u, 1, 3); },
         [](IStreamFactory& f, const P<IURI>& u) -> P<IBase> { return f.openIOStream(u, 1, 3); }},
        {"resetable io",
         [](IStreamFactory& f, const P<IURI>& u) -> P<IBase> {
             return f.tryOpenResetableIOStream(u, 1, 3);
         },
         [](IStreamFactory& f, const P<IURI>& u) -> P<IBase> {
             return f.openResetableIOStream(u, 1, 3);
         }},
        {"seekable io",
         [](IStreamFactory& f, const P<IURI>& u) -> P<IBase> {
             return f.tryOpenSeekableIOStream(u, 1, 3);
         },
         [](IStreamFactory& f, const P<IURI>& u) -> P<IBase> {
             return f.openSeekableIOStream(u, 1, 3);
         }},
    };
    return all;
}

// The cast gives null for a null stream and for a stream that isn't a FakeStream, and both come
// back as the empty string.
std::string ownerOf(const P<IBase>& stream)
{
    auto* fake = dynamic_cast<FakeStream*>(stream.get());
    return fake ? fake->owner : std::string();
}

// Keeps the part of each entry before the colon, so "mem:1/0" and "disk:1/0" become "mem disk".
// Names given to factories must therefore not contain a colon.
std::string names(const std::vector<std::string>& journal)
{
    std::string all;
    for (const std::string& entry : journal)
        all += (all.empty() ? "" : " ") + entry.substr(0, entry.find(':'));
    return all;
}

// Runs the call and demands a not-found error that carries the requested URI. The URIs are
// compared by their text, because the expected one may be a separate object parsed from the same
// string. An error of another type isn't caught and fails the calling test.
void expectNotFound(const std::function<void()>& open, const P<IURI>& expected)
{
    try {
        open();
        ADD_FAILURE() << "opened";
    } catch (const CFileNotFoundError& error) {
        ASSERT_TRUE(error.getURI());
        EXPECT_TRUE(error.getURI()->toString().equals(expected->toString()));
    }
}

TEST(StreamManagerTest, EveryKindGoesToTheFirstFactoryThatServesTheURI)
{
    // Declared before the manager, so it is destroyed after it and the factories' references to it
    // stay valid.
    std::vector<std::string> journal;
    P<CStreamManager> manager = CStreamManager::create();
    manager->addFactory(adopt(new FakeFactory("mem", "mem", journal)));
    manager->addFactory(adopt(new FakeFactory("disk", "file", journal)));
    manager->addFactory(adopt(new FakeFactory("disk2", "file", journal)));
    const P<IURI> served = parseURI("file:///a.txt");
    const P<IURI> unserved = parseURI("http://host/a.txt");
    for (const Kind& kind : kinds()) {
        SCOPED_TRACE(kind.name);
        journal.clear();
        EXPECT_EQ(ownerOf(kind.tryOpen(*manager, served)), "disk");
        EXPECT_EQ(ownerOf(kind.open(*manager, served)), "disk");
        // Two calls were made, and each asked mem, which refused, and then disk. The third factory
        // serves the scheme too but isn't reached, since the search stops at the first stream.
        EXPECT_EQ(names(journal), "mem disk mem disk");

        journal.clear();
        // When no factory serves the URI, all three are asked in order, once for each call. The
        // try form then gives null and the other form throws.
        EXPECT_FALSE(kind.tryOpen(*manager, unserved));
        expectNotFound([&] { kind.open(*manager, unserved); }, unserved);
        EXPECT_EQ(names(journal), "mem disk disk2 mem disk disk2");
    }
}

TEST(StreamManagerTest, WithoutFactoriesNothingOpens)
{
    // A manager with no factories is valid and acts like one whose factories all refuse.
    P<CStreamManager> manager = CStreamManager::create();
    const P<IURI> target = parseURI("file:///a.txt");
    for (const Kind& kind : kinds()) {
        SCOPED_TRACE(kind.name);
        EXPECT_FALSE(kind.tryOpen(*manager, target));
        expectNotFound([&] { kind.open(*manager, target); }, target);
    }
}

TEST(StreamManagerTest, ArgumentsReachTheFactoryUnchanged)
{
    std::vector<std::string> journal;
    P<CStreamManager> manager = CStreamManager::create();
    manager->addFactory(adopt(new FakeFactory("disk", "file", journal)));
    // The numbers differ from each other and from those in the table of kinds, so swapped or fixed
    // arguments would show up. The second call goes through the throwing form and has no
    // disposition, hence the 0 in "disk:3/0".
    manager->tryOpenSeekableIOStream(parseURI("file:///a"), 2, 1);
    manager->openResetableInStream(parseURI("file:///a"), 3);
    EXPECT_EQ(journal, (std::vector<std::string>{"disk:2/1", "disk:3/0"}));
}

TEST(StreamManagerTest, RegistrationsComeAndGo)
{
    std::vector<std::string> journal;
    P<CStreamManager> manager = CStreamManager::create();
    P<IStreamFactory> first = adopt(new FakeFactory("first", "file", journal));
    P<IStreamFactory> second = adopt(new FakeFactory("second", "file", journal));
    P<IStreamFactory> stranger = adopt(new FakeFactory("stranger", "file", journal));
    const P<IURI> target = parseURI("file:///a.txt");
    manager->addFactory(first);
    manager->addFactory(second);
    // The same factory is registered twice on purpose. The order is now first, second, first.
    manager->addFactory(first);

    // Removing a factory that was never registered changes nothing and raises no error.
    manager->removeFactory(stranger.get());
    EXPECT_EQ(ownerOf(P<IBase>(manager->tryOpenInStream(target, 1))), "first");
    // One call removes one registration, the earliest that matches. What remains is second, first,
    // so second answers next.
    manager->removeFactory(first.get());
    EXPECT_EQ(ownerOf(P<IBase>(manager->tryOpenInStream(target, 1))), "second");
    manager->removeFactory(second.get());
    // The second registration of the first factory is still there.
    EXPECT_EQ(ownerOf(P<IBase>(manager->tryOpenInStream(target, 1))), "first");
    manager->removeFactory(first.get());
    // With the last registration gone, this call reaches no factory and adds nothing to the
    // journal. That is why four requests leave three entries.
    EXPECT_FALSE(manager->tryOpenInStream(target, 1));
    EXPECT_EQ(names(journal), "first second first");
}

TEST(StreamManagerTest, FactoryErrorEndsTheRequest)
{
    std::vector<std::string> journal;
    P<CStreamManager> manager = CStreamManager::create();
    // The last argument makes this factory throw. It stands before one that could serve the URI,
    // to show that an exception isn't treated like a refusal.
    manager->addFactory(adopt(new FakeFactory("broken", "file", journal, true)));
    manager->addFactory(adopt(new FakeFactory("disk", "file", journal)));
    EXPECT_THROW(manager->tryOpenOutStream(parseURI("file:///a"), 0, 2), CError);
    EXPECT_THROW(manager->openInStream(parseURI("file:///a"), 0), CError);
    // Each call stopped at the failing factory. The working one behind it was not asked, even by
    // the try form.
    EXPECT_EQ(names(journal), "broken broken");
}

TEST(StreamManagerTest, FreeFunctionsUseTheGlobalManager)
{
    // The global manager is shared by the whole process, so it is kept here and put back at the
    // end for the tests that run later.
    P<IStreamManager> saved = IStreamManager::global;
    std::vector<std::string> journal;
    P<CStreamManager> manager = CStreamManager::create();
    manager->addFactory(adopt(new FakeFactory("disk", "file", journal)));
    IStreamManager::global = manager;
    // The free function takes no disposition and chooses one itself, which the journal shows as 2
    // in "disk:1/2".
    EXPECT_EQ(ownerOf(P<IBase>(openOutStream(parseURI("file:///a"), 1))), "disk");
    EXPECT_EQ(ownerOf(P<IBase>(openInStream(parseURI("file:///a"), 3))), "disk");
    // Output streams are created or cut to length 0.
    EXPECT_EQ(journal, (std::vector<std::string>{"disk:1/2", "disk:3/0"}));
    // No factory here serves this scheme. The URI is parsed once for the call and once for the
    // check, which works because expectNotFound compares text.
    expectNotFound([] { openInStream(parseURI("mem:x"), 1); }, parseURI("mem:x"));

    // Having no global manager at all gives the same not-found error as a manager that finds no
    // factory.
    IStreamManager::global = nullptr;
    expectNotFound([] { openOutStream(parseURI("file:///a"), 1); }, parseURI("file:///a"));
    IStreamManager::global = saved;
}

TEST(StreamManagerTest, DiskFactoryAloneRefusesOtherSchemes)
{
    P<CStreamManager> manager = CStreamManager::create();
    manager->addFactory(posix::CDiskStreamFactory::create());
    const P<IURI> other = parseURI("http://example.org/a.txt");
    // The disk factory refuses a foreign scheme with null, so the manager can report it as not
    // found in the usual way.
    EXPECT_FALSE(manager->tryOpenInStream(other, 1));
    expectNotFound([&] { manager->openInStream(other, 1); }, other);

    // The factory is now used without a manager. For each kind it has to follow the same rule by
    // itself: null from the try form, and a not-found error with the URI from the other.
    const P<posix::CDiskStreamFactory> disk = posix::CDiskStreamFactory::create();
    for (const Kind& kind : kinds()) {
        SCOPED_TRACE(kind.name);
        EXPECT_FALSE(kind.tryOpen(*disk, other));
        expectNotFound([&] { kind.open(*disk, other); }, other);
    }
}

} // namespace
} // namespace tovu
