#include "framework/core/CErrors.h"
#include "framework/core/CException.h"
#include "framework/core/CObject.h"
#include "framework/core/P.h"
#include "framework/core/String.h"
#include "framework/platform/CStreamManager.h"
#include "framework/platform/CURI.h"
#include "framework/platform/CURIErrors.h"
#include "framework/platform/IStreamManager.h"
#include "framework/platform/IURI.h"
#include "framework/platform/LocalFile.h"
#include "framework/platform/posix/CDiskIOStream.h"
#include "framework/platform/posix/CDiskInStream.h"
#include "framework/platform/posix/CDiskOutStream.h"
#include "framework/platform/posix/CDiskStreamFactory.h"
#include "framework/platform/posix/PathConversion.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <system_error>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace tovu::posix {
namespace {

using Factory = IStreamFactory;

/// A fresh folder per test, and the stream manager with the disk factory as the global one.
class DiskStreamTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_savedManager = IStreamManager::global;
        P<CStreamManager> manager = CStreamManager::create();
        manager->addFactory(CDiskStreamFactory::create());
        IStreamManager::global = manager;
    }

    void TearDown() override
    {
        IStreamManager::global = m_savedManager;
        const std::error_code error = m_folder.remove();
        EXPECT_FALSE(error) << error.message();
    }

    std::string path(const std::string& name) const { return m_folder / name; }
    P<IURI> fileURI(const std::string& name) const
    {
        return pathToURI(utf8String(path(name).c_str()));
    }
    /// A URI without scheme: the plain path.
    P<IURI> plainURI(const std::string& name) const
    {
        return CURI::createFromPath(utf8String(path(name).c_str()));
    }

    void writeFile(const std::string& name, const std::string& content) const
    {
        std::ofstream(path(name), std::ios::binary) << content;
    }

    std::string readFile(const std::string& name) const
    {
        std::ifstream in(path(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    bool exists(const std::string& name) const { return access(path(name).c_str(), F_OK) == 0; }

    ScratchFolder m_folder;
    P<IStreamManager> m_savedManager;
};

TEST_F(DiskStreamTest, WrittenBytesReadBackThroughTheGlobalManager)
{
    struct Case
    {
        const char* label;
        P<IURI> uri;
    };
    const std::vector<Case> cases = {
        {"file URI", fileURI("a.bin")},
        {"plain path", plainURI("b.bin")},
        {"name with blank and umlaut", fileURI("c d \xC3\xBC.bin")},
    };
    std::string content;
    for (int i = 0; i < 300; ++i)
        content += char(i);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        P<IOutStream> out = openOutStream(c.uri, Factory::kShareRead);
        out->write(content.data(), int32_t(content.size()));
        EXPECT_EQ(out->getPosition(), int64_t(content.size()));
        out->close();

        P<IInStream> in = openInStream(c.uri, Factory::kShareRead);
        std::string back(content.size() + 10, '\0');
        EXPECT_EQ(in->read(back.data(), int32_t(back.size())), int32_t(content.size()));
        back.resize(content.size());
        EXPECT_EQ(back, content);
        EXPECT_TRUE(in->isEndOfStream());
        EXPECT_EQ(in->read(back.data(), 1), 0);
    }
    // The name reached the file system as UTF-8, as written.
    EXPECT_EQ(readFile("c d \xC3\xBC.bin"), content);
}

TEST_F(DiskStreamTest, OpenOutStreamCutsAnExistingFile)
{
    writeFile("old.txt", "0123456789");
    P<IOutStream> out = openOutStream(plainURI("old.txt"), Factory::kShareRead);
    out->write("ab", 2);
    out->close();
    EXPECT_EQ(readFile("old.txt"), "ab");
}

TEST_F(DiskStreamTest, DispositionsCreateOpenAndCut)
{
    struct Case
    {
        int disposition;
        bool fileExists;
        bool opens;
        const char* contentAfter; // null: no file
    };
    const std::vector<Case> cases = {
        {Factory::kOpenExisting, true, true, "keep"},
        {Factory::kOpenExisting, false, false, nullptr},
        {Factory::kCreateAlways, true, true, ""},
        {Factory::kCreateAlways, false, true, ""},
        {Factory::kOpenAlways, true, true, "keep"},
        {Factory::kOpenAlways, false, true, ""},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "disposition " << c.disposition << ", exists " << c.fileExists);
        std::string name = "f" + std::to_string(n++);
        if (c.fileExists)
            writeFile(name, "keep");
        try {
            CDiskOutStream::create(fileURI(name), Factory::kShareNone, c.disposition);
            EXPECT_TRUE(c.opens);
        } catch (const CFileNotFoundError& error) {
            EXPECT_FALSE(c.opens);
            ASSERT_TRUE(error.getURI());
            EXPECT_EQ(toUTF8Bytes(error.getURI()->toString()),
                      toUTF8Bytes(fileURI(name)->toString()));
        }
        if (c.contentAfter)
            EXPECT_EQ(readFile(name), c.contentAfter);
        else
            EXPECT_FALSE(exists(name));
    }
}

