#include "framework/platform/CFileMapping.h"
#include "framework/platform/LocalFile.h"
#include "framework/platform/posix/PathConversion.h"

#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using tovu::CFileMapping;

/// `size` bytes that differ from page to page.
std::string Pattern(size_t size)
{
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>('a' + (i / 4096 + i) % 26);
    return bytes;
}

/// Gives `path` times long past, so that any change to it changes them.
void Age(const std::string& path)
{
    const timespec old[2] = {{1'000'000'000, 0}, {1'000'000'000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), old, 0), 0);
}

TEST(FileMapping, MapsARegularFileAndRefusesWhatItCannotMap)
{
    const ScratchFolder folder;
    const std::string bytes = Pattern(3 * 4096 + 17);
    ScratchFolder::write(folder / "file", bytes);
    ScratchFolder::write(folder / "empty", "");
    ASSERT_EQ(mkfifo((folder / "fifo").c_str(), 0600), 0);
    struct Case
    {
        const char* name;
        uint64_t maxSize;
        int error;
        std::string bytes;
    };
    const Case cases[] = {
        {"file", bytes.size(), 0, bytes},
        {"file", bytes.size() - 1, EFBIG, ""},
        {"empty", 0, 0, ""},
        {"missing", 100, ENOENT, ""},
        // Opened without waiting for a writer: no regular file.
        {"fifo", 100, ENODEV, ""},
        {"", 100, ENODEV, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " up to " + std::to_string(c.maxSize));
        const CFileMapping mapping(folder / c.name, c.maxSize);
        EXPECT_EQ(mapping.error(), c.error);
        EXPECT_EQ(mapping.bytes(), c.bytes);
        EXPECT_FALSE(mapping.changed());
    }
}

TEST(FileMapping, AFileThatShrinksReadsAsZerosPastItsNewEnd)
{
    const ScratchFolder folder;
    const std::string path = folder / "picture";
    const std::string bytes = Pattern(64 * 1024);
    ScratchFolder::write(path, bytes);
    const CFileMapping mapping(path, bytes.size());
    ASSERT_EQ(mapping.error(), 0);
    ASSERT_EQ(truncate(path.c_str(), 4096), 0);
    // Without the mapping's care this read ends the process with SIGBUS.
    const std::string_view mapped = mapping.bytes();
    EXPECT_EQ(mapped.substr(8192), std::string(mapped.size() - 8192, '\0'));
    EXPECT_EQ(mapped.substr(0, 4096), std::string_view(bytes).substr(0, 4096));
    EXPECT_TRUE(mapping.changed());
}

