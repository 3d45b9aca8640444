// The one owner of a file descriptor: closes it exactly once.
#pragma once

#include <cerrno>
#include <unistd.h>
#include <utility>

namespace tovu::posix {

/// Move-only. Holds -1 when it owns nothing; closes what it owns when destroyed, unless the
/// descriptor was released or closed before.
class UniqueDescriptor
{
public:
    UniqueDescriptor() = default;
    /// Takes over `fd`; -1 (a failed open) is accepted and owns nothing.
    explicit UniqueDescriptor(int fd) noexcept : m_fd(fd) {}
    ~UniqueDescriptor() { reset(); }

    UniqueDescriptor(UniqueDescriptor&& other) noexcept : m_fd(other.release()) {}
    UniqueDescriptor& operator=(UniqueDescriptor&& other) noexcept
    {
        reset(other.release());
        return *this;
    }
    UniqueDescriptor(const UniqueDescriptor&) = delete;
    UniqueDescriptor& operator=(const UniqueDescriptor&) = delete;

    int get() const noexcept { return m_fd; }
    bool isOpen() const noexcept { return m_fd >= 0; }

    /// Hands the descriptor over to the caller, who closes it from then on.
    int release() noexcept { return std::exchange(m_fd, -1); }
    /// Closes the descriptor held, if any, and takes over `fd`.
    void reset(int fd = -1) noexcept
    {
        const int old = std::exchange(m_fd, fd);
        if (old >= 0)
            ::close(old);
    }
    /// Closes now and reports the error of close (0 when none, or when nothing was held). The
    /// descriptor is gone either way, so a failed close is never repeated.
    int close() noexcept
    {
        const int old = release();
        if (old < 0)
            return 0;
        return ::close(old) == 0 ? 0 : errno;
    }

private:
    int m_fd = -1;
};

} // namespace tovu::posix