TEST_F(DiskStreamTest, BadDispositionIsRefusedBeforeTheFileIsTouched)
{
    writeFile("keep.txt", "keep");
    for (int disposition : {0, 4, -1}) {
        SCOPED_TRACE(disposition);
        EXPECT_THROW(CDiskOutStream::create(fileURI("keep.txt"), Factory::kShareNone, disposition),
                     CInvalidArgError);
        EXPECT_THROW(CDiskOutStream::create(fileURI("new.txt"), Factory::kShareNone, disposition),
                     CInvalidArgError);
    }
    EXPECT_EQ(readFile("keep.txt"), "keep");
    EXPECT_FALSE(exists("new.txt"));
}

TEST_F(DiskStreamTest, URIsThatNameNoDiskFileAreNotFound)
{
    writeFile("a.txt", "secret");
    const std::string folder = m_folder.path();
    const std::vector<std::string> texts = {
        "http://example.org" + folder + "/a.txt",
        "C:/a.txt",                            // the scheme "C"
        "file://",                             // no path
        "file://" + folder + "/a.txt%00.png",  // must not open a.txt
        "file://" + folder + "/missing/a.txt", // missing folder
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        P<IURI> uri = CURI::create(utf8String(text.c_str()));
        try {
            CDiskInStream::create(uri, Factory::kShareReadWrite);
            ADD_FAILURE() << "opened";
        } catch (const CFileNotFoundError& error) {
            ASSERT_TRUE(error.getURI());
            EXPECT_EQ(toUTF8Bytes(error.getURI()->toString()), text);
        }
    }
}

TEST_F(DiskStreamTest, FactoryServesFileURIsAndURIsWithoutScheme)
{
    writeFile("a.txt", "x");
    P<CDiskStreamFactory> factory = CDiskStreamFactory::create();
    EXPECT_TRUE(factory->tryOpenSeekableInStream(fileURI("a.txt"), Factory::kShareRead));
    EXPECT_TRUE(factory->tryOpenSeekableInStream(plainURI("a.txt"), Factory::kShareRead));
    EXPECT_TRUE(
        factory->tryOpenInStream(CURI::create(utf8String(("FILE://" + path("a.txt")).c_str())), 1));

    P<IURI> other = CURI::create(latin1Literal("C:/a.txt"));
    EXPECT_FALSE(factory->tryOpenInStream(other, Factory::kShareRead));
    EXPECT_FALSE(factory->tryOpenIOStream(other, Factory::kShareRead, Factory::kOpenAlways));
    try {
        factory->openSeekableOutStream(other, Factory::kShareRead, Factory::kOpenAlways);
        ADD_FAILURE() << "opened";
    } catch (const CFileNotFoundError& error) {
        EXPECT_EQ(error.getURI()->toString(), "C:/a.txt");
    }
    // An accepted URI's own error passes out of the try form as well.
    EXPECT_THROW(factory->tryOpenInStream(fileURI("missing"), Factory::kShareRead),
                 CFileNotFoundError);
}