// A file mapped, or open to be read in parts, tells a write in place, a growth and a
// truncation since it was opened; one open to be read says how long it had gone unchanged,
// and whether a program holds it open for writing.
TEST(FileMapping, ChangedTellsAWriteAGrowthAndATruncation)
{
    const ScratchFolder folder;
    const std::string bytes = Pattern(10000);
    struct Case
    {
        const char* name;
        void (*change)(const std::string& path);
    };
    const Case cases[] = {
        {"written in place",
         [](const std::string& path) {
             const int file = open(path.c_str(), O_WRONLY);
             ASSERT_EQ(pwrite(file, "xyz", 3, 100), 3);
             close(file);
         }},
        {"grown", [](const std::string& path) { ASSERT_EQ(truncate(path.c_str(), 20000), 0); }},
        {"truncated, nothing read",
         [](const std::string& path) { ASSERT_EQ(truncate(path.c_str(), 10), 0); }},
    };
    const std::string path = folder / "file";
    const tovu::P<tovu::IURI> uri = tovu::posix::pathToURI(tovu::utf8String(path.c_str()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder::write(path, bytes);
        Age(path);
        const CFileMapping mapping(path, bytes.size() * 2);
        const tovu::CLocalFileReader reader(uri.get(), bytes.size() * 2);
        ASSERT_EQ(mapping.error(), 0);
        EXPECT_FALSE(mapping.changed());
        EXPECT_FALSE(reader.changed());
        c.change(path);
        EXPECT_TRUE(mapping.changed());
        EXPECT_TRUE(reader.changed());
    }
    // How long it went unchanged: its times set back, its status changed just now all the same.
    ScratchFolder::write(path, bytes);
    Age(path);
    EXPECT_LT(tovu::CLocalFileReader(uri.get(), bytes.size()).unchangedFor(), 1'000'000'000);
    // Held open for writing by another program, and no longer.
    {
        const tovu::CLocalFileReader reader(uri.get(), bytes.size());
        EXPECT_FALSE(reader.openForWriting());
        const int writer = open(path.c_str(), O_WRONLY);
        ASSERT_GE(writer, 0);
        EXPECT_TRUE(reader.openForWriting());
        close(writer);
        EXPECT_FALSE(reader.openForWriting());
    }
    // A file the system installed long before.
    const tovu::P<tovu::IURI> old =
        tovu::posix::pathToURI(tovu::utf8String("/usr/include/stdio.h"));
    EXPECT_GT(tovu::CLocalFileReader(old.get(), 1 << 20).unchangedFor(), 1'000'000'000);
}

TEST(FileMapping, CopiesTheBytesTheFileHoldsNowAndNoneItNoLongerHolds)
{
    const ScratchFolder folder;
    const std::string path = folder / "file";
    const std::string bytes = Pattern(3 * 4096 + 17);
    ScratchFolder::write(path, bytes);
    const CFileMapping mapping(path, bytes.size());
    ASSERT_EQ(mapping.error(), 0);
    // Written in place after the mapping: a copy reads what the file holds now.
    const int file = open(path.c_str(), O_WRONLY);
    ASSERT_EQ(pwrite(file, "xyz", 3, 5000), 3);
    close(file);
    const std::string now = bytes.substr(0, 5000) + "xyz" + bytes.substr(5003);
    struct Case
    {
        uint64_t offset;
        size_t size;
        bool copied;
    };
    const Case cases[] = {
        {0, bytes.size(), true},      {4090, 20, true},
        {bytes.size() - 1, 1, true},  {bytes.size(), 0, true},
        {bytes.size() - 1, 2, false}, {bytes.size() + 5, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.offset) + " + " + std::to_string(c.size));
        std::string copy(c.size, '\0');
        EXPECT_EQ(mapping.copy(c.offset, c.size, copy.data()), c.copied);
        if (c.copied) {
            EXPECT_EQ(copy, now.substr(c.offset, c.size));
        }
    }
    // Cut short: what lay past the new end is no longer there.
    ASSERT_EQ(truncate(path.c_str(), 4096), 0);
    std::string copy(8192, '\0');
    EXPECT_FALSE(mapping.copy(0, copy.size(), copy.data()));
    EXPECT_TRUE(mapping.copy(0, 4096, copy.data()));
}

TEST(FileMapping, MapsAtMostItsLimitAtATimeAndFreesItsPlaces)
{
    const ScratchFolder folder;
    ScratchFolder::write(folder / "file", "bytes");
    std::vector<std::unique_ptr<CFileMapping>> mappings;
    for (int i = 0; i < CFileMapping::kMaxMappings; ++i) {
        mappings.push_back(std::make_unique<CFileMapping>(folder / "file", 100));
        ASSERT_EQ(mappings.back()->error(), 0) << i;
    }
    EXPECT_EQ(CFileMapping(folder / "file", 100).error(), EMFILE);
    mappings.pop_back();
    EXPECT_EQ(CFileMapping(folder / "file", 100).bytes(), "bytes");
}

/// Reads past the end of a file mapped without CFileMapping, after one was mapped through it.
void ReadPastTheEndOfAnotherMapping(const std::string& path)
{
    const CFileMapping ours(path, 1 << 20);
    const int file = open(path.c_str(), O_RDONLY);
    const auto* other =
        static_cast<const volatile char*>(mmap(nullptr, 65536, PROT_READ, MAP_PRIVATE, file, 0));
    truncate(path.c_str(), 0);
    const char read = other[32768];
    static_cast<void>(read);
    std::exit(0);
}

TEST(FileMappingDeathTest, ASigbusElsewhereStillEndsTheProcess)
{
    const ScratchFolder folder;
    const std::string path = folder / "other";
    ScratchFolder::write(path, Pattern(65536));
    // Ended by the signal, or by a sanitizer's report of it.
    EXPECT_EXIT(
        ReadPastTheEndOfAnotherMapping(path),
        [](int status) {
            return (WIFSIGNALED(status) && WTERMSIG(status) == SIGBUS)
                || (WIFEXITED(status) && WEXITSTATUS(status) != 0);
        },
        "");
}

} // namespace
