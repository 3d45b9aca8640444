#include "framework/platform/posix/UniqueDescriptor.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace tovu::posix {
namespace {

bool isOpen(int fd)
{
    return ::fcntl(fd, F_GETFD) != -1;
}

TEST(UniqueDescriptorTest, ClosesWhatItOwnsOnceAndHandsItOverOnRequest)
{
    int ends[2];
    ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
    {
        UniqueDescriptor reader(ends[0]);
        UniqueDescriptor moved(std::move(reader));
        EXPECT_FALSE(reader.isOpen());
        EXPECT_EQ(moved.get(), ends[0]);
    }
    EXPECT_FALSE(isOpen(ends[0]));

    UniqueDescriptor writer(ends[1]);
    const int released = writer.release();
    EXPECT_EQ(released, ends[1]);
    EXPECT_FALSE(writer.isOpen());
    EXPECT_TRUE(isOpen(released));
    writer.reset(released);
    EXPECT_EQ(writer.close(), 0);
    EXPECT_FALSE(isOpen(released));
    // Nothing left to close: no second close of a number the system may have handed out again.
    EXPECT_EQ(writer.close(), 0);

    UniqueDescriptor failedOpen(::open("/nonexistent-folder-of-a-test/x", O_RDONLY));
    EXPECT_FALSE(failedOpen.isOpen());
}

} // namespace
} // namespace tovu::posix