TEST_F(DiskStreamTest, FolderIsNotAStream)
{
    ASSERT_EQ(mkdir(path("sub").c_str(), 0700), 0);
    EXPECT_THROW(CDiskInStream::create(fileURI("sub"), Factory::kShareRead), CError);
    EXPECT_THROW(CDiskOutStream::create(fileURI("sub"), Factory::kShareRead, Factory::kOpenAlways),
                 CError);
}

TEST_F(DiskStreamTest, WhatIsNoRegularFileIsRefusedWithoutWaiting)
{
    // A FIFO without writer would block a plain open for ever.
    ASSERT_EQ(mkfifo(path("fifo").c_str(), 0600), 0);
    ASSERT_EQ(mkdir(path("sub").c_str(), 0700), 0);
    writeFile("file", "twelve bytes");
    EXPECT_THROW(CDiskInStream::create(fileURI("fifo"), Factory::kShareRead), CError);
    EXPECT_THROW(CDiskOutStream::create(fileURI("fifo"), Factory::kShareRead, Factory::kOpenAlways),
                 CError);

    EXPECT_EQ(readLocalFile(fileURI("file").get(), 12), "twelve bytes");
    for (const char* name : {"fifo", "sub", "file"}) {
        SCOPED_TRACE(name);
        try {
            readLocalFile(fileURI(name).get(), 11);
            ADD_FAILURE() << "no error";
        } catch (const CFileError& error) {
            EXPECT_TRUE(error.getDescription().find(path(name).c_str()).isValid()) << error.what();
        }
    }
    EXPECT_THROW(readLocalFile(fileURI("missing").get(), 11), CFileNotFoundError);
}

TEST_F(DiskStreamTest, ReadingAtAndPastTheEnd)
{
    writeFile("ten.bin", "0123456789");
    P<CDiskInStream> in = CDiskInStream::create(fileURI("ten.bin"), Factory::kShareRead);
    char buffer[16] = {};
    in->seek(6);
    EXPECT_THROW(in->readFully(buffer, 10), CEndOfStreamError);
    EXPECT_EQ(std::string(buffer, 4), "6789");
    EXPECT_EQ(in->getPosition(), 10);
    EXPECT_EQ(in->read(buffer, 5), 0);
    EXPECT_TRUE(in->isEndOfStream());

    in->seek(2);
    in->readFully(buffer, 3);
    EXPECT_EQ(std::string(buffer, 3), "234");
    EXPECT_EQ(in->readSome(buffer, 100), 5);
}

TEST_F(DiskStreamTest, SkipStopsAtTheEndButSkipFullyDoesNot)
{
    writeFile("forty.bin", std::string(40, 'x'));
    P<CDiskInStream> in = CDiskInStream::create(fileURI("forty.bin"), Factory::kShareRead);
    in->seek(10);
    EXPECT_EQ(in->skip(100), 30);
    EXPECT_TRUE(in->isEndOfStream());

    in->seek(10);
    in->skipFully(100);
    EXPECT_EQ(in->getPosition(), 110);
    char c;
    EXPECT_EQ(in->read(&c, 1), 0);
    EXPECT_TRUE(in->isEndOfStream());
    // Beyond the end, skip moves back to the end and says so.
    EXPECT_EQ(in->skipSome(5), -70);
    EXPECT_EQ(in->getPosition(), 40);
}

TEST_F(DiskStreamTest, NegativeCountsAreRefused)
{
    writeFile("a.bin", "abc");
    P<CDiskIOStream> stream =
        CDiskIOStream::create(fileURI("a.bin"), Factory::kShareNone, Factory::kOpenExisting,
                              CDiskIOStream::kRead | CDiskIOStream::kWrite);
    char buffer[4];
    EXPECT_THROW(stream->read(buffer, -1), CInvalidArgError);
    EXPECT_THROW(stream->write(buffer, -1), CInvalidArgError);
    EXPECT_THROW(stream->skip(-1), CInvalidArgError);
    EXPECT_THROW(stream->read(nullptr, 1), CInvalidArgError);
    EXPECT_EQ(stream->getPosition(), 0);
    EXPECT_EQ(readFile("a.bin"), "abc");
}

TEST_F(DiskStreamTest, SparseFileBeyondFourGiB)
{
    const int64_t far = (int64_t(5) << 30) + 123;
    {
        P<CDiskOutStream> out = CDiskOutStream::create(fileURI("sparse.bin"), Factory::kShareNone,
                                                       Factory::kCreateAlways);
        out->seek(far);
        EXPECT_EQ(out->getPosition(), far);
        out->write("Z", 1);
        EXPECT_EQ(out->getSize(), far + 1);
    }
    struct stat status;
    ASSERT_EQ(stat(path("sparse.bin").c_str(), &status), 0);
    EXPECT_EQ(int64_t(status.st_size), far + 1);

    P<CDiskInStream> in = CDiskInStream::create(fileURI("sparse.bin"), Factory::kShareRead);
    EXPECT_EQ(in->getSize(), far + 1);
    in->seekFromEnd(-1);
    EXPECT_EQ(in->getPosition(), far);
    char c = 0;
    EXPECT_EQ(in->read(&c, 1), 1);
    EXPECT_EQ(c, 'Z');
    in->seek(int64_t(1) << 32);
    in->seekRelative(-1);
    EXPECT_EQ(in->getPosition(), (int64_t(1) << 32) - 1);
    EXPECT_EQ(in->read(&c, 1), 1);
    EXPECT_EQ(c, '\0');
    EXPECT_FALSE(in->isEndOfStream());
}

TEST_F(DiskStreamTest, ClosedStreamRefusesEveryOperationButTheThree)
{
    writeFile("a.bin", "abcdef");
    P<IURI> uri = fileURI("a.bin");
    P<CDiskIOStream> stream =
        CDiskIOStream::create(uri, Factory::kShareNone, Factory::kOpenExisting,
                              CDiskIOStream::kRead | CDiskIOStream::kWrite);
    P<IStreamMarker> marker = stream->createMarker();
    stream->close();
    EXPECT_TRUE(stream->isClosed());
    stream->close();
    EXPECT_TRUE(stream->isClosed());
    ASSERT_TRUE(stream->getURI());
    EXPECT_EQ(toUTF8Bytes(stream->getURI()->toString()), toUTF8Bytes(uri->toString()));

    char buffer[4] = {};
    const std::vector<std::pair<const char*, std::function<void()>>> operations = {
        {"getPosition", [&] { stream->getPosition(); }},
        {"getSize", [&] { stream->getSize(); }},
        {"readFully", [&] { stream->readFully(buffer, 1); }},
        {"read", [&] { stream->read(buffer, 1); }},
        {"readSome", [&] { stream->readSome(buffer, 1); }},
        {"skipFully", [&] { stream->skipFully(1); }},
        {"skip", [&] { stream->skip(1); }},
        {"skipSome", [&] { stream->skipSome(1); }},
        {"isEndOfStream", [&] { stream->isEndOfStream(); }},
        {"write", [&] { stream->write(buffer, 1); }},
        {"writeSome", [&] { stream->writeSome(buffer, 1); }},
        {"flush", [&] { stream->flush(); }},
        {"createMarker", [&] { stream->createMarker(); }},
        {"resetToMarker", [&] { stream->resetToMarker(marker.get()); }},
        {"seek", [&] { stream->seek(0); }},
        {"seekFromEnd", [&] { stream->seekFromEnd(0); }},
        {"seekRelative", [&] { stream->seekRelative(0); }},
    };
    for (const auto& [name, operation] : operations) {
        SCOPED_TRACE(name);
        EXPECT_THROW(operation(), CStreamClosedError);
    }
    EXPECT_EQ(readFile("a.bin"), "abcdef");
}

TEST_F(DiskStreamTest, GetURIIsACopyOfTheOpeningURI)
{
    writeFile("a.bin", "x");
    P<IURI> uri = fileURI("a.bin");
    P<CDiskInStream> in = CDiskInStream::create(uri, Factory::kShareRead);
    P<IURI> held = in->getURI();
    ASSERT_TRUE(held);
    EXPECT_NE(held.get(), uri.get());
    EXPECT_EQ(toUTF8Bytes(held->toString()), toUTF8Bytes(uri->toString()));
    EXPECT_EQ(in->getURI().get(), held.get());
}

class ForeignMarker : public CObject, public IStreamMarker
{
public:
    void discard() override {}
};

TEST_F(DiskStreamTest, MarkersReturnToTheirPosition)
{
    writeFile("a.bin", "0123456789abcdefghij");
    P<CDiskInStream> in = CDiskInStream::create(fileURI("a.bin"), Factory::kShareReadWrite);
    in->seek(3);
    P<IStreamMarker> marker = in->createMarker();
    char first[10];
    char again[10];
    in->readFully(first, 10);
    in->resetToMarker(marker.get());
    in->readFully(again, 10);
    EXPECT_EQ(std::string(first, 10), std::string(again, 10));

    // Any disk stream's marker moves any disk stream.
    P<CDiskIOStream> other = CDiskIOStream::create(fileURI("a.bin"), Factory::kShareReadWrite,
                                                   Factory::kOpenExisting, CDiskIOStream::kRead);
    other->seek(15);
    in->resetToMarker(other->createMarker().get());
    EXPECT_EQ(in->getPosition(), 15);

    P<ForeignMarker> foreign = adopt(new ForeignMarker());
    EXPECT_THROW(in->resetToMarker(foreign.get()), CCastError);
    EXPECT_EQ(in->getPosition(), 15);
}

TEST_F(DiskStreamTest, ShareModesDecideWhetherASecondOpenSucceeds)
{
    constexpr int R = CDiskIOStream::kRead;
    constexpr int W = CDiskIOStream::kWrite;
    struct Case
    {
        int firstAccess;
        int firstShare;
        int secondAccess;
        int secondShare;
        bool secondOpens;
    };
    const std::vector<Case> cases = {
        {R, Factory::kShareRead, R, Factory::kShareRead, true},
        {R, Factory::kShareRead, W, Factory::kShareReadWrite,
         false}, // the first does not share writing
        {R, Factory::kShareReadWrite, W, Factory::kShareReadWrite, true},
        {R, Factory::kShareReadWrite, R, Factory::kShareRead,
         true}, // denies writing; nobody writes
        {W, Factory::kShareReadWrite, R, Factory::kShareRead,
         false}, // denies writing; the first writes
        {W, Factory::kShareReadWrite, R, Factory::kShareNone, false},
        {W, Factory::kShareNone, R, Factory::kShareReadWrite, false},
        {W, Factory::kShareRead, R, Factory::kShareReadWrite, true},
        {W, Factory::kShareWrite, W, Factory::kShareWrite, true},
        {W, Factory::kShareWrite, R | W, Factory::kShareWrite,
         false}, // the first does not share reading
        {R | W, Factory::kShareReadWrite, R | W, Factory::kShareReadWrite, true},
        {R | W, Factory::kShareReadWrite, R | W, Factory::kShareWrite, false},
    };
    writeFile("shared.txt", "content");
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "first " << c.firstAccess << "/" << c.firstShare
                                          << ", second " << c.secondAccess << "/" << c.secondShare);
        P<CDiskIOStream> first = CDiskIOStream::create(fileURI("shared.txt"), c.firstShare,
                                                       Factory::kOpenExisting, c.firstAccess);
        try {
            CDiskIOStream::create(fileURI("shared.txt"), c.secondShare, Factory::kOpenExisting,
                                  c.secondAccess);
            EXPECT_TRUE(c.secondOpens);
        } catch (const CFileNotFoundError&) {
            ADD_FAILURE() << "not found";
        } catch (const CError& error) {
            EXPECT_FALSE(c.secondOpens) << toUTF8Bytes(error.getDescription());
            EXPECT_NE(toUTF8Bytes(error.getDescription()).find(path("shared.txt")),
                      std::string::npos);
        }
    }
    EXPECT_EQ(readFile("shared.txt"), "content");
}

TEST_F(DiskStreamTest, RefusedOpenLeavesTheFileIntactUntilTheHolderCloses)
{
    writeFile("held.txt", "precious");
    P<CDiskInStream> holder = CDiskInStream::create(fileURI("held.txt"), Factory::kShareRead);
    EXPECT_THROW(openOutStream(fileURI("held.txt"), Factory::kShareReadWrite), CError);
    EXPECT_THROW(CDiskInStream::create(fileURI("held.txt"), Factory::kShareNone), CError);
    EXPECT_EQ(readFile("held.txt"), "precious");
    char buffer[8];
    holder->readFully(buffer, 8);

    holder->close();
    P<IOutStream> out = openOutStream(fileURI("held.txt"), Factory::kShareNone);
    EXPECT_EQ(readFile("held.txt"), "");
}

TEST_F(DiskStreamTest, ShareModesHoldAcrossProcesses)
{
    writeFile("held.txt", "precious");
    P<CDiskOutStream> holder =
        CDiskOutStream::create(fileURI("held.txt"), Factory::kShareNone, Factory::kOpenExisting);
    // The child's open is its own open file description, as another program's would be.
    auto childOpens = [&](int shareMode, int access) {
        pid_t child = fork();
        if (child == 0) {
            int code = 0;
            try {
                CDiskIOStream::create(fileURI("held.txt"), shareMode, Factory::kOpenExisting,
                                      access);
            } catch (...) {
                code = 1;
            }
            _exit(code);
        }
        int status = 0;
        waitpid(child, &status, 0);
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    };
    EXPECT_FALSE(childOpens(Factory::kShareReadWrite, CDiskIOStream::kRead));
    holder->close();
    EXPECT_TRUE(childOpens(Factory::kShareReadWrite, CDiskIOStream::kRead));
    EXPECT_EQ(readFile("held.txt"), "precious");
}

/// Lowers the file-size limit, so that writes past it are cut short and then fail.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t limit)
    {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        m_savedHandler = signal(SIGXFSZ, SIG_IGN);
        struct rlimit lowered = m_saved;
        lowered.rlim_cur = limit;
        setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_saved);
        signal(SIGXFSZ, m_savedHandler);
    }

private:
    struct rlimit m_saved;
    sighandler_t m_savedHandler;
};

TEST_F(DiskStreamTest, ShortWritesAreNeverReportedAsComplete)
{
    const std::string data(1500, 'w');
    {
        P<CDiskOutStream> out = CDiskOutStream::create(fileURI("some.bin"), Factory::kShareNone,
                                                       Factory::kCreateAlways);
        FileSizeLimit limit(1000);
        EXPECT_EQ(out->writeSome(data.data(), int32_t(data.size())), 1000);
    }
    {
        P<CDiskOutStream> out =
            CDiskOutStream::create(fileURI("all.bin"), Factory::kShareNone, Factory::kCreateAlways);
        FileSizeLimit limit(1000);
        EXPECT_THROW(out->write(data.data(), int32_t(data.size())), CError);
    }
    EXPECT_EQ(readFile("some.bin").size(), 1000u);
    EXPECT_EQ(readFile("all.bin").size(), 1000u);
}

} // namespace
} // namespace tovu::posix
